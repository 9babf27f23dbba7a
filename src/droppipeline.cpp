#include "droppipeline.h"

#include <algorithm>
#include <exception>
#include <thread>

unsigned DefaultDropWorkers()
{
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(4 * Cores, 32u);
}

TDropPipeline::TDropPipeline(std::vector<std::string> Dropped, TArchiveReader Reader, std::function<void()> Wake,
                             TOptions Options, TWorkerPool *Pool)
    : Reader_(std::move(Reader)), Wake_(std::move(Wake)), Dropped_(std::move(Dropped)),
      ReportMissing_(Options.ReportMissing), Pool_(Pool)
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
    ScanOver_.notify_all();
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
    ScanOver_.notify_all();
}

void TDropPipeline::Work(unsigned Index)
{
    if (Index == 0) {
        Scan();
    } else {
        std::unique_lock<std::mutex> Guard(Lock_);
        ScanOver_.wait(Guard, [&] { return ScanDone_.load() || Stopping_.load(); });
    }
    for (;;) {
        if (Stopping_.load(std::memory_order_relaxed))
            return;
        const size_t File = Next_.fetch_add(1);
        if (File >= Files_.size())
            return;
        Read(File);
    }
}

void TDropPipeline::Scan()
{
    std::vector<std::string> Files;
    std::vector<TPassedOver> PassedOver;
    std::string Failure;
    try {
        TArchiveScan Walk(std::move(Dropped_), ReportMissing_);
        while (!Stopping_.load(std::memory_order_relaxed) && Walk.Step())
            Found_.store(Walk.Files().size(), std::memory_order_relaxed);
        Files = Walk.Files();
        PassedOver = Walk.PassedOver();
    } catch (const std::exception &Error) {
        Failure = Error.what(); // out of memory and the like: the drop stops before it starts
    }
    bool TellNow = false;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        Files_ = std::move(Files);
        PassedOver_ = std::move(PassedOver);
        Results_.resize(Files_.size());
        End_ = std::min(End_, Stopping_.load() ? size_t(0) : Files_.size());
        if (!Failure.empty()) {
            Files_.clear();
            Results_.clear();
            Results_.push_back(std::make_unique<TDropResult>(TDropResult {{}, std::nullopt, {}, Failure}));
            End_ = 1;
        }
        Found_.store(Files_.size(), std::memory_order_relaxed);
        ScanDone_.store(true, std::memory_order_release);
        // The consumer learns at once that reading has begun, or that there is nothing to read.
        TellNow = WakeArmed_;
        WakeArmed_ = WakeArmed_ && !TellNow;
    }
    ScanOver_.notify_all();
    if (TellNow && Wake_)
        Wake_();
}

void TDropPipeline::Read(size_t Index)
{
    auto Result = std::make_unique<TDropResult>();
    Result->Path = Files_[Index];
    try {
        Result->Info = Reader_(Result->Path, &Result->Identity);
    } catch (const std::exception &Error) {
        Result->Error = Error.what();
    } catch (...) {
        Result->Error = "unknown error";
    }
    const bool Failed = !Result->Error.empty();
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

size_t TDropPipeline::Take(std::vector<TDropResult> &Out, size_t Max)
{
    const std::lock_guard<std::mutex> Guard(Lock_);
    if (!ScanDone_.load()) {
        WakeArmed_ = true;
        return 0;
    }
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
    WakeArmed_ = !(Taken_ < Last && Results_[Taken_]);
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
