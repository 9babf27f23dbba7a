// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistcover.h"

namespace {

constexpr std::string_view PngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t BigEndian32(std::string_view Bytes, size_t At)
{
    uint32_t Value = 0;
    for (size_t i = 0; i < 4; ++i)
        Value = Value << 8 | static_cast<unsigned char>(Bytes[At + i]);
    return Value;
}

bool SideFits(uint32_t Side)
{
    return Side >= 1 && Side <= MaxPlaylistCoverSide;
}

} // namespace

std::optional<std::string> PngCoverAsItIs(std::string_view CoverBytes)
{
    // The signature, then the first chunk, which must be a 13-byte IHDR: its length, its type,
    // the width and the height.
    constexpr size_t Length = 8, Type = 12, Width = 16, Height = 20, HeaderEnd = 24;
    if (CoverBytes.size() < HeaderEnd || !CoverBytes.starts_with(PngSignature) ||
        BigEndian32(CoverBytes, Length) != 13 || CoverBytes.substr(Type, 4) != "IHDR")
        return std::nullopt;
    if (!SideFits(BigEndian32(CoverBytes, Width)) || !SideFits(BigEndian32(CoverBytes, Height)))
        return std::nullopt;
    return std::string(CoverBytes);
}
