// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A song is unpacked into a hidden folder inside the target, every file and folder synced, and
// only then given its name by a move that never replaces anything, so that the game and the user
// see the whole song or none of it, and a crash leaves at most a hidden folder. Where the file
// system has no such move for folders (FAT through FUSE), the name is made as an empty folder by
// an exclusive mkdir, which fails when anything has the name, and the files are moved into it one
// by one with MoveNoReplace; a failure then removes that folder, which nothing else had made.
#include "songinstall.h"

#include "droppipeline.h"
#include "fdio.h"
#include "installmembers.h"
#include "paths.h"
#include "renamer.h"
#include "songfolder.h"
#include "songinfo.h"
#include "workerpool.h"
#include "ziparchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <exception>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr size_t ChunkBytes = 256 * 1024;
constexpr const char *HiddenPrefix = ".tendrixer-";
constexpr int DirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Below this many folders a thread costs more than it saves.
constexpr size_t FoldersPerIndexThread = 256;

// Thrown inside one Install and caught there: the song's way out, whatever it has made so far.
struct TStop {
    TInstallOutcome Outcome;
};

[[noreturn]] void Stop(TInstallCode Code, std::string Member = {})
{
    throw TStop{{Code, {}, std::move(Member), 0}};
}

[[noreturn]] void StopErrno(int Errno)
{
    if (Errno == ENOSPC || Errno == EDQUOT)
        Stop(TInstallCode::NoSpace);
    throw TStop{{TInstallCode::Failed, {}, {}, Errno}};
}

int Fd(const TFd &Held)
{
    return Held.get().Fd;
}

// What could not be listed is not there for the installer: the steps after it find out.
std::vector<std::string> EntryNames(int DirFd)
{
    std::vector<std::string> Names;
    FolderNames(DirFd, Names);
    return Names;
}

