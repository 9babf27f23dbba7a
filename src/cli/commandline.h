// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: Tendrixer [--help] [--version] [--pattern P]
// [--print [--json [--hash]] | --check | --rename | --playlist FILE [--title TEXT] [--force] | --games |
// --install FOLDER | --trash-duplicates] [PATH...].
// Qt Core only.
#pragma once

#include "namepattern.h"

#include <QString>

#include <optional>

#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
    enum TAction {
        OpenWindow,
        ShowHelp,
        ShowVersion,
        PrintNames,
        CheckSongs,
        RenameFiles,
        WritePlaylist,
        FindGames,
        InstallSongs,
        TrashDuplicates,
        BadUse
    };
    TAction Action = OpenWindow;
    // The paths as argv's bytes, which need not be UTF-8. For the window relative ones are taken
    // from WorkingFolder; --print and --rename keep them as given, as they print them.
    std::vector<std::string> Paths;
    // --pattern: the names follow it in this run only; it is kept nowhere.
    std::optional<TNamePattern> Pattern;
    bool Json = false;                // --print --json: a JSON object per line
    bool Hash = false;                // --print --json --hash: with each map's hash
    std::string PlaylistFile;         // --playlist: the file, as argv's bytes
    std::string InstallFolder;        // --install: the song folder, as argv's bytes
    std::optional<std::string> Title; // --title, UTF-8
    bool Force = false;               // --force: an existing playlist file is replaced
    QString Error;                    // BadUse: what was wrong
    bool ShowUsage = false;           // BadUse: the usage line follows the error
};

// Reads argv. The window's toolkit takes its own options (-platform, -style, ...) out of argv
// when it starts, and it needs a display to start; read before that, with ToolkitOptionsLeft,
// those options are let pass, so that help, version, --print, --games and bad use are answered without a
// display. Only --print's paths are taken then.
TCommandLine ParseCommandLine(int argc, const char *const *argv, std::string_view WorkingFolder,
                              bool ToolkitOptionsLeft = false);

// What --help and --version print.
QString UsageText();
// The first line of UsageText().
QString UsageLine();
QString VersionText();
// The line that follows an error on bad use.
QString TryHelpText();
