// What the disk says of a proposed name: how long a name its folder takes, and whether another
// file already has it. No Qt.
#pragma once

#include "fileidentity.h"
#include "newname.h"
#include "paths.h"

#include <optional>
#include <string>
#include <string_view>

// The longest file name, in bytes, that Folder takes (pathconf's _PC_NAME_MAX), or
// MaxFileNameBytes when the system does not say.
size_t FolderNameMax(const std::string &Folder);

// Whether Folder/Name already exists (a dangling link counts: it blocks the rename too), unless
// it is the row's own archive: its dropped name OwnName, or the file Own as the drop saw it once
// that file no longer carries OwnName (renamed). Without Own only the name tells.
bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName,
                     const std::optional<TFileIdentity> &Own = std::nullopt);
