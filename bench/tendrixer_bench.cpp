// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for big drops and long lists, each held against a yardstick measured in the same run.
// Run through tools/bench, which builds the archives and passes the folders; docs/performance.md
// says what each figure is. Each part's code is in a figure_*.cpp of its own.
#include "benchoptions.h"
#include "benchutil.h"
#include "figures.h"
#include "droppipeline.h"

#include <QApplication>
#include <QLocale>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// The parts in the order they run, each with what it measures; docs/performance.md tells what
// each holds against what, and why. Parts that share an entry are run by it together, once.
struct TPart {
    // Matched as a whole word against --only, so no two rows should share a name and none may
    // contain a comma.
    const char *Name;  // what --only calls it
    // May be null, so it is tested before being made into a string.
    const char *Group; // a name --only takes for it and its neighbours, or nullptr
    const char *Measures;
    // Doubles as the identity of the run: main treats rows with the same pointer as one entry and
    // calls it once.
    void (*Run)(const TFigureRun &);
};

// Row order is run order. An entry shared by several rows runs at the first of them that is
// wanted, and the later ones are skipped.
const TPart Parts[] = {
    {"text", nullptr, "the text reader over real info.dat files, in memory, against 10 us a file", TextBench},
    {"reading", nullptr, "a drop against one worker, libzip with scratch folders on as many threads, and Python",
     DropBench},
    {"workers", nullptr, "the drop by worker count, TMPDIR on the tmpfs and on the disk", DropBench},
    {"stretch", nullptr, "the longest time away from the event loop while 20,000 archives are dropped", DropBench},
    {"folder", nullptr, "the corpus folder dropped whole against its archives dropped one by one", FolderBench},
    {"song-folders", nullptr, "a CustomLevels of song folders dropped against a Python walk parsing each info.dat",
     SongFoldersBench},
    {"install", nullptr, "archives of a few MB installed against Python's zipfile with the same syncs", InstallBench},
    {"duplicate-search", nullptr,
     "what the look for a song already there adds in a CustomLevels, against a Python walk parsing each info.dat",
     InstallBench},
    {"check", nullptr, "--check over a CustomLevels against a Python walk parsing and looking up the files named",
     CheckBench},
    {"window-install", nullptr,
     "songs installed from the window against the installer alone, and the event loop meanwhile", WindowInstallBench},
    {"sort", "list", "a header click against the same texts sorted in plain C++", ListBench},
    {"keystroke", "list", "a keystroke in an edit box, many rows against few", ListBench},
    {"rows", "list", "Toggle Checkbox, Remove Row, Clear List and Rename Checked Files, many rows against some",
     ListBench},
    {"clashes", nullptr, "a drop of rows clashing in pairs against the same files without a clash", ClashBench},
    {"memory", nullptr, "resident memory per row against 2 KiB", MemoryBench},
    {"covers", nullptr, "scrolling 20,000 rows with covers, and memory per row once every cover was shown",
     CoversBench},
    {"start-up", nullptr, "the program to its window shown against a minimal Qt Widgets window", StartupBench},
};

// Wrapping both sides in commas makes this a whole-name match: "sort,rows" becomes ",sort,rows,",
// which holds ",rows," but not ",row,". Spaces are not trimmed, so a blank after a comma counts as
// part of the name.
bool Named(const std::string &Only, const char *Name)
{
    return ("," + Only + ",").find(std::string(",") + Name + ",") != std::string::npos;
}

// An empty Only asks for everything. Otherwise a part is wanted by its own name or by its group's:
// with "list", "sort" fails the first test, then its row's Group matches.
bool Wanted(const std::string &Only, const char *Part)
{
    if (Only.empty() || Named(Only, Part))
        return true;
    // Group is checked first because Named builds a std::string from its argument, which must not
    // be null.
    return std::any_of(std::begin(Parts), std::end(Parts), [&](const TPart &Each) {
        return Each.Group && std::strcmp(Each.Name, Part) == 0 && Named(Only, Each.Group);
    });
}

// One line a part, then one a group.
std::string PartsUsage()
{
    std::string Usage = "PARTs, in the order they run; every one without --only:\n";
    std::map<std::string, std::string> Groups;
    for (const TPart &Part : Parts) {
        // snprintf cuts a row that would pass 159 characters, and the line break at its end would
        // go with it.
        char Line[160];
        std::snprintf(Line, sizeof Line, "  %-10s %s\n", Part.Name, Part.Measures);
        Usage += Line;
        // The first member finds an empty string and adds no comma, so the group reads "sort,
        // keystroke, rows".
        if (Part.Group)
            Groups[Part.Group] += (Groups[Part.Group].empty() ? "" : ", ") + std::string(Part.Name);
    }
    // Pads by hand to the 10 columns of the part lines: "list" gets 6 spaces. The size test keeps
    // the unsigned subtraction from wrapping round on longer names.
    for (const auto &[Group, Members] : Groups)
        Usage += "  " + Group + std::string(Group.size() < 10 ? 10 - Group.size() : 0, ' ') + " " + Members + "\n";
    return Usage;
}

