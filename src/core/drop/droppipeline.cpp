// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "droppipeline.h"

#include "namecheck.h"
#include "newname.h"
#include "paths.h"

#include <algorithm>
#include <exception>
#include <thread>

#include <sched.h>

unsigned DefaultDropWorkers()
{
    // Measured on two cores (tools/bench --only workers): with the scratch folders on a tmpfs the
    // drop is as fast as it gets from three workers on, and on an ext4 disk three are fastest
    // while more queue up in the file system's journal and make it slower. One more than the
    // cores keeps them busy while a worker waits for the disk.
    // The cores this process may run on: a container's or taskset's share, not every core the
    // machine has, which is all that hardware_concurrency() counts.
    unsigned Cores = 0;
    cpu_set_t Allowed;
    CPU_ZERO(&Allowed);
    if (::sched_getaffinity(0, sizeof Allowed, &Allowed) == 0)
        Cores = static_cast<unsigned>(CPU_COUNT(&Allowed));
    if (Cores == 0)
        Cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(Cores + 1, 64u);
}

TDropPipeline::TDropPipeline(std::vector<std::string> Dropped, TSongReader Reader, std::function<void()> Wake,
                             TOptions Options, TWorkerPool *Pool)
    : Reader_(std::move(Reader)), Pattern_(std::move(Options.Pattern)), Wake_(std::move(Wake)),
      Dropped_(std::move(Dropped)), ReportMissing_(Options.ReportMissing), SongFolders_(Options.SongFolders),
      Pool_(Pool)
{
    const unsigned Wanted = Options.Workers ? Options.Workers : DefaultDropWorkers();
    if (!Pool_) {
        OwnPool_ = std::make_unique<TWorkerPool>(Wanted);
        Pool_ = OwnPool_.get();
    }
    Workers_ = std::min(Wanted, Pool_->Size());
    Pool_->Start([this](unsigned Index) { Work(Index); }, Workers_);
}

TDropPipeline::~TDropPipeline()
{
    Stop();
}

void TDropPipeline::Stop()
{
    Stopping_.store(true);
    {
        // Taken under the lock so that a worker about to wait for the scan cannot miss it.
        const std::lock_guard<std::mutex> Guard(Lock_);
    }
    Found_.notify_all();
    Pool_->Wait();
}

void TDropPipeline::Cancel()
{
    Stopping_.store(true);
    const std::lock_guard<std::mutex> Guard(Lock_);
    // What is read already can still be taken, up to the first file not read yet.
    size_t Frontier = Taken_;
    while (Frontier < Results_.size() && Results_[Frontier])
        ++Frontier;
    End_ = std::min(End_, Frontier);
    Found_.notify_all();
}

void TDropPipeline::Work(unsigned Index)
{
    if (Index == 0)
        Scan(); // then reads with the others
    for (;;) {
        size_t File = 0;
        TFoundFile Found;
        {
            std::unique_lock<std::mutex> Guard(Lock_);
            // Reading starts with the first file found, while the walk goes on.
            Found_.wait(Guard, [&] { return Stopping_.load() || Next_ < Files_.size() || ScanDone_.load(); });
            if (Stopping_.load() || Next_ >= Files_.size())
                return;
            File = Next_++;
            Found = Files_[File];
        }
        Read(File, std::move(Found));
    }
}

void TDropPipeline::Scan()
{
    std::vector<TPassedOver> PassedOver;
    std::string Failure;
    try {
        TArchiveScan Walk(std::move(Dropped_), ReportMissing_, SongFolders_);
        size_t Published = 0;
        while (!Stopping_.load(std::memory_order_relaxed) && Walk.Step()) {
            const std::vector<TFoundFile> &Files = Walk.Files();
            if (Files.size() == Published)
                continue;
            {
                const std::lock_guard<std::mutex> Guard(Lock_);
                Files_.insert(Files_.end(), Files.begin() + static_cast<std::ptrdiff_t>(Published), Files.end());
                Results_.resize(Files_.size());
            }
            Published = Files.size();
            FoundCount_.store(Published, std::memory_order_relaxed);
            Found_.notify_all();
        }
        PassedOver = Walk.PassedOver();
    } catch (const std::exception &Error) {
        Failure = Error.what(); // out of memory and the like: the drop stops after what was found
    }
    bool TellNow = false;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        PassedOver_ = std::move(PassedOver);
        if (!Failure.empty()) {
            // Handed out after the files found before it; no worker reads it, as it names none.
            auto Stop = std::make_unique<TDropResult>();
            Stop->Failure = TDropError::Unforeseen(Failure);
            Results_.push_back(std::move(Stop));
        }
        End_ = std::min(End_, Results_.size());
        ScanDone_.store(true, std::memory_order_release);
        // The consumer learns at once that the walk is over, and whether anything is left.
        TellNow = WakeArmed_;
        WakeArmed_ = false;
    }
    Found_.notify_all();
    if (TellNow && Wake_)
        Wake_();
}

