// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamer.h"

#include "fileproblem.h"
#include "paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TRenameOutcome Failed(TRenameProblem Problem)
{
    return {false, Problem};
}

TRenameOutcome Leaving(TRenameOutcome Outcome, TRenameLeftover Leftover)
{
    Outcome.Leftover = Leftover;
    return Outcome;
}

// False for a name that would leave the folder, be cut short at a NUL, or name no file.
bool NewNameAllowed(std::string_view NewName)
{
    return !NewName.empty() && NewName != "." && NewName != ".." && NewName.find('/') == std::string_view::npos &&
           NewName.find('\0') == std::string_view::npos;
}

// The outcome of a rename that the system refused with Errno.
TRenameOutcome RenameFailure(int Errno)
{
    switch (FileProblemOf(Errno)) {
    case TFileProblem::NotThere:
        return Failed(TRenameProblem::NotThere);
    case TFileProblem::Exists:
        return Failed(TRenameProblem::Exists);
    case TFileProblem::TooLong:
        return Failed(TRenameProblem::TooLong);
    case TFileProblem::NoPermission:
        return Failed(TRenameProblem::NotWritable);
    case TFileProblem::Other:
        break;
    }
    return {false, TRenameProblem::System, Errno};
}

// Why a file system refused to make NewPath. FAT and its FUSE drivers refuse a character they
// cannot store with EINVAL or EPERM; a folder nobody may write gives EACCES or EROFS, and an
// EPERM from a folder that is writable can only be about the name.
TRenameOutcome RefusedName(int Errno, const std::string &NewPath)
{
    if (Errno == EINVAL)
        return Failed(TRenameProblem::NotAllowedHere);
    if (Errno == EPERM && ::access(std::string(FolderOf(NewPath)).c_str(), W_OK) == 0)
        return Failed(TRenameProblem::NotAllowedHere);
    return RenameFailure(Errno);
}

// Reserves NewPath with an exclusive create, then renames over that reservation: for file
// systems without hard links.
TRenameOutcome MoveOverReservation(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls)
{
    // The exclusive create succeeds only where no file of that name exists, so the empty file
    // it leaves is ours; the plain rename can then replace nothing but that reservation.
    if (Calls.CreateExclusive(NewPath.c_str()) != 0) {
        const int Err = errno;
        if (Err == EOPNOTSUPP || Err == ENOSYS)
            return Failed(TRenameProblem::NoSafeRename);
        return RefusedName(Err, NewPath);
    }
    if (Calls.Rename(OldPath.c_str(), NewPath.c_str()) != 0) {
        const TRenameOutcome Refused = RefusedName(errno, NewPath);
        if (::unlink(NewPath.c_str()) != 0)
            return Leaving(Refused, TRenameLeftover::EmptyNewFile);
        return Refused;
    }
    return {true};
}

} // namespace

int RenameNoReplaceCall(const char *OldPath, const char *NewPath)
{
    return ::renameat2(AT_FDCWD, OldPath, AT_FDCWD, NewPath, RENAME_NOREPLACE);
}

int LinkCall(const char *OldPath, const char *NewPath)
{
    return ::linkat(AT_FDCWD, OldPath, AT_FDCWD, NewPath, 0);
}

