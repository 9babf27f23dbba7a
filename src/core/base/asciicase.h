// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ASCII letter case, the one fold of the program: A-Z count as a-z, and every other byte or code
// unit (accented letters and UTF-8's multi-byte characters among them) only as itself. Names in
// archives, file extensions and system texts are matched so. No Qt, no I/O.
#pragma once

#include <string>
#include <string_view>

template <typename TChar>
constexpr TChar FoldAscii(TChar c)
{
    return c >= TChar('A') && c <= TChar('Z') ? static_cast<TChar>(c - TChar('A') + TChar('a')) : c;
}

template <typename TChar>
constexpr TChar UpperAscii(TChar c)
{
    return c >= TChar('a') && c <= TChar('z') ? static_cast<TChar>(c - TChar('a') + TChar('A')) : c;
}

// The text with FoldAscii, or UpperAscii, applied to each byte; the length never changes.
std::string FoldedAscii(std::string_view Text);
std::string UpperAsciiText(std::string_view Text);

// Whether two texts are equal once folded.
bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B);
bool EqualsIgnoringAsciiCase(std::u16string_view A, std::u16string_view B);
