// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A song's cover bytes made into a small picture, with bounds a hostile file cannot pass. Safe on
// any thread: it touches no widget.
#pragma once

#include <QImage>

#include <string>

// Larger than any real cover on a side; a header that claims more is refused before decoding.
inline constexpr int MaxCoverSide = 8192;
// What one decode may allocate (MiB): a 2,896-pixel square in full colour, well above real
// covers, while a bomb's claim is refused by Qt before it allocates.
inline constexpr int CoverAllocationLimitMiB = 32;

// The picture in Bytes scaled to fit a Side-pixel square, keeping its proportions; a null image
// when the bytes are no image Qt can read, too large, or damaged. JPEG decodes at a fraction of
// its size when asked for a smaller one, so a big cover costs little more than a small one.
QImage DecodeCover(const std::string &Bytes, int Side);
