// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's command line: the folders and programs tools/bench passes, and how much to measure.
#pragma once

#include <string>

struct TOptions {
    std::string Corpus;    // the ~64 KB song archives, any file system
    std::string Rows;      // small archives with distinct names, on the tmpfs
    std::string DiskTemp;  // a temporary folder on a disk
    std::string TmpfsTemp; // a temporary folder on a tmpfs
    std::string Python = "python3";
    std::string PythonScript;      // zipfile_reference.py
    std::string SongFolders;       // a CustomLevels folder of song folders
    std::string SongFoldersScript; // songfolders_reference.py
    std::string InstallSongs;      // archives of a few MB to install
    std::string InstallScript;     // install_reference.py
    std::string Levels;            // a CustomLevels to install into and to check
    std::string Arrivals;          // archives of new songs to install into Levels
    std::string CheckScript;       // check_reference.py
    std::string Program;           // the Tendrixer executable
    std::string Minimal;           // minimal_window
    std::string Hook;              // libshown_hook.so
    std::string RealCorpus;        // real info.dat files (*.dat) for the text figure
    std::string Only;              // comma-separated names of the parts to run; every part when empty
    int Rounds = 5;
    int ManyRows = 10000;
    int SomeRows = 1000;
    int FewRows = 100;
};

// Exits with status 2 on an unknown option, and with the usage, PartsUsage at its end, when a
// folder is missing.
TOptions ParseOptions(int argc, char **argv, const std::string &PartsUsage);
