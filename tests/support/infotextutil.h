// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading description texts in tests the way the archive reader does, and writing them on one line.
#pragma once

#include "songinfo.h"
#include "songinfo_print.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Both ways of reading a text must agree; every test that parses checks that too.
inline TSongInfo Parse(std::string_view Bytes)
{
    const TSongInfo FromLines = ParseInfoDat(ReadTextLines(Bytes));
    EXPECT_EQ(ParseInfoText(Bytes), FromLines) << "the text read straight from its bytes differs";
    return FromLines;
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
