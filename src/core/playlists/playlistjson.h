// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist as the game's playlist mods read it: the JSON of a .bplist file. No Qt, no I/O.
#pragma once

#include "mapdifficulties.h"
#include "maphash.h"

#include <optional>
#include <string>
#include <vector>

struct TPlaylistSong {
    TMapHash Hash;
    std::string SongName;        // UTF-8
    std::string LevelAuthorName; // UTF-8
    std::string Key;             // the map site's key; empty: none
    std::vector<TMapDifficulty> Difficulties;
};

struct TPlaylist {
    std::string Title; // UTF-8, as are the author and the description
    std::string Author;
    std::string Description;
    std::optional<std::string> CoverPng; // a PNG's bytes
    std::vector<TPlaylistSong> Songs;    // in the playlist's order, each map once
};

// Forty upper-case hex digits, as the game's level ids carry the map hash.
std::string PlaylistHashText(const TMapHash &Hash);

// The file's bytes: UTF-8 without a byte-order mark. "image" only with a cover, "key" only for a
// song that has one; each song's "levelid" is "custom_level_" and its hash.
std::string PlaylistJson(const TPlaylist &Playlist);
