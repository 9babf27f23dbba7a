// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a failed file operation's errno says, in the few kinds the program tells its users
// apart. No Qt.
#pragma once

#include <cstdint>

enum class TFileProblem : uint8_t {
    NotThere,     // the file or a folder on its way is gone
    Exists,       // a file of that name is there
    TooLong,      // the name is longer than the file system takes
    NoPermission, // the user may not do it there
    Other,        // anything else: the system's own words say what
};

TFileProblem FileProblemOf(int Errno);
