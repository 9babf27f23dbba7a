// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory per row (--only memory), measured in a process of its own.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"

#include <QApplication>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void MemoryFigure(const TOptions &Options, const char *Self)
{
    const std::string Out =
        RunCapture({Self, "--memory-child", Options.Rows, Options.TmpfsTemp, std::to_string(Options.ManyRows)}, {});
    const double Rows = ValueAfter(Out, "rows");
    if (Rows <= 0) {
        std::printf("memory per row: the measuring process failed\n");
        CountMissedTarget();
        return;
    }
    const double PerRow = (ValueAfter(Out, "after") - ValueAfter(Out, "before")) / Rows;
    Figure("resident memory per row, " + std::to_string(static_cast<int>(Rows)) + " rows (B)", PerRow, 1024, "B",
           "1 KiB", 1.0);
    // As the whole program grows from a tenth of the rows to all of them, start-up costs aside.
    const double Part = ValueAfter(Out, "partrows");
    const double Growth = (ValueAfter(Out, "after") - ValueAfter(Out, "part")) / (Rows - Part);
    Figure("resident growth per row, " + std::to_string(static_cast<int>(Part)) + " to " +
               std::to_string(static_cast<int>(Rows)) + " rows (B)",
           Growth, 1024, "B", "1 KiB", 1.0);
}

} // namespace

// Runs in a process of its own so that no earlier figure has grown the heap.
int MemoryChild(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const std::vector<std::string> Rows = ZipFiles(argv[2]);
    UseTempFolder(std::string(argv[3]) + "/");
    const size_t Count = static_cast<size_t>(std::atoi(argv[4]));
    QApplication App(argc, argv);
    TBenchWindow Window;
    // Everything that starts lazily on the first drop starts here.
    Window.Drop(ToQt(Rows, 100));
    Window.Clear();
    // The paths are made before measuring: what the program keeps of a row is asked, not what
    // this child keeps of its list of files.
    const size_t PartCount = std::min(Count / 10, Rows.size());
    const QStringList Part = ToQt(Rows, PartCount);
    const std::vector<std::string> RestPaths(Rows.begin() + static_cast<std::ptrdiff_t>(PartCount), Rows.end());
    const QStringList Rest = ToQt(RestPaths, Count - PartCount);
    const long Before = ResidentBytes();
    // A tenth first, then the rest: the growth between says what a row costs once the program
    // is up and has rows, as a user's list grows.
    Window.Drop(Part);
    const int Partly = Window.RowCount();
    const long AtPart = ResidentBytes();
    Window.Drop(Rest);
    const long After = ResidentBytes();
    std::printf("rows %d\nbefore %ld\nafter %ld\npartrows %d\npart %ld\n", Window.RowCount(), Before, After, Partly,
                AtPart);
    return 0;
}

void MemoryBench(const TFigureRun &Run)
{
    MemoryFigure(Run.Options, "/proc/self/exe");
}
