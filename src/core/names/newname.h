// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The proposed file name of a song archive, composed from its row's values. No Qt, no I/O.
#pragma once

#include "namepattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The longest file name, in bytes, on the usual Linux file systems; folders may allow other
// lengths (see FolderNameMax in namecheck.h).
inline constexpr size_t MaxFileNameBytes = 255;

// The name Pattern makes of a row's values, with the extension of Caption (a file's name; a
// folder's has none: WithExtension false), as a name that works as a file or folder name on
// Linux, Windows and the Quest alike: each value is taken through NameSafeValue; the pattern's
// rules for empty fields apply (TNamePattern::Render); the stem (all before the extension) never
// ends in a space or a dot; the extension is Caption's own, less the characters NameSafeValue
// leaves out and any trailing dots or spaces. A name longer than MaxBytes has its song name cut
// at a character boundary and ended in "…", then, if that is not enough, the song author, then
// the mapper. The difficulties, the key and the extension are never cut, so a long enough Levels
// or extension still gives a name longer than MaxBytes. With neither a song name nor a song
// author (HasNameValues) there is nothing to name the archive by: it keeps Caption, its own name.
std::string ComposeNewFilename(const TNamePattern &Pattern, const TNameValues &Values, std::string_view Caption,
                               size_t MaxBytes = MaxFileNameBytes, bool WithExtension = true);
// The same name into Name, whose buffer a caller naming many rows reuses.
void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameValues &Values,
                        std::string_view Caption, size_t MaxBytes = MaxFileNameBytes, bool WithExtension = true);

// A row's values made fit for a name (NameSafeValue) and its caption's extension made fit, kept
// for every pattern after: a new pattern names every row again, where the values change only
// when a cell does.
class TNameParts {
public:
    // From the values and the file's own name, as ComposeNewFilename takes them.
    void Make(const TNameValues &Values, std::string_view Caption, bool WithExtension = true);
    // Made, and not forgotten since.
    bool Made() const { return Block_ != nullptr; }
    void Forget() { Block_.reset(); }
    TNameValues Safe() const;
    std::string_view Extension() const;
    // Where the parts lie, for a caller to prefetch.
    const char *Data() const { return Block_.get(); }
    // What HasNameValues says of the values they were made from.
    bool HasValues() const;

private:
    using TEnds = std::array<uint32_t, NameFieldCount + 1>;
    TEnds Ends() const;
    // Where each part ends, then the safe values one after another and the extension: one
    // allocation of just the size it needs, as ten thousand rows keep theirs.
    std::unique_ptr<char[]> Block_;
};
// The name Pattern makes of the parts: the same as ComposeNewFilename of the values and Caption
// they were made from.
void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameParts &Parts,
                        std::string_view Caption, size_t MaxBytes = MaxFileNameBytes);

// "SongAuthor - SongName (Levels).ext", the default pattern's name: a name that works as a file or folder name on Linux,
// Windows and the Quest alike: each value is taken through NameSafeValue; " - " stands only
// between a song author and a song name, so without an author the name starts with the song
// name; the stem (all before the extension) never ends in a space
// or a dot; the extension is Caption's own, less the characters NameSafeValue leaves out and any
// trailing dots or spaces. A name longer than MaxBytes has its song name cut at a character
// boundary and ended in "…", then, if that is not enough, the song author too. The difficulties
// and the extension are never cut, so a long enough Levels or extension still gives a name
// longer than MaxBytes. With neither a song name nor a song author (HasNameValues) there is
// nothing to name the archive by: it keeps Caption, its own name.
std::string ComposeNewFilename(std::string_view SongAuthor, std::string_view SongName, std::string_view Levels,
                               std::string_view Caption, size_t MaxBytes = MaxFileNameBytes);

// Whether there is a song name or a song author to name an archive by.
bool HasNameValues(std::string_view SongAuthor, std::string_view SongName);

// A value as a name may hold it: without \ / : * ? " < > | and control characters, trimmed,
// each run of white space (space, tab, line breaks) one space.
std::string NameSafeValue(std::string_view Value);
// The same, appended to Out.
void AppendNameSafeValue(std::string_view Value, std::string &Out);

// Whether a name may not hold the character: what Windows refuses, and control characters, which
// no platform's tools show.
bool IsLeftOutOfNames(char c);

// The extension of a file name, dot included; empty without a dot or when the only dot leads.
std::string_view FileExtension(std::string_view Caption);
