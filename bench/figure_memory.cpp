// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory per row (--only memory), measured in a process of its own.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"

#include <QApplication>

#include <cstdio>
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
    Figure("resident memory per row, " + std::to_string(static_cast<int>(Rows)) + " rows (B)", PerRow, 2048, "B",
           "2 KiB", 1.0);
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
    const long Before = ResidentBytes();
    Window.Drop(ToQt(Rows, Count));
    const long After = ResidentBytes();
    std::printf("rows %d\nbefore %ld\nafter %ld\n", Window.RowCount(), Before, After);
    return 0;
}

void MemoryBench(const TFigureRun &Run)
{
    MemoryFigure(Run.Options, "/proc/self/exe");
}
