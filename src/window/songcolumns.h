// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song list's columns, once each: header, widths and the song field a column shows. A new
// field is an entry here beside its entry in the core's field table, and a box with its Tag in
// the window's layout.
#pragma once

#include "songfields.h"

#include <QtCore/qnamespace.h>
#include <QtGlobal>

#include <array>
#include <optional>

// By position; an edit box's Tag is its column less one.
enum TSongColumn : int {
    colFilename = 0,
    colNewFilename = 1,
    colSongName = 2,
    colSongAuthor = 3,
    colLevelAuthor = 4,
    colLevels = 5,
};

struct TSongColumnInfo {
    TSongColumn Column;
    const char *Header; // translated in the window's context
    int Width;
    int MinimumWidth;
    std::optional<TSongField> Field; // none: the file's own name, or the proposed one
};

inline constexpr std::array<TSongColumnInfo, 6> SongColumns{{
    {colFilename, QT_TRANSLATE_NOOP("TTendrixForm", "Filename"), 200, 50, std::nullopt},
    {colNewFilename, QT_TRANSLATE_NOOP("TTendrixForm", "New Filename"), 200, 50, std::nullopt},
    {colSongName, QT_TRANSLATE_NOOP("TTendrixForm", "SongName"), 200, 50, TSongField::SongName},
    {colSongAuthor, QT_TRANSLATE_NOOP("TTendrixForm", "SongAuthor"), 150, 50, TSongField::SongAuthor},
    {colLevelAuthor, QT_TRANSLATE_NOOP("TTendrixForm", "LevelAuthor"), 100, 50, TSongField::LevelAuthor},
    {colLevels, QT_TRANSLATE_NOOP("TTendrixForm", "Levels"), 150, 50, TSongField::Levels},
}};
inline constexpr int SongColumnCount = static_cast<int>(SongColumns.size());

// The archive's full path as dropped rides on the Filename cell under this role: a hidden
// column would still be offered to screen readers as a column of its own. Decoded for the eye
// only; the rows keep the file system's bytes.
inline constexpr int FullFilenameRole = Qt::UserRole;
// The row's id (TSongRowId as qulonglong), on every cell: what covers and undo know it by.
inline constexpr int RowIdRole = Qt::UserRole + 1;
// Whether something keeps the row's song out of the game (bool), on the Filename cell: the
// cover's badge.
inline constexpr int HasProblemsRole = Qt::UserRole + 2;
