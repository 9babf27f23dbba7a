// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistfile.h"

#include "fdio.h"
#include "paths.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A name of its own in Path's folder, made exclusively, so that nothing else's file is written
// over. The name is short whatever Path's is, so it fits wherever Path's name fits.
TFd CreateBeside(const std::string &Path, std::string &Made)
{
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        uint64_t Random = 0;
        if (::getrandom(&Random, sizeof Random, 0) != sizeof Random)
            Random = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(Attempt);
        char Name[48];
        std::snprintf(Name, sizeof Name, ".tendrixer-%016llx.part", static_cast<unsigned long long>(Random));
        Made = SiblingPath(Path, Name);
        // 0666 less the umask: the playlist gets the rights any new file of the user's gets.
        const int Fd = ::open(Made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (Fd >= 0)
            return TFd(Fd);
        if (errno != EEXIST)
            break;
    }
    Made.clear();
    return TFd();
}

bool IsFolder(const std::string &Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Lingers: the new file kept its own name as well.
TPlaylistWriteOutcome Place(const std::string &Made, const std::string &Path, bool Replace, const TMoveCalls &Calls,
                            bool &Lingers)
{
    if (Replace) {
        // A plain rename would put the file in an empty folder's place.
        if (IsFolder(Path))
            return {TPlaylistWriteProblem::CannotPlace, EISDIR};
        if (Calls.Rename(Made.c_str(), Path.c_str()) != 0)
            return {TPlaylistWriteProblem::CannotPlace, errno};
        return {};
    }
    const TRenameOutcome Moved = MoveNoReplace(Made, Path, Calls);
    // Both names on the whole new file: the name holds the playlist, and the caller drops the other.
    Lingers = Moved.Leftover == TRenameLeftover::AlsoNewName;
    if (Moved.Renamed || Lingers)
        return {};
    switch (Moved.Problem) {
    case TRenameProblem::Exists:
        return {TPlaylistWriteProblem::Exists, EEXIST};
    case TRenameProblem::System:
        return {TPlaylistWriteProblem::CannotPlace, Moved.Errno};
    case TRenameProblem::TooLong:
        return {TPlaylistWriteProblem::CannotPlace, ENAMETOOLONG};
    case TRenameProblem::NotWritable:
        return {TPlaylistWriteProblem::CannotPlace, EACCES};
    default:
        return {TPlaylistWriteProblem::CannotPlace, Moved.Errno ? Moved.Errno : EIO};
    }
}

} // namespace

TPlaylistWriteOutcome WritePlaylistFile(const std::string &Path, std::string_view Bytes, bool Replace,
                                        const TMoveCalls &Calls)
{
    std::string Made;
    TFd File = CreateBeside(Path, Made);
    if (!File)
        return {TPlaylistWriteProblem::CannotCreate, errno};
    TPlaylistWriteOutcome Outcome;
    bool Lingers = false;
    if (!WriteAll(File.get().Fd, Bytes) || ::fsync(File.get().Fd) != 0)
        Outcome = {TPlaylistWriteProblem::CannotWrite, errno};
    // A failed close can lose what a network file system had not yet sent.
    else if (::close(File.release().Fd) != 0)
        Outcome = {TPlaylistWriteProblem::CannotWrite, errno};
    else
        Outcome = Place(Made, Path, Replace, Calls, Lingers);
    if (Outcome.Problem != TPlaylistWriteProblem::None) {
        File.reset();
        ::unlink(Made.c_str());
        return Outcome;
    }
    if (Lingers)
        ::unlink(Made.c_str());
    // The name is in place; flushing the folder only makes it last through a power cut, and
    // where that fails the file is there all the same, so the failure is let pass.
    if (const int Folder = ::open(std::string(FolderOf(Path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Folder >= 0) {
        ::fsync(Folder);
        ::close(Folder);
    }
    return Outcome;
}
