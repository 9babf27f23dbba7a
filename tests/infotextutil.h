// Reading description texts in tests the way the archive reader does, and writing them on one line.
#pragma once

#include "songinfo.h"

#include <string>
#include <string_view>

inline TSongInfo Parse(std::string_view Bytes)
{
    return ParseInfoDat(ReadTextLines(Bytes));
}

// Drops blanks and line breaks outside strings, as editors that write one line do.
inline std::string Minify(std::string_view Pretty)
{
    std::string Out;
    bool InString = false;
    for (char c : Pretty) {
        if (c == '"')
            InString = !InString;
        if (!InString && (c == ' ' || c == '\n'))
            continue;
        Out += c;
    }
    return Out;
}
