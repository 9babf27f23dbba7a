// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming song archives and song folders inside their own folder without ever replacing a file. No Qt; names and
// paths are bytes as the file system takes them.
#pragma once

#include "fileidentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TRenameRequest {
    std::string OldPath; // the archive's full path as dropped
    std::string NewName; // the proposed file name, without a folder
};

// Why an archive was not renamed; the window puts it into words.
enum class TRenameProblem : uint8_t {
    None,
    NotThere,            // the file is no longer there
    Exists,              // a file with that name already exists
    TooLong,             // the new name is too long
    NotWritable,         // the folder is not writable
    NotAllowed,          // the new name would leave the folder, is cut at a NUL, or names no file
    RenamedByEarlierRow, // an earlier row of the same pass has renamed this file already
    NoSafeRename,        // the file system cannot rename without risk of replacing a file
    NoSafeFolderRename,  // the file system cannot rename a song folder without risk to it
    NotAllowedHere,      // the file system cannot hold the new name
    ReplacedSince,       // undo: the file under the new name is not the one the pass renamed
    System,              // anything else: Errno says what
};

// What a move that could not be finished left behind besides the archive under its old name.
enum class TRenameLeftover : uint8_t {
    Nothing,
    AlsoNewName,  // the archive also carries the new name (a second link that could not go)
    EmptyNewFile, // an empty file of the new name (the reservation that could not go)
};

struct TRenameOutcome {
    bool Renamed = false; // the archive now carries its new name
    TRenameProblem Problem = TRenameProblem::None;
    int Errno = 0; // for System
    TRenameLeftover Leftover = TRenameLeftover::Nothing;
    bool operator==(const TRenameOutcome &) const = default;
};

// One archive a pass gave a new name, as far as undoing it goes: the file under NewPath that the
// rename moved. It is known by its device and inode, and by the time its contents were last
// written: a freed inode number goes straight to the next new file, which would pass for it.
struct TRenameStep {
    std::string OldPath;
    std::string NewPath;
    TFileIdentity Moved;
};

// The system calls a move is made of: 0, or -1 with errno set. Tests swap in ones that fail
// the way a given file system does.
using TRenameCall = int (*)(const char *OldPath, const char *NewPath);
using TCreateCall = int (*)(const char *Path);
int RenameNoReplaceCall(const char *OldPath, const char *NewPath); // renameat2, RENAME_NOREPLACE
int LinkCall(const char *OldPath, const char *NewPath);            // link
int CreateExclusiveCall(const char *Path);                         // open O_CREAT|O_EXCL, close
int PlainRenameCall(const char *OldPath, const char *NewPath);     // rename, which replaces

struct TMoveCalls {
    TRenameCall RenameNoReplace = RenameNoReplaceCall;
    TRenameCall Link = LinkCall;
    TCreateCall CreateExclusive = CreateExclusiveCall;
    TRenameCall Rename = PlainRenameCall;
};

// Moves OldPath to NewPath and never replaces a file at NewPath. File systems that refuse the
// no-replace flag get link + unlink instead; those without hard links get the new name
// reserved by an exclusive create, then a plain rename over that reservation. A folder is moved
// by the no-replace rename only.
TRenameOutcome MoveNoReplace(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls = {});

// The first fallback above on its own, with the second behind it.
TRenameOutcome MoveByLink(const std::string &OldPath, const std::string &NewPath, const TMoveCalls &Calls = {});

// One archive: a name equal to the current one is a success with nothing done.
TRenameOutcome RenameArchive(const std::string &OldPath, const std::string &NewName, const TMoveCalls &Calls = {});

// Every request once, in order, whatever happened to those before; one outcome per request.
// Steps (if given) gets, in the same order, each archive that now carries another name.
std::vector<TRenameOutcome> RenameAll(const std::vector<TRenameRequest> &Requests,
                                      std::vector<std::optional<TRenameStep>> *Steps = nullptr);

// Gives the archives of a pass their old names back, the last step first, so that a chain of
// names within the pass (one row's new name another's old one) comes back right. A step whose
// file under the new name is not the file the pass moved is left alone (ReplacedSince), and a
// file is never replaced: an old name taken since is a failure. One outcome per step, in the
// steps' order; Renamed means the old name is back.
std::vector<TRenameOutcome> UndoRenames(const std::vector<TRenameStep> &Steps, const TMoveCalls &Calls = {});
