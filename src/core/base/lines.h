// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting text into pieces, lines above all. No Qt, no I/O.
#pragma once

#include <string_view>
#include <vector>

inline bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Appends the pieces of Text between the bytes for which IsBreak holds; CR LF is one break when
// CR is one. A final break does not start another (empty) piece; an empty text gives none.
template <typename TPiece, typename TIsBreak>
void SplitAt(std::string_view Text, std::vector<TPiece> &Out, TIsBreak IsBreak)
{
    size_t Start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (!IsBreak(Text[i]))
            continue;
        Out.emplace_back(Text.substr(Start, i - Start));
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            ++i;
        Start = i + 1;
    }
    if (Start < Text.size())
        Out.emplace_back(Text.substr(Start));
}

// The lines of a text, each without its LF, CR LF or CR.
template <typename TPiece>
void SplitLines(std::string_view Text, std::vector<TPiece> &Out)
{
    SplitAt(Text, Out, IsLineBreak);
}
