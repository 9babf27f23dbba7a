// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A CustomLevels folder of song folders dropped (--only song-folders).
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Times a drop of one folder holding many song folders and reports microseconds per song folder.
// Each round runs the optional Python script first, then one drop into the same window, which is
// cleared after every drop. The medians over the rounds become the figures, with the script's time
// as the yardstick when it gave one.
void SongFoldersBench(const TFigureRun &Run)
{
    const TOptions &Options = Run.Options;
    if (Options.SongFolders.empty()) {
        std::printf("song folders: not measured (no --song-folders)\n");
        return;
    }
    size_t Count = 0;
    // Adds 1 for each direct subfolder and 0 for a plain file; deeper levels are not visited.
    for (const auto &Entry : std::filesystem::directory_iterator(Options.SongFolders))
        Count += Entry.is_directory();
    // Count divides every time below, so zero must leave here.
    if (Count == 0)
        return;
    UseTempFolder(Options.TmpfsTemp + "/");
    const QStringList Dropped{QString::fromStdString(Options.SongFolders)};
    const double N = static_cast<double>(Count);
    TBenchWindow Window;
    std::vector<double> Ours, Python, Longest;
    const auto DropOnce = [&] {
        double Us = 0;
        // One drop yields both numbers: the inner lambda stores its duration in Us while the outer
        // call measures the longest stretch.
        Longest.push_back(LongestAwayMs([&] { Us = TimeUs([&] { Window.Drop(Dropped); }); }));
        if (static_cast<size_t>(Window.RowCount()) != Count)
            std::printf("warning: the drop gave %d rows for %zu song folders\n", Window.RowCount(), Count);
        Window.Clear();
        return Us / N;
    };
    DropOnce(); // warm the page cache and every lazy start-up
    // The warm-up's time was discarded, but its stretch was recorded and would skew the median.
    Longest.clear();
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        if (!Options.SongFoldersScript.empty()) {
            const std::string Out =
                RunCapture({Options.Python, Options.SongFoldersScript, Options.SongFolders, "2"}, {});
            // A failed run adds no sample; if none succeeds, the drop is printed without a
            // yardstick.
            if (const double Us = ValueAfter(Out, "us_per_folder"); Us > 0)
                Python.push_back(Us);
            if (ValueAfter(Out, "found") != N)
                std::printf("warning: the Python walk did not read every song folder\n");
        }
        Ours.push_back(DropOnce());
    }
    const std::string At = std::to_string(Count) + " song folders";
    if (!Python.empty())
        Figure("drop of a CustomLevels of " + At + " (us/folder)", Median(Ours), Median(Python), "us",
               "Python walk + json, one process", 1.25);
    else
        Info("drop of a CustomLevels of " + At, Median(Ours), "us/folder");
    Figure("away from the event loop, " + At + " dropped (ms)", Median(Longest), 50, "ms", "50 ms", 1.0);
}
