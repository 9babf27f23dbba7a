// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Songs installed into a song folder (--only install, duplicate-search).
#include "figures.h"

#include "benchutil.h"
#include "installsongs.h"
#include "namecheck.h"
#include "readnames.h"
#include "songinstall.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MinDuplicateSearchRounds = 9;

struct TToInstall {
    std::string Path, FolderName, SongName, SongAuthor;
};

// The songs in Folder read and named as --install reads and names them, untimed.
std::vector<TToInstall> SongsIn(const std::string &Folder, const std::string &Target)
{
    TSongRows Rows;
    ReadSongRows({Folder}, TNamePattern(), stderr, Rows);
    const size_t NameMax = FolderNameMax(Target);
    std::vector<TToInstall> Songs;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        Songs.push_back({Rows.Path(Id), Rows.FolderName(Id, NameMax), std::string(Rows.Value(Id, TSongField::SongName)),
                         std::string(Rows.Value(Id, TSongField::SongAuthor))});
    }
    return Songs;
}

// Installs Songs into Target on this thread, as --install does; the folders made.
std::vector<std::string> InstallAll(const std::vector<TToInstall> &Songs, const std::string &Target)
{
    TSongInstaller Installer(Target);
    std::vector<std::string> Made;
    for (const TToInstall &Song : Songs) {
        const TInstallOutcome Outcome = Installer.Install(Song.Path, Song.FolderName, Song.SongName, Song.SongAuthor);
        if (Outcome.Code == TInstallCode::Installed)
            Made.push_back(Outcome.Name);
    }
    if (Made.size() != Songs.size())
        std::printf("warning: %zu of %zu songs installed into %s\n", Made.size(), Songs.size(), Target.c_str());
    return Made;
}

// The file system writes a removal out before the next side runs, so that its syncs do not wait
// for it.
void EmptyFolder(const std::string &Target)
{
    for (const auto &Entry : std::filesystem::directory_iterator(Target))
        std::filesystem::remove_all(Entry.path());
    ::sync();
}

void RemoveNamed(const std::string &Target, const std::vector<std::string> &Names)
{
    for (const std::string &Name : Names)
        std::filesystem::remove_all(Target + "/" + Name);
    ::sync();
}

std::string FreshFolder(const std::string &Path)
{
    std::filesystem::remove_all(Path);
    ::mkdir(Path.c_str(), 0755);
    return Path;
}

// The archives of a few MB unpacked with their syncs into an empty folder on the disk, on one
// thread as --install does, against Python's zipfile making the same calls.
void InstallFigure(const TOptions &Options)
{
    if (Options.InstallSongs.empty()) {
        std::printf("install: not measured (no --install-songs)\n");
        return;
    }
    const std::string Target = FreshFolder(Options.DiskTemp + "/install-target");
    const std::vector<TToInstall> Songs = SongsIn(Options.InstallSongs, Target);
    if (Songs.empty())
        return;
    const double N = static_cast<double>(Songs.size());
    const auto Ours = [&] {
        const double Us = TimeUs([&] { InstallAll(Songs, Target); });
        EmptyFolder(Target);
        return Us / N;
    };
    const auto Python = [&] {
        const std::string Out = RunCapture({Options.Python, Options.InstallScript, Options.InstallSongs, Target}, {});
        if (ValueAfter(Out, "installed") != N)
            std::printf("warning: the Python unpacking did not install every archive\n");
        EmptyFolder(Target);
        return ValueAfter(Out, "us_per_archive");
    };
    // Both once to bring the archives into the page cache and start what starts lazily.
    Ours();
    if (!Options.InstallScript.empty())
        Python();
    std::vector<double> OursUs, PythonUs;
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        if (Round % 2 == 0)
            OursUs.push_back(Ours());
        if (!Options.InstallScript.empty())
            if (const double Us = Python(); Us > 0)
                PythonUs.push_back(Us);
        if (Round % 2 == 1)
            OursUs.push_back(Ours());
    }
    // What a user waits for: the reading of the archives on the drop's workers too, once.
    std::FILE *Null = std::fopen("/dev/null", "w");
    const double WholeUs = TimeUs([&] { InstallSongs(Target, {Options.InstallSongs}, TNamePattern(), Null, stderr); });
    std::fclose(Null);
    EmptyFolder(Target);
    ::rmdir(Target.c_str());

    const std::string What = "install of " + std::to_string(Songs.size()) + " archives of a few MB (us/archive)";
    if (!PythonUs.empty())
        Figure(What, Median(OursUs), Median(PythonUs), "us", "Python zipfile, same syncs", 1.0);
    else
        Info(What, Median(OursUs), "us/archive");
    Info("  the whole --install, reading the archives too", WholeUs / N, "us/archive");
}

