// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a member of a song archive may be unpacked into the song's folder, and where. No Qt, no
// I/O: the fuzz target and the installer share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TMemberVerdict : uint8_t {
    Keep,     // unpacked at Parts
    LeaveOut, // Mac OS's companions (__MACOSX/, ._*, .DS_Store): not part of the song
    Unsafe,   // could land outside the song's folder, or is no file or folder: the song is refused
};

struct TMemberPlace {
    std::vector<std::string> Parts; // the path inside the song's folder, one name a part
    bool Folder = false;
};

// Name as the archive stores it, its bytes; UnixMode the mode from the external attributes when
// the archive was made on a Unix. "\" counts as a separator, as Windows' tools write it. An
// absolute name, a drive letter, a ".." part, a link, a device, a pipe or a socket is Unsafe.
TMemberVerdict CheckMember(std::string_view Name, std::optional<uint32_t> UnixMode, TMemberPlace &Place);
