// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A drop of rows clashing in pairs (--only clashes): what the map hash costs, in time and bytes.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "listtestutil.h"
#include "maphash.h"
#include "newname.h"
#include "songarchive.h"
#include "songinfo.h"
#include "zipreaders.h"

#include <QString>
#include <QStringList>

#include <zip.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes the process has read through read and pread so far, page cache or not.
double BytesReadSoFar()
{
    std::ifstream In("/proc/self/io");
    std::string Key;
    double Value = 0;
    while (In >> Key >> Value) {
        if (Key == "rchar:")
            return Value;
    }
    return -1;
}

bool CopyFile(const std::string &From, const std::string &To)
{
    std::ifstream In(From, std::ios::binary);
    std::ofstream Out(To, std::ios::binary | std::ios::trunc);
    Out << In.rdbuf();
    return In.good() && Out.good();
}

// A copy of an archive whose info.dat ends in one more line break: the same song values, so
// the same proposed name, but another map hash.
bool WriteNamesake(const std::string &From, const std::string &To)
{
    if (!CopyFile(From, To))
        return false;
    const std::optional<std::string> Info = LibzipReadInfo(From);
    if (!Info)
        return false;
    int Err = 0;
    zip_t *Za = zip_open(To.c_str(), 0, &Err);
    if (!Za)
        return false;
    zip_int64_t Index = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(Za, 0) && Index < 0; ++i) {
        const char *Name = zip_get_name(Za, static_cast<zip_uint64_t>(i), 0);
        if (Name && strcasecmp(Name, "info.dat") == 0)
            Index = i;
    }
    const std::string Changed = *Info + "\n"; // outlives zip_close, which reads it
    zip_source_t *Source = Index < 0 ? nullptr : zip_source_buffer(Za, Changed.data(), Changed.size(), 0);
    if (!Source || zip_file_replace(Za, static_cast<zip_uint64_t>(Index), Source, 0) != 0) {
        if (Source)
            zip_source_free(Source);
        zip_discard(Za);
        return false;
    }
    return zip_close(Za) == 0;
}

std::vector<std::string> ToStd(const QStringList &Paths)
{
    std::vector<std::string> Out;
    for (const QString &Path : Paths)
        Out.push_back(Path.toStdString());
    return Out;
}

