// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks the program's own reading is held against; none of them uses the program's code.
#pragma once

#include <optional>
#include <string>

// libzip alone: open the archive, find the top-level "info.dat" (exact name first, then
// ignoring case), read it into memory.
std::optional<std::string> LibzipReadInfo(const std::string &ArchivePath);

// The same plus the scratch-folder dance the program must do, with the program's calls in its
// order: mkdtemp in TempFolder (ends in "/"), read the member, create and write the copy, read
// it back in place, close, unlink, rmdir.
std::optional<std::string> LibzipWithScratchFolder(const std::string &ArchivePath, const std::string &TempFolder);

// The scratch-folder dance alone, on text already in memory, which it replaces by the text as
// read back; false when a step failed.
bool ScratchFolderRoundTrip(std::string &Text, const std::string &TempFolder);

// What the hardware allows: open, read the archive's last page, read the member's bytes in one
// go, inflate them with zlib and check the CRC. No general ZIP support beyond that.
std::optional<std::string> FloorReadInfo(const std::string &ArchivePath);
