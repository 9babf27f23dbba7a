// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's figures, one entry each for main's table, and the modes it runs itself in.
#pragma once

#include "benchoptions.h"

#include <functional>
#include <string>
#include <vector>

struct TFigureRun {
    const TOptions &Options;
    const std::vector<std::string> &Corpus; // the song archives in Options.Corpus, sorted
    // Whether --only asks for a part: an entry that prints several parts prints those asked for.
    std::function<bool(const char *Part)> Wanted;
};

// The text reader over real info.dat files in memory, in processor time ("text").
void TextBench(const TFigureRun &Run);

// A drop of the song archives against its yardsticks ("reading"), by worker count ("workers"),
// and the longest time away from the event loop in a drop of 20,000 archives ("stretch").
void DropBench(const TFigureRun &Run);

// The corpus folder dropped whole against its archives dropped one by one ("folder").
void FolderBench(const TFigureRun &Run);

// A CustomLevels folder of song folders dropped against a plain Python walk that parses each
// info.dat, and the longest time away from the event loop meanwhile ("song-folders").
void SongFoldersBench(const TFigureRun &Run);

// Archives of a few MB installed into an empty folder against Python's zipfile with the same
// syncs ("install"), and what the look for a song already there adds in a CustomLevels of many
// song folders, against a Python walk parsing each info.dat ("duplicate-search").
void InstallBench(const TFigureRun &Run);

// --check over a CustomLevels of song folders against a Python walk that parses each info.dat and
// looks up the files it names ("check").
void CheckBench(const TFigureRun &Run);

// Songs installed from the window against the installer alone over the same songs, and the
// longest time away from the event loop meanwhile ("window-install").
void WindowInstallBench(const TFigureRun &Run);

// A list of many rows: a header click ("sort"), a keystroke in an edit box ("keystroke"), and
// the row commands ("rows").
void ListBench(const TFigureRun &Run);

// A drop of archives clashing in pairs against the same files without a clash ("clashes").
void ClashBench(const TFigureRun &Run);

// Resident memory per row, measured in a process of its own ("memory").
void MemoryBench(const TFigureRun &Run);

// Covers read after drops: scrolling 20,000 rows with covers, and memory per row once every
// cover has been on screen ("covers").
void CoversBench(const TFigureRun &Run);

// The program to its window shown against a minimal Qt window ("start-up").
void StartupBench(const TFigureRun &Run);

// tendrixer_bench --memory-child ROWS TMPDIR COUNT: the process MemoryBench measures.
int MemoryChild(int argc, char **argv);

// tendrixer_bench --cover-memory-child SONGS TMPDIR COUNT: the process CoversBench measures.
int CoverMemoryChild(int argc, char **argv);

// tendrixer_bench --profile WHAT CORPUS TMPDIR: one reader over the corpus, untimed, for
// callgrind or perf.
int ProfileChild(int argc, char **argv);
