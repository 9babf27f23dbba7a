// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The values a song row holds, once each: where info.dat gives it, which field of a name pattern
// it fills and what the terminal's JSON calls it. A new field is a new entry here.
#pragma once

#include "namepattern.h"
#include "songinfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum class TSongField : uint8_t { SongName, SongAuthor, LevelAuthor, Levels };

struct TSongFieldInfo {
    TSongField Field;
    std::string TSongInfo::*Member; // read from info.dat
    TNameField NameField;           // what the pattern calls it: {song}, {author}, {mapper}, {levels}
    const char *JsonKey;            // in --print --json
};

// In TSongField's order, so that a field's entry is SongFields[size_t(Field)].
inline constexpr std::array<TSongFieldInfo, 4> SongFields{{
    {TSongField::SongName, &TSongInfo::SongName, TNameField::Song, "songName"},
    {TSongField::SongAuthor, &TSongInfo::SongAuthor, TNameField::Author, "songAuthor"},
    {TSongField::LevelAuthor, &TSongInfo::LevelAuthor, TNameField::Mapper, "levelAuthor"},
    {TSongField::Levels, &TSongInfo::Levels, TNameField::Levels, "levels"},
}};
inline constexpr size_t SongFieldCount = SongFields.size();

constexpr const TSongFieldInfo &SongFieldInfo(TSongField Field)
{
    return SongFields[static_cast<size_t>(Field)];
}

// A row's values by field.
using TSongValues = std::array<std::string, SongFieldCount>;
