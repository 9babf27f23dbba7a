// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The songs among a command line's paths, read as a drop is and named as the window names them,
// with what is wrong with each name: what --print and --rename share.
#pragma once

#include "droppipeline.h"
#include "namebook.h"
#include "namepattern.h"
#include "texts.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

struct TNamedSongs {
    // Every file in drop order; a song's row in Book is its place in Results, counted from 1.
    std::vector<TDropResult> Results;
    TNameBook Book;
    bool Troubled = false; // something was passed over or stopped the reading, told on Err

    static TRowId RowOf(size_t Index) { return Index + 1; }
    // The warnings of Results[Index] in words, as the window words them, naming the files they
    // speak of.
    std::vector<TWarningSentence> WarningSentences(size_t Index) const;
    // The same on one line, for a terminal.
    QString WarningsLine(size_t Index) const;
};

// Reads Paths (as given, relative ones from the working folder), names the songs by Pattern and
// tells on Err what was passed over and why a reading stopped. Reads no covers and changes
// nothing.
void ReadNamedSongs(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Err, TNamedSongs &Songs);

// Bytes as they are, to a terminal or a pipe.
void WriteBytes(std::FILE *To, std::string_view Bytes);
