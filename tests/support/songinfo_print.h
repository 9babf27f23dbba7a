// Lets failures show the four values instead of a byte dump.
#pragma once

#include "songinfo.h"

#include <ostream>

inline void PrintTo(const TSongInfo &Info, std::ostream *Os)
{
    *Os << "{\"" << Info.SongName << "\", \"" << Info.SongAuthor << "\", \"" << Info.LevelAuthor << "\", \""
        << Info.Levels << "\"}";
}
