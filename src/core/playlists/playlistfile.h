// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist file put in place whole or not at all. No Qt; paths are the file system's bytes.
#pragma once

#include "renamer.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class TPlaylistWriteProblem : uint8_t {
    None,
    Exists,       // a file of that name is there, and it was not to be replaced
    CannotCreate, // no new file can be made in the folder: Errno says why
    CannotWrite,  // the new file could not be written out to the disk: Errno says why
    CannotPlace,  // the new file could not take the name: Errno says why
};

struct TPlaylistWriteOutcome {
    TPlaylistWriteProblem Problem = TPlaylistWriteProblem::None;
    int Errno = 0;
    bool operator==(const TPlaylistWriteOutcome &) const = default;
};

// Writes Bytes to a new file beside Path, flushes it to the disk, then gives it Path's name:
// replacing a file there only with Replace, and never replacing a folder. On any failure a file
// that had the name keeps it with its old bytes, and the new file is gone. Calls are the moves'
// system calls (renamer.h), for tests to fail.
TPlaylistWriteOutcome WritePlaylistFile(const std::string &Path, std::string_view Bytes, bool Replace,
                                        const TMoveCalls &Calls = {});
