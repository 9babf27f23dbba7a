// A CustomLevels folder of song folders dropped (--only song-folders).
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

void SongFoldersBench(const TFigureRun &Run)
{
    const TOptions &Options = Run.Options;
    if (Options.SongFolders.empty()) {
        std::printf("song folders: not measured (no --song-folders)\n");
        return;
    }
    size_t Count = 0;
    for (const auto &Entry : std::filesystem::directory_iterator(Options.SongFolders))
        Count += Entry.is_directory();
    if (Count == 0)
        return;
    UseTempFolder(Options.TmpfsTemp + "/");
    const QStringList Dropped{QString::fromStdString(Options.SongFolders)};
    const double N = static_cast<double>(Count);
    TBenchWindow Window;
    std::vector<double> Ours, Python, Longest;
    const auto DropOnce = [&] {
        // The longest time the window's thread is away from its event loop, seen by a timer that
        // should fire every few milliseconds.
        constexpr int TickMs = 5;
        int64_t Last = NowNs(), Max = 0;
        QTimer Tick;
        Tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Tick, &QTimer::timeout, [&] {
            const int64_t Now = NowNs();
            Max = std::max<int64_t>(Max, Now - Last - int64_t(TickMs) * 1000000);
            Last = Now;
        });
        Tick.start(TickMs);
        Last = NowNs();
        const double Us = TimeUs([&] { Window.Drop(Dropped); });
        Tick.stop();
        if (static_cast<size_t>(Window.RowCount()) != Count)
            std::printf("warning: the drop gave %d rows for %zu song folders\n", Window.RowCount(), Count);
        Window.Clear();
        Longest.push_back(static_cast<double>(Max) / 1e6);
        return Us / N;
    };
    DropOnce(); // warm the page cache and every lazy start-up
    Longest.clear();
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        if (!Options.SongFoldersScript.empty()) {
            const std::string Out = RunCapture({Options.Python, Options.SongFoldersScript, Options.SongFolders, "2"}, {});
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
