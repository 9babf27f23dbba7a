// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash as freedesktop.org's trash specification lays it out, so that a file
// manager shows and restores what the program put there; an undo takes it back out. Nothing is
// ever deleted: where no trash fits, a file stays where it is. No Qt; paths are bytes.
//
// Not QFile::moveToTrash: it names files by QString, which cannot hold a name that is not UTF-8;
// it moves a folder on a FAT drive with a plain rename, which the FAT driver can botch; and it
// writes the trash record without checking that it was written.
#pragma once

#include "treeidentity.h"

#include <cstdint>
#include <optional>
#include <string>

struct TTrashedFile {
    std::string Path;     // where it was, absolute
    std::string InTrash;  // TRASH/files/NAME
    std::string InfoFile; // TRASH/info/NAME.trashinfo
    TTreeIdentity Tree;   // as it lay in the trash once moved there
};

enum class TTrashCode : uint8_t {
    Trashed,
    NotThere,
    NoTrash,    // its drive has no trash of the user's that a file manager would show
    NoSafeMove, // its drive cannot move a folder without risk to it (FAT): it stays
    Failed,     // Errno says why
};

struct TTrashOutcome {
    TTrashCode Code = TTrashCode::Failed;
    std::optional<TTrashedFile> Trashed;
    int Errno = 0;
};

// Moves the file or folder Path into the trash of its drive: the home trash
// ($XDG_DATA_HOME/Trash) when it is on the same drive, else the drive's own ($topdir/.Trash/$uid
// or $topdir/.Trash-$uid), which must be the user's alone. Made when missing.
TTrashOutcome MoveToTrash(const std::string &Path);

enum class TRestoreCode : uint8_t {
    Restored,
    NotInTrash,     // it left the trash since (emptied, or restored another way)
    ChangedInTrash, // something in it changed since it went there
    PathTaken,      // something else has its old path now
    FolderGone,     // the folder it lay in is gone
    Failed,         // Errno says why
};

struct TRestoreOutcome {
    TRestoreCode Code = TRestoreCode::Failed;
    int Errno = 0;
    bool InfoLeft = false; // restored, but its trash record could not be removed
};

// Moves File back to its old path when that is free and it is as it went into the trash, and
// removes its trash record; otherwise it stays in the trash. Never replaces anything.
TRestoreOutcome RestoreFromTrash(const TTrashedFile &File);