int CreateExclusiveCall(const char *Path)
{
    const int Fd = ::open(Path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (Fd < 0)
        return -1;
    if (::close(Fd) != 0) {
        const int Err = errno;
        ::unlink(Path);
        errno = Err;
        return -1;
    }
    return 0;
}

int PlainRenameCall(const char *OldPath, const char *NewPath)
{
    return ::rename(OldPath, NewPath);
}

TRenameOutcome MoveByLink(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls)
{
    // link(2) never replaces an existing name, which is the whole point of this fallback.
    if (Calls.Link(OldPath.c_str(), NewPath.c_str()) != 0) {
        const int Err = errno;
        // Write permission is checked before hard-link support, so EPERM here means the
        // file system (vfat-like) has no hard links rather than a read-only folder.
        if (Err == EPERM || Err == EOPNOTSUPP || Err == ENOSYS)
            return MoveOverReservation(OldPath, NewPath, Calls);
        return RefusedName(Err, NewPath);
    }
    if (::unlink(OldPath.c_str()) != 0) {
        const int Err = errno;
        // Half done would leave the archive under two names; take the new one back.
        if (::unlink(NewPath.c_str()) != 0)
            return Leaving(RenameFailure(Err), TRenameLeftover::AlsoNewName);
        return RenameFailure(Err);
    }
    return {true};
}

TRenameOutcome MoveNoReplace(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls)
{
    if (Calls.RenameNoReplace(OldPath.c_str(), NewPath.c_str()) == 0)
        return {true};
    const int Err = errno;
    // EINVAL: the file system does not know RENAME_NOREPLACE (or, on vfat, refuses the name,
    // which the fallbacks find out); ENOSYS: the kernel lacks renameat2.
    if (Err == EINVAL || Err == ENOSYS) {
        // A folder has no hard links and can be renamed over an empty folder only, and a FAT
        // driver without the flag (fusefat) loses a renamed folder's contents: a song folder
        // is moved by the no-replace rename or not at all.
        if (struct stat Old{}; ::lstat(OldPath.c_str(), &Old) == 0 && S_ISDIR(Old.st_mode))
            return Failed(TRenameProblem::NoSafeFolderRename);
        return MoveByLink(OldPath, NewPath, Calls);
    }
    return RenameFailure(Err);
}

TRenameOutcome RenameArchive(const std::string &OldPath, const std::string &NewName, const TMoveCalls &Calls)
{
    if (!NewNameAllowed(NewName))
        return Failed(TRenameProblem::NotAllowed);
    if (FileNameOf(OldPath) == NewName) {
        // A no-replace rename onto itself would report the file as existing.
        struct stat Info;
        if (::lstat(OldPath.c_str(), &Info) != 0)
            return RenameFailure(errno);
        return {true};
    }
    return MoveNoReplace(OldPath, SiblingPath(OldPath, NewName), Calls);
}

std::vector<TRenameOutcome> RenameAll(const std::vector<TRenameRequest> &Requests,
                                      std::vector<std::optional<TRenameStep>> *Steps)
{
    if (Steps)
        Steps->assign(Requests.size(), std::nullopt);
    // Paths this pass has emptied or filled. A later row naming one of them would find either
    // nothing or another row's archive, and must not touch or count that file.
    std::set<std::string> Vacated;
    std::set<std::string> Filled;
    std::vector<TRenameOutcome> Outcomes;
    Outcomes.reserve(Requests.size());
    for (const TRenameRequest &Request : Requests) {
        if (Vacated.contains(Request.OldPath)) {
            Outcomes.push_back(Failed(TRenameProblem::RenamedByEarlierRow));
            continue;
        }
        if (Filled.contains(Request.OldPath)) {
            Outcomes.push_back(Failed(TRenameProblem::NotThere));
            continue;
        }
        Outcomes.push_back(RenameArchive(Request.OldPath, Request.NewName));
        if (Outcomes.back().Renamed && FileNameOf(Request.OldPath) != Request.NewName) {
            std::string NewPath = SiblingPath(Request.OldPath, Request.NewName);
            Vacated.insert(Request.OldPath);
            Filled.insert(NewPath);
            // The moved file, as undo must find it again: a rename keeps the inode.
            struct stat Moved {};
            if (Steps && ::lstat(NewPath.c_str(), &Moved) == 0)
                (*Steps)[Outcomes.size() - 1] = TRenameStep{Request.OldPath, std::move(NewPath), IdentityOf(Moved)};
        }
    }
    return Outcomes;
}

std::vector<TRenameOutcome> UndoRenames(const std::vector<TRenameStep> &Steps, const TMoveCalls &Calls)
{
    std::vector<TRenameOutcome> Outcomes(Steps.size());
    for (size_t Index = Steps.size(); Index-- > 0;) {
        const TRenameStep &Step = Steps[Index];
        struct stat There {};
        if (::lstat(Step.NewPath.c_str(), &There) != 0 || IdentityOf(There) != Step.Moved) {
            Outcomes[Index] = Failed(TRenameProblem::ReplacedSince);
            continue;
        }
        Outcomes[Index] = MoveNoReplace(Step.NewPath, Step.OldPath, Calls);
    }
    return Outcomes;
}
