// Renaming song archives inside their own folder without ever replacing a file. No Qt; names and
// paths are bytes as the file system takes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TRenameRequest {
    std::string OldPath; // the archive's full path as dropped
    std::string NewName; // the proposed file name, without a folder
};

struct TRenameOutcome {
    bool Renamed = false; // the archive now carries its new name
    std::string Reason;   // why not, in plain words; empty when Renamed
    bool operator==(const TRenameOutcome &) const = default;
};

struct TRenameFailure {
    std::string FileName;
    std::string Reason;
};

inline constexpr const char *ReasonNotThere = "the file is no longer there";
inline constexpr const char *ReasonExists = "a file with that name already exists";
inline constexpr const char *ReasonTooLong = "the new name is too long";
inline constexpr const char *ReasonNotWritable = "the folder is not writable";
inline constexpr const char *ReasonNotAllowed = "the new name is not allowed";
inline constexpr const char *ReasonRenamedByEarlierRow = "an earlier row has already renamed this file";
inline constexpr const char *ReasonNoSafeRename = "the file system here cannot rename without risk of replacing a file";
inline constexpr const char *ReasonNotAllowedHere = "the new name is not allowed here";

inline constexpr const char *NothingCheckedText =
    "You have not checked any files you would like to rename.\n\nPlease check at least one file and try again.";

// Report lines for failed rows beyond this many are summed up in one "and N more" line.
inline constexpr int MaxListedFailures = 10;

// The system calls a move is made of: 0, or -1 with errno set. Tests swap in ones that fail
// the way a given file system does.
using TRenameCall = int (*)(const char *OldPath, const char *NewPath);
using TCreateCall = int (*)(const char *Path);
int RenameNoReplaceCall(const char *OldPath, const char *NewPath); // renameat2, RENAME_NOREPLACE
int LinkCall(const char *OldPath, const char *NewPath);            // link
int CreateExclusiveCall(const char *Path);                          // open O_CREAT|O_EXCL, close
int PlainRenameCall(const char *OldPath, const char *NewPath);      // rename, which replaces

struct TMoveCalls {
    TRenameCall RenameNoReplace = RenameNoReplaceCall;
    TRenameCall Link = LinkCall;
    TCreateCall CreateExclusive = CreateExclusiveCall;
    TRenameCall Rename = PlainRenameCall;
};

// False for a name that would leave the folder, be cut short at a NUL, or name no file.
bool NewNameAllowed(std::string_view NewName);

// The plain words for an errno value left by a rename; strerror's text for the unforeseen.
std::string RenameFailureReason(int Errno);

// Moves OldPath to NewPath and never replaces a file at NewPath. File systems that refuse the
// no-replace flag get link + unlink instead; those without hard links get the new name
// reserved by an exclusive create, then a plain rename over that reservation.
TRenameOutcome MoveNoReplace(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls = {});

// The two fallbacks above on their own.
TRenameOutcome MoveByLink(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls = {});
TRenameOutcome MoveOverReservation(const std::string &OldPath, const std::string &NewPath,
                                   const TMoveCalls &Calls = {});

// One archive: a name equal to the current one is a success with nothing done.
TRenameOutcome RenameArchive(const std::string &OldPath, const std::string &NewName, const TMoveCalls &Calls = {});

// Every request once, in order, whatever happened to those before; one outcome per request.
std::vector<TRenameOutcome> RenameAll(const std::vector<TRenameRequest> &Requests);

// The confirmation text. Without failures it is exactly
//   "<n> Files have been renamed.\n\nWould you like to clear the selected files from the list?\n"
//   "(eg. remove the checked files from the lists)"
// and each failure adds "\n<file name> was not renamed: <reason>" right after the first sentence
// (at most MaxListedFailures of them, then "\nand <k> more"), before the two line breaks. With
// nothing renamed there is nothing to clear: the text ends after the failures, with no question.
std::string RenameReportText(int RenamedCount, const std::vector<TRenameFailure> &Failures);
