#include "renamer.h"

#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TRenameOutcome Failed(std::string Reason)
{
    return {false, std::move(Reason)};
}

// Why a file system refused to make NewPath. FAT and its FUSE drivers refuse a character they
// cannot store with EINVAL or EPERM; a folder nobody may write gives EACCES or EROFS, and an
// EPERM from a folder that is writable can only be about the name.
std::string RefusedNameReason(int Errno, const std::string &NewPath)
{
    if (Errno == EINVAL)
        return ReasonNotAllowedHere;
    if (Errno == EPERM && ::access(std::string(FolderOf(NewPath)).c_str(), W_OK) == 0)
        return ReasonNotAllowedHere;
    return RenameFailureReason(Errno);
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

bool NewNameAllowed(std::string_view NewName)
{
    return !NewName.empty() && NewName != "." && NewName != ".." && NewName.find('/') == std::string_view::npos &&
           NewName.find('\0') == std::string_view::npos;
}

std::string RenameFailureReason(int Errno)
{
    switch (Errno) {
    case ENOENT:
    case ENOTDIR:
        return ReasonNotThere;
    case EEXIST:
    case ENOTEMPTY:
        return ReasonExists;
    case ENAMETOOLONG:
        return ReasonTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
        return ReasonNotWritable;
    default:
        return std::strerror(Errno);
    }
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
        return Failed(RefusedNameReason(Err, NewPath));
    }
    if (::unlink(OldPath.c_str()) != 0) {
        const int Err = errno;
        // Half done would leave the archive under two names; take the new one back.
        if (::unlink(NewPath.c_str()) != 0)
            return Failed(RenameFailureReason(Err) + "; it now also carries the new name");
        return Failed(RenameFailureReason(Err));
    }
    return {true, {}};
}

TRenameOutcome MoveOverReservation(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls)
{
    // The exclusive create succeeds only where no file of that name exists, so the empty file
    // it leaves is ours; the plain rename can then replace nothing but that reservation.
    if (Calls.CreateExclusive(NewPath.c_str()) != 0) {
        const int Err = errno;
        if (Err == EOPNOTSUPP || Err == ENOSYS)
            return Failed(ReasonNoSafeRename);
        return Failed(RefusedNameReason(Err, NewPath));
    }
    if (Calls.Rename(OldPath.c_str(), NewPath.c_str()) != 0) {
        const int Err = errno;
        const std::string Reason = RefusedNameReason(Err, NewPath);
        if (::unlink(NewPath.c_str()) != 0)
            return Failed(Reason + "; an empty file of the new name is left");
        return Failed(Reason);
    }
    return {true, {}};
}

TRenameOutcome MoveNoReplace(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls)
{
    if (Calls.RenameNoReplace(OldPath.c_str(), NewPath.c_str()) == 0)
        return {true, {}};
    const int Err = errno;
    // EINVAL: the file system does not know RENAME_NOREPLACE (or, on vfat, refuses the name,
    // which the fallbacks find out); ENOSYS: the kernel lacks renameat2.
    if (Err == EINVAL || Err == ENOSYS)
        return MoveByLink(OldPath, NewPath, Calls);
    return Failed(RenameFailureReason(Err));
}

TRenameOutcome RenameArchive(const std::string &OldPath, const std::string &NewName, const TMoveCalls &Calls)
{
    if (!NewNameAllowed(NewName))
        return Failed(ReasonNotAllowed);
    if (FileNameOf(OldPath) == NewName) {
        // A no-replace rename onto itself would report the file as existing.
        struct stat Info;
        if (::lstat(OldPath.c_str(), &Info) != 0)
            return Failed(RenameFailureReason(errno));
        return {true, {}};
    }
    return MoveNoReplace(OldPath, SiblingPath(OldPath, NewName), Calls);
}

std::vector<TRenameOutcome> RenameAll(const std::vector<TRenameRequest> &Requests)
{
    // Paths this pass has emptied or filled. A later row naming one of them would find either
    // nothing or another row's archive, and must not touch or count that file.
    std::set<std::string> Vacated;
    std::set<std::string> Filled;
    std::vector<TRenameOutcome> Outcomes;
    Outcomes.reserve(Requests.size());
    for (const TRenameRequest &Request : Requests) {
        if (Vacated.contains(Request.OldPath)) {
            Outcomes.push_back(Failed(ReasonRenamedByEarlierRow));
            continue;
        }
        if (Filled.contains(Request.OldPath)) {
            Outcomes.push_back(Failed(ReasonNotThere));
            continue;
        }
        Outcomes.push_back(RenameArchive(Request.OldPath, Request.NewName));
        if (Outcomes.back().Renamed && FileNameOf(Request.OldPath) != Request.NewName) {
            Vacated.insert(Request.OldPath);
            Filled.insert(SiblingPath(Request.OldPath, Request.NewName));
        }
    }
    return Outcomes;
}

std::string RenameReportText(int RenamedCount, const std::vector<TRenameFailure> &Failures)
{
    std::string Text = std::to_string(RenamedCount) + " Files have been renamed.";
    const size_t Listed = std::min(Failures.size(), static_cast<size_t>(MaxListedFailures));
    for (size_t Index = 0; Index < Listed; ++Index)
        Text += "\n" + Failures[Index].FileName + " was not renamed: " + Failures[Index].Reason;
    if (Failures.size() > Listed)
        Text += "\nand " + std::to_string(Failures.size() - Listed) + " more";
    if (RenamedCount > 0) // with none renamed, no row would go
        Text += "\n\nWould you like to clear the selected files from the list?\n"
                "(eg. remove the checked files from the lists)";
    return Text;
}
