// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the song description text. No Qt, no I/O.
#pragma once

#include "newname.h" // the name these values propose
#include "songproblems.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TSongInfo {
    // The four values, the problems left to be found (a reader sets them).
    TSongInfo(std::string SongName = {}, std::string SongAuthor = {}, std::string LevelAuthor = {},
              std::string Levels = {})
        : SongName(std::move(SongName)), SongAuthor(std::move(SongAuthor)), LevelAuthor(std::move(LevelAuthor)),
          Levels(std::move(Levels))
    {
    }
    std::string SongName;
    std::string SongAuthor;
    std::string LevelAuthor;
    std::string Levels;     // difficulty names in order of first appearance, each once, joined by ","
    TSongProblems Problems; // what keeps the map out of the game, as the reader found it
    bool operator==(const TSongInfo &) const = default;
};

// Whether a description is in the current format, version 4, by its top-level "version" (the
// last one, when repeated; "" when it is absent or no string): a value that starts with "4".
// A top-level "_version" marks the older formats, and where both stand, "version" decides, as
// the game's song loader reads them. Keys below the top (editors keep a "_version" of their
// own in "customData") never decide.
bool IsVersion4(std::string_view TopLevelVersion);

// The text as lines: a UTF-8 or UTF-16 (LE/BE) byte-order mark selects the encoding and is
// dropped (UTF-16 comes out as UTF-8); without one the bytes stay as they are. Lines end at
// LF, CR LF or CR.
std::vector<std::string> ReadTextLines(std::string_view Bytes);

// Pieces between line breaks, commas and opening braces, in order, untrimmed.
std::vector<std::string> CutInfoLines(const std::vector<std::string> &Lines);

// The four values picked out of the description file's lines. Text that is JSON is read as JSON:
// the keys below count as keys of its objects at any depth, and a value is the whole string that
// follows the key, its escapes decoded (DecodeJsonString). Any other text is read by pieces
// (CutInfoLines): in a piece that holds a key, the value is what stands between its third and
// fourth double quote. Either way a key found again replaces the value; a difficulty adds its
// name unless it is listed already. A file of format version 4 (IsVersion4; text that is no
// JSON: its first "version" key anywhere starts with "4" and no "_version" key stands anywhere)
// is also read by its own keys: "title", "author", "difficulty", and "mappers", whose first name per difficulty
// goes into LevelAuthor, each name once, joined by ", ".
TSongInfo ParseInfoDat(const std::vector<std::string> &Lines);

// The same values straight from the file's bytes: ParseInfoDat(ReadTextLines(Bytes)) without a
// string per line.
TSongInfo ParseInfoText(std::string_view Bytes);

// ParseInfoText's values and the song's problems (FindSongProblems), from one pass over the text.
TSongInfo ReadSongInfo(std::string_view Bytes, const TSongFileLook &Look);
