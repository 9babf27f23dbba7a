// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files written byte by byte, so that tests can claim sizes no image library would write.
#pragma once

#include <cstdint>
#include <string>

// An RGB PNG of Width x Height. With pixels (keep it small) it is a whole image, a gradient;
// without, its header claims the size over a few kilobytes of pixel data: what a decompression
// bomb's header looks like to a reader that trusts it.
std::string RawPng(uint32_t Width, uint32_t Height, bool WithPixels);
