// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// --check over a CustomLevels of song folders (--only check).
#include "figures.h"

#include "benchutil.h"
#include "checksongs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The lines --check writes: one a song with a problem.
size_t CheckLines(const std::string &Folder)
{
    char *Text = nullptr;
    size_t Size = 0;
    std::FILE *Out = ::open_memstream(&Text, &Size);
    std::FILE *Null = std::fopen("/dev/null", "w");
    CheckSongs({Folder}, Out, Null);
    std::fclose(Null);
    std::fclose(Out);
    const size_t Lines = static_cast<size_t>(std::count(Text, Text + Size, '\n'));
    std::free(Text);
    return Lines;
}

} // namespace

void CheckBench(const TFigureRun &Run)
{
    const TOptions &Options = Run.Options;
    if (Options.Levels.empty()) {
        std::printf("check: not measured (no --levels)\n");
        return;
    }
    size_t Count = 0;
    for (const auto &Entry : std::filesystem::directory_iterator(Options.Levels))
        Count += Entry.is_directory();
    if (Count == 0)
        return;
    const double N = static_cast<double>(Count);
    size_t Problems = 0;
    const auto Ours = [&] { return TimeUs([&] { Problems = CheckLines(Options.Levels); }) / N; };
    const auto Python = [&] {
        const std::string Out = RunCapture({Options.Python, Options.CheckScript, Options.Levels, "2"}, {});
        if (ValueAfter(Out, "found") != N)
            std::printf("warning: the Python check did not read every song folder\n");
        if (ValueAfter(Out, "problems") != static_cast<double>(Problems))
            std::printf("warning: the Python check found %.0f songs with problems, --check %zu\n",
                        ValueAfter(Out, "problems"), Problems);
        return ValueAfter(Out, "us_per_folder");
    };
    // The program as a user starts it, its start-up and exit counted: an exit status of 1 (a song
    // with a problem) is no failure here, so its output is not looked at.
    const auto Program = [&] {
        return TimeUs([&] { RunCapture({Options.Program, "--check", Options.Levels}, {}); }) / N;
    };
    Ours(); // warm the page cache and every lazy start-up
    std::vector<double> OursUs, PythonUs, ProgramUs;
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        if (Round % 2 == 0)
            OursUs.push_back(Ours());
        if (!Options.CheckScript.empty())
            if (const double Us = Python(); Us > 0)
                PythonUs.push_back(Us);
        if (Round % 2 == 1)
            OursUs.push_back(Ours());
        if (!Options.Program.empty())
            ProgramUs.push_back(Program());
    }
    const std::string What = "--check of a CustomLevels of " + std::to_string(Count) + " song folders (us/folder)";
    if (!PythonUs.empty())
        Figure(What, Median(OursUs), Median(PythonUs), "us", "Python walk + json + look-ups", 1.25);
    else
        Info(What, Median(OursUs), "us/folder");
    if (!ProgramUs.empty())
        Info("  Tendrixer --check, started and ended", Median(ProgramUs), "us/folder");
    Info("  songs with a problem", static_cast<double>(Problems), "");
}
