// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lets failures show the four values and the problems instead of a byte dump.
#pragma once

#include "songinfo.h"

#include <optional>
#include <ostream>

inline void PrintTo(const TSongInfo &Info, std::ostream *Os)
{
    *Os << "{\"" << Info.SongName << "\", \"" << Info.SongAuthor << "\", \"" << Info.LevelAuthor << "\", \""
        << Info.Levels << "\"";
    for (const TSongProblemNote &Problem : Info.Problems)
        *Os << ", " << SongProblemCode(Problem.Code) << " \"" << Problem.Subject << "\"";
    *Os << "}";
}

// The four values alone, for tests of the values that do not care what the song's files lack.
inline std::optional<TSongInfo> ValuesOnly(std::optional<TSongInfo> Info)
{
    if (Info)
        Info->Problems.clear();
    return Info;
}
