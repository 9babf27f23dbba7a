// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The songs among a command line's paths, read as a drop is into the rows of a song list and named
// as the window names them, with what is wrong with each name: what --print and --rename share.
#pragma once

#include "namepattern.h"
#include "songrows.h"
#include "texts.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

// Reads Paths (as given, relative ones from the working folder) into Rows, in drop order, names
// the songs by Pattern and tells on Err what was passed over and why a reading stopped. Reads no
// covers and changes nothing. Returns whether something was told on Err.
bool ReadSongRows(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Err, TSongRows &Rows);

// The row's warnings in words, as the window words them, naming the files they speak of.
std::vector<TWarningSentence> WarningSentences(const TSongRows &Rows, TSongRowId Id);
// The same on one line, for a terminal.
QString WarningsLine(const TSongRows &Rows, TSongRowId Id);

// Bytes as they are, to a terminal or a pipe.
void WriteBytes(std::FILE *To, std::string_view Bytes);
// A line about a file: its path as the file system's bytes, then Rest.
void WriteLine(std::FILE *To, std::string_view Path, const QString &Rest);
