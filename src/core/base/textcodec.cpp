// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcodec.h"

void AppendUtf8(std::string &Out, uint32_t Cp)
{
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian, bool StopAtNul)
{
    std::string Out;
    Out.reserve(Bytes.size());
    const auto Unit = [&](size_t i) -> uint32_t {
        const auto a = static_cast<unsigned char>(Bytes[i]);
        const auto b = static_cast<unsigned char>(Bytes[i + 1]);
        return BigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < Bytes.size(); i += 2) {
        uint32_t u = Unit(i);
        if (u == 0 && StopAtNul)
            return Out;
        if (IsHighSurrogate(u) && i + 3 < Bytes.size()) {
            const uint32_t Low = Unit(i + 2);
            if (IsLowSurrogate(Low)) {
                AppendUtf8(Out, FromSurrogates(u, Low));
                i += 2;
                continue;
            }
        }
        if (IsHighSurrogate(u) || IsLowSurrogate(u))
            u = 0xFFFD;
        AppendUtf8(Out, u);
    }
    if (i < Bytes.size())
        AppendUtf8(Out, 0xFFFD);
    return Out;
}

std::string_view TextWithoutBom(std::string_view Bytes, std::string &Storage)
{
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        return Bytes.substr(3);
    if (Bytes.starts_with("\xFF\xFE"))
        return Storage = Utf16ToUtf8(Bytes.substr(2), false);
    if (Bytes.starts_with("\xFE\xFF"))
        return Storage = Utf16ToUtf8(Bytes.substr(2), true);
    return Bytes;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool Hex4(std::string_view Text, size_t At, uint32_t &Value)
{
    if (At > Text.size() || Text.size() - At < 4)
        return false;
    Value = 0;
    for (size_t i = At; i < At + 4; ++i) {
        const int Digit = HexValue(Text[i]);
        if (Digit < 0)
            return false;
        Value = Value << 4 | static_cast<uint32_t>(Digit);
    }
    return true;
}