// Only ever called on folders this installer made itself. What cannot go is left: a file system
// that fails midway leaves nothing more to be done about it here.
void RemoveTree(int ParentFd, const std::string &Name)
{
    if (const TFd Dir(::openat(ParentFd, Name.c_str(), DirFlags)); Dir) {
        for (const std::string &Each : EntryNames(Fd(Dir))) {
            struct stat St;
            if (::fstatat(Fd(Dir), Each.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(St.st_mode))
                RemoveTree(Fd(Dir), Each);
            else
                ::unlinkat(Fd(Dir), Each.c_str(), 0);
        }
    }
    ::unlinkat(ParentFd, Name.c_str(), AT_REMOVEDIR);
}

// Some file systems (FUSE ones among them) cannot sync a folder, or at all; there is nothing
// more to wait for then.
void Sync(int Descriptor)
{
    if (::fsync(Descriptor) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        StopErrno(errno);
}

struct TEntry {
    std::string Member;
    TMemberPlace Place;
    uint64_t Declared = 0;
    std::optional<timespec> Modified;
    zip_int64_t Index = -1; // in the archive
    std::string SourcePath; // in the source folder
};

void ListArchive(zip_t *Za, std::vector<TEntry> &Entries)
{
    const zip_int64_t Count = zip_get_num_entries(Za, 0);
    if (Count < 0)
        StopErrno(EIO);
    for (zip_int64_t Index = 0; Index < Count; ++Index) {
        // Raw: names that are no UTF-8 keep their bytes.
        const char *Name = zip_get_name(Za, static_cast<zip_uint64_t>(Index), ZIP_FL_ENC_RAW);
        if (!Name)
            StopErrno(EIO);
        zip_uint8_t System = 0;
        zip_uint32_t Attributes = 0;
        if (zip_file_get_external_attributes(Za, static_cast<zip_uint64_t>(Index), 0, &System, &Attributes) != 0)
            StopErrno(EIO);
        std::optional<uint32_t> Mode;
        if (System == ZIP_OPSYS_UNIX)
            Mode = Attributes >> 16;
        TEntry Entry;
        Entry.Member = Name;
        const TMemberVerdict Verdict = CheckMember(Entry.Member, Mode, Entry.Place);
        if (Verdict == TMemberVerdict::Unsafe)
            Stop(TInstallCode::UnsafeMember, Entry.Member);
        if (Verdict == TMemberVerdict::LeaveOut)
            continue;
        zip_stat_t St;
        zip_stat_init(&St);
        if (zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &St) != 0)
            StopErrno(EIO);
        if (St.valid & ZIP_STAT_SIZE)
            Entry.Declared = St.size;
        if (St.valid & ZIP_STAT_MTIME)
            Entry.Modified = timespec{St.mtime, 0};
        Entry.Index = Index;
        Entries.push_back(std::move(Entry));
    }
}

void ListFolder(const std::string &Folder, const std::string &Prefix, std::vector<TEntry> &Entries, int Depth)
{
    const TFd Dir(::open(Folder.c_str(), DirFlags));
    if (!Dir)
        StopErrno(errno);
    // Deeper than any song goes, and a guard against a folder that holds itself through a mount.
    if (Depth > 32)
        Stop(TInstallCode::UnsafeMember, Prefix);
    for (const std::string &Name : EntryNames(Fd(Dir))) {
        const std::string Member = Prefix.empty() ? Name : Prefix + "/" + Name;
        struct stat St;
        if (::fstatat(Fd(Dir), Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0)
            StopErrno(errno);
        const uint32_t Mode = St.st_mode;
        TEntry Entry;
        Entry.Member = Member + (S_ISDIR(St.st_mode) ? "/" : "");
        const TMemberVerdict Verdict = CheckMember(Entry.Member, Mode, Entry.Place);
        if (Verdict == TMemberVerdict::Unsafe)
            Stop(TInstallCode::UnsafeMember, Member);
        if (Verdict == TMemberVerdict::LeaveOut)
            continue;
        Entry.Declared = S_ISREG(St.st_mode) ? static_cast<uint64_t>(St.st_size) : 0;
        Entry.Modified = St.st_mtim;
        Entry.SourcePath = JoinPath(Folder, Name);
        const bool IsFolder = S_ISDIR(St.st_mode);
        const std::string Path = Entry.SourcePath;
        Entries.push_back(std::move(Entry));
        if (IsFolder)
            ListFolder(Path, Member, Entries, Depth + 1);
    }
}

// Unpacks entries into the hidden folder Root.
class TUnpack {
public:
    TUnpack(int Root, const TInstallOptions &Options) : Root_(Root), Options_(Options) {}

    void CheckCancel() const
    {
        if (Options_.Cancel && Options_.Cancel->load())
            Stop(TInstallCode::Cancelled);
    }

    void Write(zip_t *Za, const TEntry &Entry)
    {
        CheckCancel();
        const std::vector<std::string> &Parts = Entry.Place.Parts;
        if (Entry.Place.Folder) {
            TFd Made = OpenFolder(Parts, Parts.size(), Entry.Member);
            if (Entry.Modified)
                Times_[Parts] = *Entry.Modified;
            return;
        }
        const TFd Parent = OpenFolder(Parts, Parts.size() - 1, Entry.Member);
        // O_EXCL: a second member of the same name is refused, never written over the first.
        const TFd File(::openat(Fd(Parent), Parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0644));
        if (!File) {
            if (errno == EEXIST)
                Stop(TInstallCode::UnsafeMember, Entry.Member);
            StopErrno(errno);
        }
        uint64_t Length = 0;
        const auto Sink = [&](std::string_view Bytes) {
            Length += Bytes.size();
            Written_ += Bytes.size();
            // Counted on the bytes inflated: a header may say anything.
            if (Written_ > Options_.MaxSongBytes)
                Stop(TInstallCode::TooLarge);
            if (!WriteAll(Fd(File), Bytes))
                StopErrno(errno);
            if (Options_.Progress)
                Options_.Progress(Written_);
            CheckCancel();
        };
        if (Za)
            StreamMember(Za, Entry, Sink);
        else
            StreamFile(Entry, Sink);
        if (Length != Entry.Declared)
            StopErrno(EIO); // damaged, or changed while read
        if (Entry.Modified) {
            const timespec Times[2] = {*Entry.Modified, *Entry.Modified};
            if (::futimens(Fd(File), Times) != 0)
                StopErrno(errno);
        }
        Sync(Fd(File));
    }

    // Every folder made gets its time and is synced, the deepest first, so that a file added
    // below does not change a time already set.
    void Finish()
    {
        for (auto Each = Folders_.rbegin(); Each != Folders_.rend(); ++Each) {
            CheckCancel();
            const TFd Dir = OpenFolder(*Each, Each->size(), {});
            if (const auto Time = Times_.find(*Each); Time != Times_.end()) {
                const timespec Times[2] = {Time->second, Time->second};
                if (::futimens(Fd(Dir), Times) != 0)
                    StopErrno(errno);
            }
            Sync(Fd(Dir));
        }
        Sync(Root_);
    }

private:
    TFd OpenFolder(const std::vector<std::string> &Parts, size_t Count, const std::string &Member)
    {
        TFd Dir(::dup(Root_));
        if (!Dir)
            StopErrno(errno);
        std::vector<std::string> Path;
        for (size_t i = 0; i < Count; ++i) {
            Path.push_back(Parts[i]);
            if (::mkdirat(Fd(Dir), Parts[i].c_str(), 0755) == 0)
                Folders_.insert(Path);
            else if (errno != EEXIST)
                StopErrno(errno);
            TFd Next(::openat(Fd(Dir), Parts[i].c_str(), DirFlags));
            if (!Next) {
                // A file member of the folder's name came first: the two cannot both be.
                if (errno == ENOTDIR || errno == ELOOP)
                    Stop(TInstallCode::UnsafeMember, Member);
                StopErrno(errno);
            }
            Dir = std::move(Next);
        }
        return Dir;
    }

    void StreamMember(zip_t *Za, const TEntry &Entry, const std::function<void(std::string_view)> &Sink)
    {
        zip_file_t *File = zip_fopen_index(Za, static_cast<zip_uint64_t>(Entry.Index), 0);
        if (!File)
            StopErrno(EIO);
        std::string Buffer(ChunkBytes, '\0');
        try {
            for (;;) {
                const zip_int64_t Read = zip_fread(File, Buffer.data(), Buffer.size());
                if (Read < 0)
                    StopErrno(EIO);
                if (Read == 0)
                    break;
                Sink(std::string_view(Buffer.data(), static_cast<size_t>(Read)));
            }
        } catch (...) {
            zip_fclose(File);
            throw;
        }
        // The checksum is checked as the member ends.
        if (zip_fclose(File) != 0)
            StopErrno(EIO);
    }

    static void StreamFile(const TEntry &Entry, const std::function<void(std::string_view)> &Sink)
    {
        const TFd File(::open(Entry.SourcePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        struct stat St;
        if (!File || ::fstat(Fd(File), &St) != 0)
            StopErrno(errno);
        if (!S_ISREG(St.st_mode))
            Stop(TInstallCode::UnsafeMember, Entry.Member);
        std::string Buffer(ChunkBytes, '\0');
        for (off_t Offset = 0;;) {
            const ssize_t Read = ReadAt(Fd(File), Buffer.data(), Buffer.size(), Offset);
            if (Read < 0)
                StopErrno(errno);
            if (Read == 0)
                break;
            Offset += Read;
            Sink(std::string_view(Buffer.data(), static_cast<size_t>(Read)));
        }
    }

    int Root_;
    const TInstallOptions &Options_;
    uint64_t Written_ = 0;
    std::set<std::vector<std::string>> Folders_;
    std::map<std::vector<std::string>, timespec> Times_;
};

std::string HiddenName()
{
    static thread_local std::mt19937_64 Random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string Name = HiddenPrefix;
    for (int i = 0; i < 6; ++i)
        Name += Letters[Random() % (sizeof(Letters) - 1)];
    return Name;
}

// The hidden folder a song is unpacked into, removed with all in it unless given its name.
class THiddenFolder {
public:
    explicit THiddenFolder(int TargetFd) : TargetFd_(TargetFd)
    {
        for (int Tries = 0; Tries < 100; ++Tries) {
            std::string Name = HiddenName();
            if (::mkdirat(TargetFd, Name.c_str(), 0755) == 0) {
                Name_ = std::move(Name);
                Fd_.reset(::openat(TargetFd, Name_.c_str(), DirFlags));
                if (!Fd_)
                    StopErrno(errno);
                return;
            }
            if (errno != EEXIST)
                StopErrno(errno);
        }
        StopErrno(EEXIST);
    }
    ~THiddenFolder()
    {
        if (!Name_.empty())
            RemoveTree(TargetFd_, Name_);
    }
    THiddenFolder(const THiddenFolder &) = delete;
    THiddenFolder &operator=(const THiddenFolder &) = delete;
    const std::string &Name() const { return Name_; }
    int Fd() const { return Fd_.get().Fd; }
    void Gone() { Name_.clear(); }

private:
    int TargetFd_;
    std::string Name_;
    TFd Fd_;
};

bool NoFolderMoveHere(int Errno)
{
    return Errno == EINVAL || Errno == ENOSYS || Errno == EOPNOTSUPP;
}

// The hidden folder's contents into Into (made empty and exclusively by the caller), file by file.
// Placed gets each file and folder made in Into, in order, so that a failure takes back exactly
// those: anything else that turns up in the folder meanwhile is not this installer's to remove.
void MoveInto(const std::string &From, const std::string &Into, std::vector<std::pair<std::string, bool>> &Placed)
{
    const TFd Dir(::open(From.c_str(), DirFlags));
    if (!Dir)
        StopErrno(errno);
    for (const std::string &Name : EntryNames(Fd(Dir))) {
        struct stat St;
        if (::fstatat(Fd(Dir), Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0)
            StopErrno(errno);
        const std::string Old = JoinPath(From, Name), New = JoinPath(Into, Name);
        if (S_ISDIR(St.st_mode)) {
            if (::mkdir(New.c_str(), 0755) != 0)
                StopErrno(errno);
            Placed.emplace_back(New, true);
            MoveInto(Old, New, Placed);
            const timespec Times[2] = {St.st_mtim, St.st_mtim};
            ::utimensat(AT_FDCWD, New.c_str(), Times, AT_SYMLINK_NOFOLLOW); // a lost time is no lost song
            continue;
        }
        const TRenameOutcome Moved = MoveNoReplace(Old, New);
        if (!Moved.Renamed)
            StopErrno(Moved.Problem == TRenameProblem::System ? Moved.Errno : EIO);
        Placed.emplace_back(New, false);
    }
    if (const TFd Made(::open(Into.c_str(), DirFlags)); Made)
        Sync(Fd(Made));
}

TInstallOutcome Outcome(TInstallCode Code, std::string Name)
{
    return {Code, std::move(Name), {}, 0};
}

std::string WithoutTrailingSlashes(std::string Path)
{
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

} // namespace

TSongInstaller::TSongInstaller(std::string Target, TInstallOptions Options)
    : Target_(WithoutTrailingSlashes(std::move(Target))), Options_(std::move(Options))
{
}

void TSongInstaller::IndexTarget()
{
    if (Indexed_)
        return;
    Indexed_ = true;
    const TFd Dir(::open(Target_.c_str(), DirFlags));
    if (!Dir)
        return; // Install finds out, and says why
    std::vector<std::string> Names = EntryNames(Fd(Dir));
    std::erase_if(Names, [](const std::string &Name) { return Name.starts_with('.'); });
    // A CustomLevels of thousands of songs is read at the pace of opening files, which the
    // cores share out: each thread reads a stretch of the folders into their own keys.
    std::vector<std::optional<TSongKey>> Keys(Names.size());
    const auto ReadStretch = [&](size_t From, size_t To) {
        for (size_t At = From; At < To; ++At)
            if (const std::optional<std::string> Info = ReadFolderInfoIn(Fd(Dir), Names[At])) {
                TSongInfo Song = ParseInfoText(*Info);
                Keys[At] = TSongKey{std::move(Song.SongName), std::move(Song.SongAuthor)};
            }
    };
    const auto Threads =
        static_cast<unsigned>(std::clamp<size_t>(Names.size() / FoldersPerIndexThread, 1, DefaultDropWorkers()));
    if (Threads == 1) {
        ReadStretch(0, Names.size());
    } else {
        TWorkerPool Pool(Threads);
        const size_t Stretch = (Names.size() + Pool.Size() - 1) / Pool.Size();
        std::vector<std::exception_ptr> Failures(Pool.Size());
        Pool.Start(
            [&](unsigned Index) {
                try {
                    ReadStretch(std::min(Names.size(), Index * Stretch), std::min(Names.size(), (Index + 1) * Stretch));
                } catch (...) {
                    Failures[Index] = std::current_exception();
                }
            },
            Pool.Size());
        Pool.Wait();
        for (const std::exception_ptr &Failure : Failures)
            if (Failure)
                std::rethrow_exception(Failure);
    }
    for (size_t At = 0; At < Names.size(); ++At)
        if (Keys[At])
            Installed_[std::move(*Keys[At])].push_back({std::move(Names[At]), {}});
}

std::optional<std::string> TSongInstaller::SameMapIn(const std::optional<TMapHash> &Hash, const TSongKey &Key)
{
    if (!Hash)
        return std::nullopt;
    IndexTarget();
    const auto Found = Installed_.find(Key);
    if (Found == Installed_.end())
        return std::nullopt;
    for (TInstalledSong &Song : Found->second) {
        if (!Song.Hash)
            Song.Hash = ComputeMapHash(JoinPath(Target_, Song.Name));
        if (*Song.Hash == Hash)
            return Song.Name;
    }
    return std::nullopt;
}

TInstallOutcome TSongInstaller::Install(const std::string &GivenSource, const std::string &FolderName,
                                        std::string_view SongName, std::string_view SongAuthor)
{
    const std::string Source = WithoutTrailingSlashes(GivenSource);
    if (FolderName.empty() || FolderName == "." || FolderName == ".." || FolderName.find('/') != std::string::npos ||
        FolderName.starts_with(HiddenPrefix))
        return {TInstallCode::Failed, {}, {}, EINVAL};
    try {
        const TFd Target(::open(Target_.c_str(), DirFlags));
        struct stat TargetSt, SourceSt;
        if (!Target || ::fstat(Fd(Target), &TargetSt) != 0)
            StopErrno(errno);
        if (::stat(Source.c_str(), &SourceSt) != 0)
            StopErrno(errno);
        const bool SourceIsFolder = S_ISDIR(SourceSt.st_mode);
        if (SourceIsFolder) {
            struct stat ParentSt;
            const std::string Parent(FolderOf(Source));
            if (::stat(Parent.c_str(), &ParentSt) == 0 && ParentSt.st_dev == TargetSt.st_dev &&
                ParentSt.st_ino == TargetSt.st_ino)
                return Outcome(TInstallCode::AlreadyInstalled, std::string(FileNameOf(Source)));
        }
        const TSongKey Key{std::string(SongName), std::string(SongAuthor)};
        const std::optional<TMapHash> Hash = ComputeMapHash(Source);
        if (std::optional<std::string> Same = SameMapIn(Hash, Key))
            return Outcome(TInstallCode::AlreadyInstalled, std::move(*Same));
        struct stat Taken;
        if (::fstatat(Fd(Target), FolderName.c_str(), &Taken, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(Taken.st_mode) && Hash && ComputeMapHash(JoinPath(Target_, FolderName)) == Hash)
                return Outcome(TInstallCode::AlreadyInstalled, FolderName);
            return Outcome(TInstallCode::NameTaken, FolderName);
        }

        std::vector<TEntry> Entries;
        TZipArchive Archive;
        if (SourceIsFolder) {
            ListFolder(Source, {}, Entries, 0);
        } else {
            Archive = OpenZipArchive(Source);
            if (!Archive)
                StopErrno(EIO);
            ListArchive(Archive.get(), Entries);
        }
        uint64_t Declared = 0;
        for (const TEntry &Entry : Entries)
            Declared += Entry.Declared;
        if (Declared > Options_.MaxSongBytes)
            Stop(TInstallCode::TooLarge);
        struct statvfs Fs;
        if (::fstatvfs(Fd(Target), &Fs) != 0)
            StopErrno(errno);
        if (Declared > static_cast<uint64_t>(Fs.f_bavail) * Fs.f_frsize)
            Stop(TInstallCode::NoSpace);

        THiddenFolder Hidden(Fd(Target));
        TUnpack Unpack(Hidden.Fd(), Options_);
        for (const TEntry &Entry : Entries)
            Unpack.Write(Archive.get(), Entry);
        Unpack.Finish();
        Unpack.CheckCancel();

        if (::renameat2(Fd(Target), Hidden.Name().c_str(), Fd(Target), FolderName.c_str(), RENAME_NOREPLACE) == 0) {
            Hidden.Gone();
        } else if (errno == EEXIST || errno == ENOTEMPTY) {
            return Outcome(TInstallCode::NameTaken, FolderName);
        } else if (NoFolderMoveHere(errno)) {
            if (::mkdirat(Fd(Target), FolderName.c_str(), 0755) != 0) {
                if (errno == EEXIST)
                    return Outcome(TInstallCode::NameTaken, FolderName);
                StopErrno(errno);
            }
            std::vector<std::pair<std::string, bool>> Placed;
            try {
                MoveInto(JoinPath(Target_, Hidden.Name()), JoinPath(Target_, FolderName), Placed);
            } catch (const TStop &) {
                // What was moved in goes, last first; a folder that holds anything else stays.
                for (auto Each = Placed.rbegin(); Each != Placed.rend(); ++Each)
                    Each->second ? ::rmdir(Each->first.c_str()) : ::unlink(Each->first.c_str());
                ::unlinkat(Fd(Target), FolderName.c_str(), AT_REMOVEDIR);
                throw;
            }
        } else {
            StopErrno(errno);
        }
        Sync(Fd(Target));
        if (Hash)
            Installed_[Key].push_back({FolderName, Hash});
        return Outcome(TInstallCode::Installed, FolderName);
    } catch (const TStop &Stopped) {
        return Stopped.Outcome;
    }
}
