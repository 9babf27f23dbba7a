// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a map downloaded twice from two maps that share a name: the map hash that map sites
// and mod managers identify a map by. No Qt.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SHA-1 as the game computes it: over info.dat's text as UTF-8 without a byte-order mark, then
// over the bytes of each file it names that is there, in the order named.
using TMapHash = std::array<unsigned char, 20>;

// The members whose bytes follow info.dat's into the map hash, in that order. Older files: each
// difficulty's "_beatmapFilename", set by set. Version-4 files: the audio's "audioDataFilename",
// then each difficulty's "beatmapDataFilename" and "lightshowDataFilename". A name missing or
// empty is passed over; a name listed twice is hashed twice, as the game does. nullopt when the
// text is no JSON object, or a list or a name has the wrong shape: such a map cannot be told by
// its hash.
std::optional<std::vector<std::string>> MapHashMembers(std::string_view InfoBytes);

// The map hash of a song archive or song folder as it lies on the disk. Named files it lacks are
// passed over; nullopt when info.dat is missing or damaged, a named file is damaged, or a name
// reaches below its top level.
std::optional<TMapHash> ComputeMapHash(const std::string &ArchivePath);

// Forty lowercase hex digits, as map sites write it.
std::string MapHashText(const TMapHash &Hash);
