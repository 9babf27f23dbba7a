// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The cover a song's description names, read with a bound from its archive or song folder.
// No Qt: the window decodes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Real covers are JPEG or PNG files of 256 to 1,024 pixels: well below this. A member or file
// larger than this, stored or unpacked, is no cover.
inline constexpr uint64_t MaxCoverBytes = 4u * 1024u * 1024u;

// The cover's file name: "_coverImageFilename" in the older formats, "coverImageFilename" in
// version 4, wherever it stands (the last one found counts); empty when there is none.
std::string CoverFileName(std::string_view InfoBytes);

// The cover's bytes: the description read again, then the file it names at the top level, found
// exactly, else ignoring ASCII case. nullopt when it names none, the file is missing, below the
// top level, damaged, empty or larger than MaxCoverBytes. Whether the bytes are an image is the
// decoder's to say.
std::optional<std::string> ReadCoverBytes(const std::string &Path);