// Each song archive twice in one folder, under "N.zip" and "N (1).zip": every other pair is
// the same download twice (hard links), the rest two maps with one name. The same files are
// also dropped from two folders, where nothing clashes, as the yardstick.
void ClashFigure(const TOptions &Options, const std::vector<std::string> &Corpus)
{
    const std::string Root = Options.TmpfsTemp + "/clashes";
    for (const char *Sub : {"", "/one", "/two", "/pairs"})
        ::mkdir((Root + Sub).c_str(), 0700);
    // Songs whose names happen to meet would make groups of four: each is taken once.
    UseTempFolder(Options.TmpfsTemp + "/");
    std::vector<std::string> Songs;
    std::set<std::string> Proposed;
    for (size_t i = 0; i < Corpus.size() && Songs.size() < 1000; ++i) {
        const std::optional<TSongInfo> Values = ReadSongArchive(Corpus[i]);
        if (Values &&
            Proposed.insert(ComposeNewFilename(Values->SongAuthor, Values->SongName, Values->Levels, ".zip")).second)
            Songs.push_back(Corpus[i]);
    }
    const size_t Pairs = Songs.size();
    QStringList Plain, Clashing;
    double ArchiveBytes = 0;
    for (size_t i = 0; i < Pairs; ++i) {
        const std::string Name = std::to_string(i);
        const std::string One = Root + "/one/" + Name + ".zip", Two = Root + "/two/" + Name + ".zip";
        const std::string First = Root + "/pairs/" + Name + ".zip", Second = Root + "/pairs/" + Name + " (1).zip";
        const bool Made = CopyFile(Songs[i], One) &&
                          (i % 2 ? WriteNamesake(Songs[i], Two) : ::link(One.c_str(), Two.c_str()) == 0) &&
                          ::link(One.c_str(), First.c_str()) == 0 && ::link(Two.c_str(), Second.c_str()) == 0;
        if (!Made) {
            std::printf("clashing pairs: could not make the archives in %s\n", Root.c_str());
            return;
        }
        struct stat St {};
        for (const std::string &Path : {One, Two})
            ArchiveBytes += ::stat(Path.c_str(), &St) == 0 ? static_cast<double>(St.st_size) : 0;
        Plain << QString::fromStdString(One) << QString::fromStdString(Two);
        Clashing << QString::fromStdString(First) << QString::fromStdString(Second);
    }
    const double N = 2.0 * static_cast<double>(Pairs);
    TBenchWindow Window;
    int Duplicates = 0, Namesakes = 0;
    auto Drop = [&](const QStringList &Paths, std::vector<double> &Us, std::vector<double> &Bytes, bool Count) {
        const double Before = BytesReadSoFar();
        Us.push_back(TimeUs([&] { Window.Drop(Paths); }) / N);
        Bytes.push_back((BytesReadSoFar() - Before) / N);
        for (int Row = 0; Count && Row < Window.RowCount(); ++Row) {
            const QString Why = CellToolTip(Window.Form.lsFiles, Row, colNewFilename);
            Duplicates += Why.contains("duplicate download");
            Namesakes += Why.contains("different map");
        }
        if (Window.RowCount() != static_cast<int>(N))
            std::printf("warning: the drop gave %d rows for %.0f archives\n", Window.RowCount(), N);
        Window.Clear();
    };
    std::vector<double> PlainUs, PlainBytes, ClashUs, ClashBytes;
    Drop(Plain, PlainUs, PlainBytes, false); // warm the page cache and every lazy start-up
    Drop(Clashing, ClashUs, ClashBytes, true);
    if (Duplicates != static_cast<int>(2 * ((Pairs + 1) / 2)) || Namesakes != static_cast<int>(2 * (Pairs / 2)))
        std::printf("warning: %d rows called duplicates and %d namesakes of %zu pairs\n", Duplicates, Namesakes, Pairs);
    PlainUs.clear(), PlainBytes.clear(), ClashUs.clear(), ClashBytes.clear();
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        // Alternate who goes first so that neither always follows the other's cache effects.
        for (int Side = 0; Side < 2; ++Side) {
            if ((Round + Side) % 2)
                Drop(Clashing, ClashUs, ClashBytes, false);
            else
                Drop(Plain, PlainUs, PlainBytes, false);
        }
    }
    const std::string Count = std::to_string(static_cast<int>(N));
    std::printf("%-44s %10.1f us    vs %-26s %10.1f us    = %5.2fx\n",
                ("drop, " + Count + " rows clashing in pairs (us/archive)").c_str(), Median(ClashUs),
                "the same, no clash", Median(PlainUs), Median(PlainUs) > 0 ? Median(ClashUs) / Median(PlainUs) : 0.0);
    std::printf("%-44s %10.0f B     vs %-26s %10.0f B     = %5.2fx\n", "  bytes read per archive", Median(ClashBytes),
                "the same, no clash", Median(PlainBytes),
                Median(PlainBytes) > 0 ? Median(ClashBytes) / Median(PlainBytes) : 0.0);
    std::vector<double> HashUs;
    for (int Round = 0; Round < Options.Rounds; ++Round)
        HashUs.push_back(PerArchiveUs(ToStd(Clashing),
                                      [](const std::string &p) { return ComputeMapHash(p).has_value(); }));
    Info("  map hash alone, per archive", Median(HashUs), "us");
    Info("  archive size, on average", ArchiveBytes / N, "B");
    std::fflush(stdout);
    Window.Clear();
    for (const QString &Path : Plain + Clashing)
        ::unlink(Path.toStdString().c_str());
    for (const char *Sub : {"/one", "/two", "/pairs", ""})
        ::rmdir((Root + Sub).c_str());
}

} // namespace

void ClashBench(const TFigureRun &Run)
{
    ClashFigure(Run.Options, Run.Corpus);
}
