// What the disk says of a proposed name: how long a name its folder takes, and whether another
// file already has it. No Qt.
#pragma once

#include "fileidentity.h"
#include "newname.h"
#include "paths.h"

#include <optional>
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

private:
    std::vector<size_t> Hashes_; // sorted
};

// Whether Folder/Name already exists (a dangling link counts: it blocks the rename too), unless
// it is the row's own archive: its dropped name OwnName, or the file Own as the drop saw it once
// that file no longer carries OwnName (renamed). Without Own only the name tells.
// With Listed, the folder's names read before: a name it does not hold is free without asking
// the disk again.
bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName,
                     const std::optional<TFileIdentity> &Own = std::nullopt, const TFolderListing *Listed = nullptr);
