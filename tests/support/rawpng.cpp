// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rawpng.h"

#include "rawzip.h"

#include <zlib.h>

namespace {

std::string Be32(uint32_t Value)
{
    return {static_cast<char>(Value >> 24), static_cast<char>(Value >> 16), static_cast<char>(Value >> 8),
            static_cast<char>(Value)};
}

std::string Chunk(const std::string &Kind, const std::string &Data)
{
    const std::string Body = Kind + Data;
    const uLong Crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(Body.data()), static_cast<uInt>(Body.size()));
    return Be32(static_cast<uint32_t>(Data.size())) + Body + Be32(static_cast<uint32_t>(Crc));
}

// The zlib stream PNG keeps its pixels in: a header, raw deflate, Adler-32.
std::string ZlibStream(const std::string &Data)
{
    const uLong Adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(Data.data()), static_cast<uInt>(Data.size()));
    return std::string("\x78\x9C", 2) + RawDeflate(Data) + Be32(static_cast<uint32_t>(Adler));
}

} // namespace

std::string RawPng(uint32_t Width, uint32_t Height, bool WithPixels)
{
    // 8 bits a channel, RGB, no interlacing.
    const std::string Header = Be32(Width) + Be32(Height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string Pixels;
    if (WithPixels) {
        for (uint32_t Y = 0; Y < Height; ++Y) {
            Pixels += '\0'; // no filter
            for (uint32_t X = 0; X < Width; ++X)
                Pixels += {static_cast<char>(X * 255 / Width), static_cast<char>(Y * 255 / Height), '\x80'};
        }
    } else {
        Pixels.assign(4096, '\0');
    }
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", Header) + Chunk("IDAT", ZlibStream(Pixels)) + Chunk("IEND", "");
}
