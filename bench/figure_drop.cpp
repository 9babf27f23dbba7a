// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a drop (--only reading), the drop by worker count (workers), and the longest stretch
// the window's thread spends away from its event loop during one (stretch).
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "droppipeline.h"
#include "droptestutil.h"
#include "songarchive.h"
#include "zipreaders.h"

#include <QAccessible>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The yardstick on Threads threads at once, as the drop's workers run: each takes the next
// archive and reads it with libzip and the program's scratch-folder calls.
double ThreadedReferenceUs(const std::vector<std::string> &Corpus, const std::string &Temp, unsigned Threads)
{
    std::atomic<size_t> Next{0}, Found{0};
    const double Us = TimeUs([&] {
        std::vector<std::thread> Readers;
        for (unsigned i = 0; i < Threads; ++i)
            Readers.emplace_back([&] {
                for (size_t Index; (Index = Next++) < Corpus.size();)
                    Found += LibzipWithScratchFolder(Corpus[Index], Temp).has_value();
            });
        for (std::thread &Reader : Readers)
            Reader.join();
    });
    if (Found != Corpus.size())
        std::printf("warning: the reference read %zu of %zu archives\n", Found.load(), Corpus.size());
    return Us / static_cast<double>(Corpus.size());
}

// Microseconds per archive of a whole drop, from the call to the last row in the list.
double DropUs(TBenchWindow &Window, const QStringList &Paths, unsigned Workers)
{
    Window.Form.DropWorkers = Workers;
    const double Us = TimeUs([&] { Window.Drop(Paths); });
    if (Window.RowCount() != static_cast<int>(Paths.size()))
        std::printf("warning: the drop gave %d rows for %lld archives\n", Window.RowCount(),
                    static_cast<long long>(Paths.size()));
    Window.Clear();
    Window.Form.DropWorkers = 0;
    return Us / static_cast<double>(Paths.size());
}

struct TDropFigures {
    double Reference = 0; // µs per archive
    double Drop = 0;
};

// The drop with the program's own choice of workers against Reference, in alternating order
// so that neither always follows the other's cache effects.
TDropFigures MeasureDrop(TBenchWindow &Window, const std::vector<std::string> &Corpus, const std::string &Temp,
                         int Rounds, const std::function<double()> &Reference,
                         const std::function<void(int Round)> &AlsoPerRound = {})
{
    UseTempFolder(Temp);
    const QStringList Paths = ToQt(Corpus, Corpus.size());
    Reference(); // warm the page cache and every lazy start-up on both sides
    DropUs(Window, Paths, 0);
    std::vector<double> Refs, Drops;
    for (int Round = 0; Round < Rounds; ++Round) {
        if (Round % 2) {
            Drops.push_back(DropUs(Window, Paths, 0));
            Refs.push_back(Reference());
        } else {
            Refs.push_back(Reference());
            Drops.push_back(DropUs(Window, Paths, 0));
        }
        if (AlsoPerRound)
            AlsoPerRound(Round);
    }
    return {Median(Refs), Median(Drops)};
}

void ReadingFigures(const TOptions &Options, TBenchWindow &Window)
{
    const std::vector<std::string> Corpus = ZipFiles(Options.Corpus);
    const std::string DiskType = FileSystemType(Options.DiskTemp);
    const std::string TmpfsType = FileSystemType(Options.TmpfsTemp);
    const unsigned Workers = DefaultDropWorkers();
    const std::string OnThreads = "libzip+scratch, " + std::to_string(Workers) + " threads";
    const QStringList Paths = ToQt(Corpus, Corpus.size());

    // Python reads in memory, whatever TMPDIR says: one figure serves both temporary folders.
    std::vector<double> Python, Floor, InMemory, Member, Archive, Scratch, OneWorker;
    std::vector<std::string> Texts;
    for (const std::string &Path : Corpus)
        Texts.push_back(LibzipReadInfo(Path).value_or(std::string()));
    const auto Others = [&](int) {
        if (!Options.PythonScript.empty()) {
            const std::string Out = RunCapture({Options.Python, Options.PythonScript, Options.Corpus, "2"}, {});
            const double Us = ValueAfter(Out, "us_per_archive");
            if (Us > 0)
                Python.push_back(Us);
            if (ValueAfter(Out, "found") != static_cast<double>(Corpus.size()))
                std::printf("warning: the Python script did not read every archive\n");
        }
        OneWorker.push_back(DropUs(Window, Paths, 1));
        Floor.push_back(PerArchiveUs(Corpus, [](const std::string &p) { return FloorReadInfo(p).has_value(); }));
        InMemory.push_back(PerArchiveUs(Corpus, [](const std::string &p) { return LibzipReadInfo(p).has_value(); }));
        Member.push_back(PerArchiveUs(Corpus, [](const std::string &p) { return ReadInfoMember(p).has_value(); }));
        Archive.push_back(PerArchiveUs(Corpus, [](const std::string &p) { return ReadSongArchive(p).has_value(); }));
        size_t Next = 0;
        const std::string TmpfsTemp = Options.TmpfsTemp + "/";
        Scratch.push_back(PerArchiveUs(Corpus, [&](const std::string &) {
            return ScratchFolderRoundTrip(Texts[Next++], TmpfsTemp);
        }));
    };
    const std::string TmpfsTemp = Options.TmpfsTemp + "/", DiskTemp = Options.DiskTemp + "/";
    const TDropFigures OnTmpfs = MeasureDrop(
        Window, Corpus, TmpfsTemp, Options.Rounds, [&] { return ThreadedReferenceUs(Corpus, TmpfsTemp, Workers); },
        Others);
    const TDropFigures OnDisk = MeasureDrop(Window, Corpus, DiskTemp, Options.Rounds,
                                            [&] { return ThreadedReferenceUs(Corpus, DiskTemp, Workers); });
    const std::string Tmpfs = "drop, TMPDIR on " + TmpfsType + " (us/archive)";
    const std::string Disk = "drop, TMPDIR on " + DiskType + " (us/archive)";
    Figure(Tmpfs, OnTmpfs.Drop, Median(OneWorker), "us", "the same drop, one worker", 0.6);
    Figure(Tmpfs, OnTmpfs.Drop, OnTmpfs.Reference, "us", OnThreads, 1.10);
    Figure(Disk, OnDisk.Drop, OnDisk.Reference, "us", OnThreads, 1.25);
    if (!Python.empty()) {
        Figure(Tmpfs, OnTmpfs.Drop, Median(Python), "us", "Python zipfile, one process", 0.4);
        Figure(Disk, OnDisk.Drop, Median(Python), "us", "Python zipfile, one process", 1.0);
    } else {
        std::printf("drop vs Python zipfile: not measured (no --python-script)\n");
    }
    // What one archive costs alone, on one thread.
    Info("  libzip, info.dat into memory", Median(InMemory), "us/archive");
    Info("  ReadInfoMember (program's libzip use)", Median(Member), "us/archive");
    Info("  ReadSongArchive (all but the window)", Median(Archive), "us/archive");
    Info("  floor: read tail+member, inflate", Median(Floor), "us/archive");
    Info("  scratch folder alone (info.dat in memory)", Median(Scratch), "us/archive");
}

