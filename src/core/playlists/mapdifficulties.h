// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The difficulties a map offers, as a playlist lists them for the game to show. No Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TMapDifficulty {
    std::string Characteristic; // "Standard", "OneSaber", "Lawless", ...
    std::string Name;           // "Easy" to "ExpertPlus"
    bool operator==(const TMapDifficulty &) const = default;
};

// Each difficulty in the order the description lists it. Older files: every set's
// "_beatmapCharacteristicName" with each of its "_difficultyBeatmaps"' "_difficulty"; version-4
// files (IsVersion4): each of "difficultyBeatmaps"' "characteristic" and "difficulty". One that
// lacks either is passed over, as the game cannot pick it. nullopt when the text is no JSON
// object or a list has the wrong shape.
std::optional<std::vector<TMapDifficulty>> MapDifficulties(std::string_view InfoBytes);

// The same from a song archive or song folder on the disk; nullopt also when its info.dat
// cannot be read.
std::optional<std::vector<TMapDifficulty>> ReadMapDifficulties(const std::string &Path);
