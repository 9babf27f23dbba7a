// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist's cover picture: made from a song's cover by whoever can decode images, or taken
// as it is where nothing may decode. No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The game shows a playlist's cover small; a larger one only makes the file heavy.
inline constexpr uint32_t MaxPlaylistCoverSide = 512;

// A song cover's bytes (ReadCoverBytes, songcover.h) turned into a PNG of at most
// MaxPlaylistCoverSide pixels a side, or nullopt when it makes none: the window scales with its
// toolkit, the terminal takes PngCoverAsItIs.
using TCoverToPng = std::function<std::optional<std::string>(std::string_view CoverBytes)>;

// The bytes themselves when they start as a PNG whose header gives both sides as 1 to
// MaxPlaylistCoverSide pixels; nothing is decoded, so a damaged picture further on passes.
std::optional<std::string> PngCoverAsItIs(std::string_view CoverBytes);
