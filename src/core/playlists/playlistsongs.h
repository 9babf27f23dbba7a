// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of a list's songs a playlist takes, with what it says of each, and its cover. No Qt.
#pragma once

#include "mapdifficulties.h"
#include "maphash.h"
#include "playlistcover.h"
#include "playlistjson.h"
#include "songcover.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A song of the list, as its row has it.
struct TPlaylistSource {
    std::string Path;     // the archive or song folder on the disk
    std::string FileName; // the name it carries there, for its map key
    bool SongFolder = false;
    std::string SongName; // UTF-8
    std::string LevelAuthorName;
};

enum class TLeftOutWhy : uint8_t {
    NoMapHash, // its map hash cannot be computed, and the game finds a playlist's songs by it
    SameMap,   // the same map as an earlier song of the list
};

struct TLeftOut {
    size_t Source = 0; // its position among the sources
    TLeftOutWhy Why = TLeftOutWhy::NoMapHash;
    size_t SameAs = 0; // SameMap: the position of the song kept
    bool operator==(const TLeftOut &) const = default;
};

// What the songs are read with; tests swap in their own.
struct TPlaylistReaders {
    std::function<std::optional<TMapHash>(const std::string &Path)> MapHash = ComputeMapHash;
    std::function<std::optional<std::vector<TMapDifficulty>>(const std::string &Path)> Difficulties =
        ReadMapDifficulties;
    std::function<std::optional<std::string>(const std::string &Path)> CoverBytes = ReadCoverBytes;
};

struct TPlaylistSongs {
    std::vector<TPlaylistSong> Songs; // the sources kept, in their order
    std::optional<std::string> CoverPng;
    std::vector<TLeftOut> LeftOut; // in the sources' order
};

// Each source with a map hash, each map once (the first source of it kept), with its key and
// difficulties. The cover is the first kept song's cover that CoverToPng turns into a PNG.
TPlaylistSongs GatherPlaylistSongs(const std::vector<TPlaylistSource> &Sources, const TCoverToPng &CoverToPng,
                                   const TPlaylistReaders &Readers = {});
