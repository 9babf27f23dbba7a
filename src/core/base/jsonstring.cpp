// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonstring.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence at the start of Text, or 0.
size_t Utf8SequenceAt(std::string_view Text)
{
    const auto Byte = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    const unsigned char Lead = Byte(0);
    size_t Length = 0;
    uint32_t Min = 0, Cp = 0;
    if (Lead < 0x80)
        return 1;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2, Min = 0x80, Cp = Lead & 0x1F;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3, Min = 0x800, Cp = Lead & 0x0F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4, Min = 0x10000, Cp = Lead & 0x07;
    } else {
        return 0;
    }
    if (Text.size() < Length)
        return 0;
    for (size_t i = 1; i < Length; ++i) {
        if ((Byte(i) & 0xC0) != 0x80)
            return 0;
        Cp = Cp << 6 | (Byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no valid UTF-8.
    if (Cp < Min || (Cp >= 0xD800 && Cp <= 0xDFFF) || Cp > 0x10FFFF)
        return 0;
    return Length;
}

void AppendEscape(std::string &Out, unsigned Unit)
{
    static constexpr char Digits[] = "0123456789abcdef";
    Out += "\\u";
    for (int Shift = 12; Shift >= 0; Shift -= 4)
        Out += Digits[(Unit >> Shift) & 0xF];
}

} // namespace

void AppendJsonString(std::string &Out, std::string_view Bytes)
{
    Out += '"';
    while (!Bytes.empty()) {
        const auto Lead = static_cast<unsigned char>(Bytes.front());
        const size_t Length = Utf8SequenceAt(Bytes);
        if (Length == 0) {
            AppendEscape(Out, 0xDC00 | Lead);
            Bytes.remove_prefix(1);
            continue;
        }
        if (Lead == '"' || Lead == '\\') {
            Out += '\\';
            Out += static_cast<char>(Lead);
        } else if (Lead == '\n') {
            Out += "\\n";
        } else if (Lead == '\t') {
            Out += "\\t";
        } else if (Lead < 0x20) {
            AppendEscape(Out, Lead);
        } else {
            Out.append(Bytes.substr(0, Length));
        }
        Bytes.remove_prefix(Length);
    }
    Out += '"';
}