void TDropPipeline::Read(size_t Index, TFoundFile Found)
{
    auto Result = std::make_unique<TDropResult>();
    Result->Path = std::move(Found.Path);
    Result->SongFolder = Found.SongFolder;
    try {
        Result->Info = Reader_(Result->Path, &Result->Identity);
    } catch (const TDropError &Error) {
        Result->Failure = Error;
    } catch (const std::exception &Error) {
        Result->Failure = TDropError::Unforeseen(Error.what());
    } catch (...) {
        Result->Failure = TDropError::Unforeseen({});
    }
    const bool Failed = Result->Failure.has_value();
    if (Result->Info && !Failed)
        Propose(*Result);
    if (Failed)
        Stopping_.store(true); // the rest would fail the same way
    bool WakeNow = false;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        if (Index >= End_)
            return; // after a stop: thrown away
        if (Failed)
            End_ = Index + 1;
        Results_[Index] = std::move(Result);
        WakeNow = WakeArmed_ && Index == Taken_;
        if (WakeNow)
            WakeArmed_ = false;
    }
    if (WakeNow && Wake_)
        Wake_();
}

void TDropPipeline::Propose(TDropResult &Result)
{
    const std::string Folder(FolderOf(Result.Path));
    const std::string_view Name = FileNameOf(Result.Path);
    const TSongInfo &Info = *Result.Info;
    Result.NameMax = NameMaxOf(Folder);
    const std::string Key = Pattern_.Uses(TNameField::Key) ? MapKeyOf(Name, Result.SongFolder) : std::string();
    Result.NewName =
        ComposeNewFilename(Pattern_, NameValues(Info.SongAuthor, Info.SongName, Info.LevelAuthor, Info.Levels, Key),
                           Name, Result.NameMax, !Result.SongFolder);
    Result.NoValues = !HasNameValues(Info.SongAuthor, Info.SongName);
    Result.NameTaken = NameTakenOnDisk(Folder, Result.NewName, Name, Result.Identity);
}

size_t TDropPipeline::NameMaxOf(const std::string &Folder)
{
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        if (const auto Known = NameMaxes_.find(Folder); Known != NameMaxes_.end())
            return Known->second;
    }
    const size_t Max = FolderNameMax(Folder);
    const std::lock_guard<std::mutex> Guard(Lock_);
    NameMaxes_.emplace(Folder, Max);
    return Max;
}

size_t TDropPipeline::Take(std::vector<TDropResult> &Out, size_t Max)
{
    const std::lock_guard<std::mutex> Guard(Lock_);
    const size_t Limit = std::min({End_, Results_.size(), Taken_ + Max});
    size_t Moved = 0;
    while (Taken_ < Limit && Results_[Taken_]) {
        Out.push_back(std::move(*Results_[Taken_]));
        Results_[Taken_].reset();
        ++Taken_;
        ++Moved;
    }
    // Told when the next one is ready; while it is ready already, the consumer that got Max
    // comes back for it by itself.
    const size_t Last = std::min(End_, Results_.size());
    WakeArmed_ = !(Taken_ < Last && Results_[Taken_]) && !(ScanDone_.load() && Taken_ >= Last);
    return Moved;
}

bool TDropPipeline::Finished() const
{
    const std::lock_guard<std::mutex> Guard(Lock_);
    return ScanDone_.load() && Taken_ >= std::min(End_, Results_.size());
}

std::vector<TPassedOver> TDropPipeline::PassedOver() const
{
    const std::lock_guard<std::mutex> Guard(Lock_);
    return PassedOver_;
}
