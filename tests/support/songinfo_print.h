// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lets failures show the four values instead of a byte dump.
#pragma once

#include "songinfo.h"

#include <ostream>

inline void PrintTo(const TSongInfo &Info, std::ostream *Os)
{
    *Os << "{\"" << Info.SongName << "\", \"" << Info.SongAuthor << "\", \"" << Info.LevelAuthor << "\", \""
        << Info.Levels << "\"}";
}
