// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistsongs.h"

#include "namepattern.h"

#include <map>

TPlaylistSongs GatherPlaylistSongs(const std::vector<TPlaylistSource> &Sources, const TCoverToPng &CoverToPng,
                                   const TPlaylistReaders &Readers)
{
    TPlaylistSongs Result;
    std::map<TMapHash, size_t> KeptBy; // a map's hash: the source kept for it
    for (size_t Position = 0; Position < Sources.size(); ++Position) {
        const TPlaylistSource &Source = Sources[Position];
        const std::optional<TMapHash> Hash = Readers.MapHash(Source.Path);
        if (!Hash) {
            Result.LeftOut.push_back({Position, TLeftOutWhy::NoMapHash});
            continue;
        }
        if (const auto [Kept, New] = KeptBy.emplace(*Hash, Position); !New) {
            Result.LeftOut.push_back({Position, TLeftOutWhy::SameMap, Kept->second});
            continue;
        }
        // A description whose hash could be taken but whose difficulties have an odd shape still
        // names a playable map: the song goes in, only without difficulties to suggest.
        std::vector<TMapDifficulty> Difficulties =
            Readers.Difficulties(Source.Path).value_or(std::vector<TMapDifficulty>{});
        Result.Songs.push_back({*Hash, Source.SongName, Source.LevelAuthorName,
                                MapKeyOf(Source.FileName, Source.SongFolder), std::move(Difficulties)});
        if (!Result.CoverPng && CoverToPng) {
            if (const std::optional<std::string> Bytes = Readers.CoverBytes(Source.Path))
                Result.CoverPng = CoverToPng(*Bytes);
        }
    }
    return Result;
}
