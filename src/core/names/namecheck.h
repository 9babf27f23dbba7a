// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk says of a proposed name: how long a name its folder takes, and whether another
// file already has it. No Qt.
#pragma once

#include "fileidentity.h"
#include "newname.h"
#include "paths.h"

#include <optional>
#include <sys/types.h>
#include <time.h>
#include <string>
#include <string_view>
#include <vector>

// The longest file name, in bytes, that Folder takes (pathconf's _PC_NAME_MAX), or
// MaxFileNameBytes when the system does not say.
size_t FolderNameMax(const std::string &Folder);

// Every name in a folder, read once, for checking many names against it: one listing costs
// less than a look-up per name.
class TFolderListing {
public:
    // Nothing when the folder cannot be listed, or not to its end.
    static std::optional<TFolderListing> Read(const std::string &Folder);
    // False only for a name the folder did not hold; true may be a look-alike, for the disk to tell.
    bool MayHold(std::string_view Name) const;
    // Whether the folder surely holds the same names as when it was read, so that it need not be
    // read again: false on a file system whose folder times cannot be trusted to tell, and for a
    // folder changed just before it was read, which a change just after could leave looking alike.
    bool Current(const std::string &Folder) const;

private:
    struct TStamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        timespec Modified{}, Changed{};
    };
    static std::optional<TStamp> StampOf(const std::string &Folder);
    std::vector<size_t> Slots_; // the names' hashes, open-addressed; 0 for none
    size_t Mask_ = 0;
    std::optional<TStamp> Stamp_; // none: never current
};

// Whether Folder/Name already exists (a dangling link counts: it blocks the rename too), unless
// it is the row's own archive: its dropped name OwnName, or the file Own as the drop saw it once
// that file no longer carries OwnName (renamed). Without Own only the name tells.
// With Listed, the folder's names read before: a name it does not hold is free without asking
// the disk again.
bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName,
                     const std::optional<TFileIdentity> &Own = std::nullopt, const TFolderListing *Listed = nullptr);