// How the drop's time follows its number of workers, on both temporary folders: the figures the
// default worker count was chosen by.
void WorkerFigures(const TOptions &Options, TBenchWindow &Window)
{
    const std::vector<std::string> Corpus = ZipFiles(Options.Corpus);
    const QStringList Paths = ToQt(Corpus, Corpus.size());
    std::printf("drop by workers (us/archive, median of %d)   ", Options.Rounds);
    const std::vector<unsigned> Counts{1, 2, 3, 4, 6, 8, 12, 16};
    for (const unsigned Count : Counts)
        std::printf("%7u", Count);
    std::printf("\n");
    for (const std::string &Temp : {Options.TmpfsTemp, Options.DiskTemp}) {
        UseTempFolder(Temp + "/");
        DropUs(Window, Paths, 0); // warm
        std::printf("  TMPDIR on %-33s", FileSystemType(Temp).c_str());
        for (const unsigned Count : Counts) {
            std::vector<double> Us;
            for (int Round = 0; Round < Options.Rounds; ++Round)
                Us.push_back(DropUs(Window, Paths, Count));
            std::printf("%7.1f", Median(Us));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("  the program's default: %u workers\n", DefaultDropWorkers());
}

// A big drop into a shown window with accessibility on, as under a screen reader: the longest
// time the window's thread spends away from its event loop, seen by a timer that should fire
// every few milliseconds.
void StretchFigure(const TOptions &Options)
{
    constexpr int Archives = 20000;
    const std::vector<std::string> Rows = ZipFiles(Options.Rows);
    if (Rows.empty())
        return;
    QStringList Paths;
    while (Paths.size() < Archives)
        Paths += ToQt(Rows, std::min(Rows.size(), static_cast<size_t>(Archives - Paths.size())));
    UseTempFolder(Options.TmpfsTemp + "/");
    QAccessible::setActive(true);
    // What a screen reader's bridge does with each event: it asks what the event is about.
    QAccessible::installUpdateHandler([](QAccessibleEvent *Event) {
        if (QAccessibleInterface *About = Event->accessibleInterface())
            (void)About->text(QAccessible::Name);
    });
    // The same drop twice into one window: the second lands on a list of 20,000 rows already,
    // whose rows look on the disk again once it is read.
    std::vector<double> IntoEmpty, IntoFull;
    for (int Round = 0; Round < std::max(1, Options.Rounds / 2); ++Round) {
        TBenchWindow Window;
        QAccessible::queryAccessibleInterface(Window.Form.lsFiles); // as a reader would have
        for (std::vector<double> *Longest : {&IntoEmpty, &IntoFull}) {
            const int Before = Window.RowCount();
            Longest->push_back(LongestAwayMs([&] { DropAndWait(Window.Form, Paths); }));
            if (Window.RowCount() != Before + Archives)
                std::printf("warning: the drop gave %d rows for %d archives\n", Window.RowCount() - Before, Archives);
        }
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
    Figure("away from the event loop, " + std::to_string(Archives) + " archives dropped (ms)", Median(IntoEmpty), 25,
           "ms", "25 ms", 1.0);
    Figure("the same onto " + std::to_string(Archives) + " rows (ms)", Median(IntoFull), 25, "ms", "25 ms", 1.0);
}

} // namespace

void DropBench(const TFigureRun &Run)
{
    if (Run.Wanted("reading")) {
        TBenchWindow Window;
        ReadingFigures(Run.Options, Window);
    }
    if (Run.Wanted("workers")) {
        TBenchWindow Window;
        WorkerFigures(Run.Options, Window);
    }
    if (Run.Wanted("stretch"))
        StretchFigure(Run.Options);
}