std::string PythonVersion(const TOptions &Options)
{
    std::string Version = RunCapture({Options.Python, "--version"}, {});
    // The version goes into the middle of the one-line machine report, so its line end has to go.
    while (!Version.empty() && (Version.back() == '\n' || Version.back() == '\r'))
        Version.pop_back();
    return Version.empty() ? "no Python" : Version;
}

} // namespace

int main(int argc, char **argv)
{
    // The program sets the same at its start; its reading cost depends on it.
    ::setenv("TZ", ":/etc/localtime", 0);
    // Must come before any QApplication is built, here or in a child mode, as Qt picks its
    // platform then. A value already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child modes take positional arguments of their own, so they branch off before
    // ParseOptions and return their own exit codes.
    if (argc > 1 && std::strcmp(argv[1], "--memory-child") == 0)
        return MemoryChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--cover-memory-child") == 0)
        return CoverMemoryChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--profile") == 0)
        return ProfileChild(argc, argv);

    const TOptions Options = ParseOptions(argc, argv, PartsUsage());
    const std::vector<std::string> Corpus = ZipFiles(Options.Corpus);
    // Past this point the corpus holds at least one archive, which the average below relies on as
    // its divisor.
    if (Corpus.empty()) {
        std::fprintf(stderr, "no archives in %s\n", Options.Corpus.c_str());
        return 2;
    }
    // Qt sees the program name alone, not the bench's options. QApplication keeps a reference to
    // this count, so it has to outlive App.
    int CorpusArgc = 1;
    QApplication App(CorpusArgc, argv);

    // Zeroed, so the release prints as empty text if uname fails.
    utsname Uts{};
    ::uname(&Uts);
    std::printf("machine: %s; %ld cores; drop workers %u; Linux %s; TMPDIR disk %s (%s), tmpfs %s (%s); "
                "corpus on %s; Qt %s; libzip %s; %s; locale %s; load %s\n",
                CpuModel().c_str(), ::sysconf(_SC_NPROCESSORS_ONLN), DefaultDropWorkers(), Uts.release,
                Options.DiskTemp.c_str(), FileSystemType(Options.DiskTemp).c_str(), Options.TmpfsTemp.c_str(),
                FileSystemType(Options.TmpfsTemp).c_str(), FileSystemType(Options.Corpus).c_str(), qVersion(),
                zip_libzip_version(), PythonVersion(Options).c_str(), QLocale::system().name().toStdString().c_str(),
                LoadAverage().c_str());
    uint64_t Bytes = 0;
    for (const std::string &Path : Corpus) {
        struct stat St {};
        // An archive that cannot be examined adds no bytes but still counts in the average.
        if (::stat(Path.c_str(), &St) == 0)
            Bytes += static_cast<uint64_t>(St.st_size);
    }
    std::printf("corpus: %zu song archives, %.1f KB each on average; %d rounds, medians\n", Corpus.size(),
                static_cast<double>(Bytes) / static_cast<double>(Corpus.size()) / 1000.0, Options.Rounds);
    // Stdout to a pipe or file is buffered in full, so without this the heading could wait until
    // well into the measuring.
    std::fflush(stdout);

    // Run holds references to Options and Corpus, which live until main returns.
    const TFigureRun Run{Options, Corpus, [&](const char *Part) { return Wanted(Options.Only, Part); }};
    std::vector<void (*)(const TFigureRun &)> Done;
    for (const TPart &Part : Parts) {
        // With "reading,stretch", DropBench runs at "reading" and is noted in Done, so "stretch"
        // does not start it again; the entry asks Run.Wanted which parts to print.
        if (Run.Wanted(Part.Name) && std::find(Done.begin(), Done.end(), Part.Run) == Done.end()) {
            Done.push_back(Part.Run);
            Part.Run(Run);
        }
    }

    std::printf("load at the end: %s\n", LoadAverage().c_str());
    // Missed targets are only reported: the exit code stays 0.
    std::printf("%d of the targets missed\n", MissedTargets());
    return 0;
}
