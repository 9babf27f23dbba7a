// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a song's cover: decoding must not crash or leak, must stay within its allocation
// limit, and what it gives must fit the square asked for.
#include "coverimage.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 1)
        return 0;
    // The first byte picks the side: a row's height, or a tooltip's.
    const int Side = Data[0] % 2 ? 256 : 8 + Data[0] % 64;
    const std::string Bytes(reinterpret_cast<const char *>(Data + 1), Size - 1);
    const QImage Image = DecodeCover(Bytes, Side);
    if (!Image.isNull())
        FUZZ_CHECK(Image.width() <= Side && Image.height() <= Side && Image.width() > 0 && Image.height() > 0);
    return 0;
}
