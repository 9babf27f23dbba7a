// Reading the song description text and composing a proposed file name. No Qt, no I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TSongInfo {
    std::string SongName;
    std::string SongAuthor;
    std::string LevelAuthor;
    std::string Levels; // difficulty names in file order, joined by ","
    bool operator==(const TSongInfo &) const = default;
};

// The text as lines: a UTF-8 or UTF-16 (LE/BE) byte-order mark selects the encoding and is
// dropped (UTF-16 comes out as UTF-8); without one the bytes stay as they are. Lines end at
// LF, CR LF or CR.
std::vector<std::string> ReadTextLines(std::string_view Bytes);

// Pieces between line breaks, commas and opening braces, in order, untrimmed.
std::vector<std::string> CutInfoLines(const std::vector<std::string> &Lines);

// The four values picked out of the description file's lines. A file of format version 4
// (a "version" key whose value starts with "4", and no "_version" key) is also read by its
// own keys: "title", "author", "difficulty", and "mappers", whose first name per difficulty
// goes into LevelAuthor, each name once, joined by ", ".
TSongInfo ParseInfoDat(const std::vector<std::string> &Lines);

// The same values straight from the file's bytes: ParseInfoDat(ReadTextLines(Bytes)) without a
// string per line.
TSongInfo ParseInfoText(std::string_view Bytes);

// "SongAuthor - SongName (Levels).ext" from a row's cells; Caption gives the extension.
std::string ComposeNewFilename(std::string_view SongAuthor, std::string_view SongName, std::string_view Levels,
                               std::string_view Caption);

// The extension of a file name, dot included; empty without a dot or when the only dot leads.
std::string_view FileExtension(std::string_view Caption);