// The extra time of the look for a song already there: N new songs installed into a CustomLevels
// of many song folders less the same into an empty folder, against a Python walk parsing each
// info.dat there.
void DuplicateSearchFigure(const TOptions &Options)
{
    if (Options.Levels.empty() || Options.Arrivals.empty()) {
        std::printf("duplicate search: not measured (no --levels and --arrivals)\n");
        return;
    }
    size_t Folders = 0;
    for (const auto &Entry : std::filesystem::directory_iterator(Options.Levels))
        Folders += Entry.is_directory();
    const std::string Empty = FreshFolder(Options.DiskTemp + "/empty-levels");
    const std::vector<TToInstall> Songs = SongsIn(Options.Arrivals, Options.Levels);
    if (Songs.empty() || Folders == 0)
        return;
    // What a run stopped midway installed there: the song folders the corpus made have other names.
    std::vector<std::string> Left;
    for (const TToInstall &Song : Songs)
        if (std::filesystem::exists(Options.Levels + "/" + Song.FolderName))
            Left.push_back(Song.FolderName);
    RemoveNamed(Options.Levels, Left);
    Folders -= Left.size();
    const auto IntoEmpty = [&] {
        const double Us = TimeUs([&] { InstallAll(Songs, Empty); });
        EmptyFolder(Empty);
        return Us / 1000;
    };
    const auto IntoLevels = [&] {
        std::vector<std::string> Made;
        const double Us = TimeUs([&] { Made = InstallAll(Songs, Options.Levels); });
        RemoveNamed(Options.Levels, Made);
        return Us / 1000;
    };
    const auto Python = [&] {
        const std::string Out = RunCapture({Options.Python, Options.SongFoldersScript, Options.Levels, "2"}, {});
        if (ValueAfter(Out, "found") != static_cast<double>(Folders))
            std::printf("warning: the Python walk did not read every song folder\n");
        return ValueAfter(Out, "us_per_folder") * static_cast<double>(Folders) / 1000;
    };
    // The look alone: a song given the name of a folder there is found to be in the way once the
    // folder's songs are read, and nothing is written.
    std::string Taken;
    for (const auto &Entry : std::filesystem::directory_iterator(Options.Levels))
        if (Entry.is_directory() && Taken.empty())
            Taken = Entry.path().filename();
    const auto LookAlone = [&] {
        return TimeUs([&] {
                   TSongInstaller Installer(Options.Levels);
                   Installer.Install(Songs.front().Path, Taken, Songs.front().SongName, Songs.front().SongAuthor);
               }) /
               1000;
    };
    IntoEmpty();
    IntoLevels();
    std::vector<double> Extra, Empties, Levels, PythonMs, Looks;
    // The difference of two runs that mostly wait for the disk to sync swings by as much as the
    // look costs: more pairs than the other figures' rounds for a steady median.
    const int Rounds = std::max(Options.Rounds, MinDuplicateSearchRounds);
    for (int Round = 0; Round < Rounds; ++Round) {
        // Each round's difference from its own pair: the syncs' time drifts more between rounds.
        const double A = Round % 2 ? IntoLevels() : IntoEmpty();
        const double B = Round % 2 ? IntoEmpty() : IntoLevels();
        Empties.push_back(Round % 2 ? B : A);
        Levels.push_back(Round % 2 ? A : B);
        Extra.push_back(Levels.back() - Empties.back());
        Looks.push_back(LookAlone());
        if (!Options.SongFoldersScript.empty())
            if (const double Ms = Python(); Ms > 0)
                PythonMs.push_back(Ms);
    }
    ::rmdir(Empty.c_str());
    const std::string At = std::to_string(Songs.size()) + " songs into " + std::to_string(Folders) + " song folders";
    if (!PythonMs.empty())
        Figure("duplicate search, " + At + " (ms)", Median(Extra), Median(PythonMs), "ms", "Python walk + json", 0.25);
    else
        Info("duplicate search, " + At, Median(Extra), "ms");
    Info("  the same songs into an empty folder", Median(Empties), "ms");
    Info("  into the song folders", Median(Levels), "ms");
    Info("  the look alone, nothing written", Median(Looks), "ms");
}

} // namespace

void InstallBench(const TFigureRun &Run)
{
    if (Run.Wanted("install"))
        InstallFigure(Run.Options);
    if (Run.Wanted("duplicate-search"))
        DuplicateSearchFigure(Run.Options);
}
