// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Covers read after drops: the longest time away from the event loop while 20,000 rows with
// covers are scrolled through, and resident memory per row once they have all been on screen
// ("covers").
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "coverloader.h"
#include "listtestutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QAbstractItemView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What covers may add to the memory, whatever the number of rows: a fixed cache of a few MiB.
constexpr double CoverCacheAllowance = 4.0 * 1024 * 1024;

QStringList Repeated(const std::vector<std::string> &Songs, int Count)
{
    QStringList Paths;
    while (Paths.size() < Count)
        Paths += ToQt(Songs, std::min(Songs.size(), static_cast<size_t>(Count - Paths.size())));
    return Paths;
}

// Until the covers of the rows on screen and their margin are read, or MaxMs have passed.
void WaitForCovers(TTendrixForm &Form, int MaxMs = 5000)
{
    QElapsedTimer Clock;
    Clock.start();
    Settle();
    while (!Form.CoverLoader().Idle() && Clock.elapsed() < MaxMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// Whether every row on screen has its cover read, or knows it has none.
bool CoversOnScreen(TTendrixForm &Form)
{
    QAbstractItemView *List = Form.lsFiles;
    const QModelIndex Top = List->indexAt(QPoint(0, 0));
    if (!Top.isValid())
        return true;
    QModelIndex Bottom = List->indexAt(QPoint(0, List->viewport()->height() - 1));
    const int Last = Bottom.isValid() ? Bottom.row() : RowCount(List) - 1;
    for (int Row = Top.row(); Row <= Last; ++Row)
        if (!Form.CoverLoader().Known(RowSerial(Form, Row)))
            return false;
    return true;
}

// The list from top to bottom in Steps jumps, as a dragged scroll bar goes, each waiting for
// its covers and their margin; returns the median milliseconds from a jump to the covers on
// screen drawn.
double ScrollThrough(TTendrixForm &Form, int Steps)
{
    QScrollBar *Bar = Form.lsFiles->verticalScrollBar();
    std::vector<double> Shown;
    for (int Step = 0; Step <= Steps; ++Step) {
        QElapsedTimer Clock;
        Clock.start();
        Bar->setValue(static_cast<int>(static_cast<long long>(Bar->maximum()) * Step / Steps));
        Settle();
        while (!CoversOnScreen(Form) && Clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        Settle(); // drawn
        Shown.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);
        WaitForCovers(Form);
    }
    return Median(Shown);
}

void ScrollFigure(const TFigureRun &Run)
{
    constexpr int Rows = 20000;
    const QStringList Paths = Repeated(Run.Corpus, Rows);
    UseTempFolder(Run.Options.TmpfsTemp + "/");
    std::vector<double> Longest, ToCovers;
    for (int Round = 0; Round < std::max(1, Run.Options.Rounds / 2); ++Round) {
        TBenchWindow Window;
        Window.Drop(Paths);
        WaitForCovers(Window.Form);
        Longest.push_back(LongestAwayMs([&] { ToCovers.push_back(ScrollThrough(Window.Form, 200)); }));
    }
    Info("a jump of the scroll bar to the covers on screen drawn, " + std::to_string(Rows) + " rows (ms)",
         Median(ToCovers), "ms");
    Figure("away from the event loop, " + std::to_string(Rows) + " rows with covers scrolled through (ms)",
           Median(Longest), 50, "ms", "50 ms", 1.0);
}

void MemoryFigure(const TOptions &Options)
{
    const std::string Out = RunCapture({"/proc/self/exe", "--cover-memory-child", Options.Corpus, Options.TmpfsTemp,
                                        std::to_string(Options.ManyRows)},
                                       {});
    const double Rows = ValueAfter(Out, "rows");
    if (Rows <= 0) {
        std::printf("memory per row with covers: the measuring process failed\n");
        CountMissedTarget();
        return;
    }
    const double Before = ValueAfter(Out, "before");
    const double Dropped = ValueAfter(Out, "dropped");
    Info("resident memory per row, dropped, no cover read yet (B)", (Dropped - Before) / Rows, "B");
    // Covers are kept for a bounded number of rows: what they add stays the same however many
    // rows there are.
    const double Scrolled = ValueAfter(Out, "scrolled");
    Info("added by covers once every row's cover was on screen (MiB)", (Scrolled - Dropped) / 1048576.0, "MiB");
    Figure("resident memory per row, " + std::to_string(static_cast<int>(Rows)) + " rows, every cover shown (B)",
           (Scrolled - Before) / Rows, 2048 + CoverCacheAllowance / Rows, "B", "2 KiB a row and 4 MiB", 1.0);
}

} // namespace

// Runs in a process of its own so that no earlier figure has grown the heap. At most COUNT
// rows: one per song archive.
int CoverMemoryChild(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const std::vector<std::string> Songs = ZipFiles(argv[2]);
    UseTempFolder(std::string(argv[3]) + "/");
    const int Count = std::atoi(argv[4]);
    if (Songs.empty() || Count <= 0)
        return 2;
    QApplication App(argc, argv);
    TBenchWindow Window;
    // Everything that starts lazily starts here: the drop's threads, the image readers.
    Window.Drop(Repeated(Songs, 100));
    WaitForCovers(Window.Form);
    Window.Clear();
    const long Before = ResidentBytes();
    // Each song once: a song dropped twice is a duplicate, whose warning text its rows keep.
    Window.Drop(ToQt(Songs, std::min(Songs.size(), static_cast<size_t>(Count))));
    const long Dropped = ResidentBytes();
    ScrollThrough(Window.Form, 100);
    const long Scrolled = ResidentBytes();
    std::printf("rows %d\nbefore %ld\ndropped %ld\nscrolled %ld\n", Window.RowCount(), Before, Dropped, Scrolled);
    return 0;
}

void CoversBench(const TFigureRun &Run)
{
    ScrollFigure(Run);
    MemoryFigure(Run.Options);
}
