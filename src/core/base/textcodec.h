// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where text changes encoding: UTF-8 out, UTF-16 (little or big endian) in. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-16's surrogates: a high one followed by a low one stands for one code point above U+FFFF.
constexpr bool IsHighSurrogate(uint32_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(uint32_t Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}
constexpr uint32_t FromSurrogates(uint32_t High, uint32_t Low)
{
    return 0x10000 + ((High - 0xD800) << 10) + (Low - 0xDC00);
}

// One code point as UTF-8.
void AppendUtf8(std::string &Out, uint32_t CodePoint);

// UTF-16 code units as UTF-8. An unpaired surrogate, or an odd byte left at the end, becomes
// U+FFFD rather than vanishing. With StopAtNul the text ends before the first NUL unit.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian, bool StopAtNul = false);

// A text file's bytes as UTF-8, without its byte-order mark: a UTF-8 mark is dropped, UTF-16 is
// decoded into Storage; bytes without a mark are taken as they are, where they lie.
std::string_view TextWithoutBom(std::string_view Bytes, std::string &Storage);

// The four hex digits at Text[At, At + 4), or false.
bool Hex4(std::string_view Text, size_t At, uint32_t &Value);
