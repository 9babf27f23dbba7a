// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songinstallrun.h"

#include "paths.h"

// Installs the songs one after another with a single installer, which watches Stop and reports its
// bytes through Progress. A song reached after Stop still gets an entry and is counted, so
// Result.Songs matches Job.Songs by index.
void RunSongInstall(const TSongInstallJob &Job, const TInstallPace &Pace, TInstallProgress &Progress,
                    const std::atomic<bool> &Stop, TSongInstallResult &Result)
{
    TInstallOptions Options;
    Options.Cancel = &Stop;
    Options.Progress = [&](uint64_t Written) {
        Progress.SongBytes = Written;
        if (Pace)
            Pace();
    };
    TSongInstaller Installer(Job.Target, Options);
    for (const TSongToInstall &Song : Job.Songs) {
        Progress.SongBytes = 0;
        TSongInstalled Done;
        if (Stop) {
            Done.Outcome = {TInstallCode::Cancelled, {}, {}, 0};
        } else {
            Done.Outcome = Installer.Install(Song.Path, Song.FolderName, Song.SongName, Song.SongAuthor);
            // The tree is read under the name the outcome gives, not the one asked for.
            if (Done.Outcome.Code == TInstallCode::Installed)
                Done.Tree = IdentifyTree(JoinPath(Job.Target, Done.Outcome.Name));
        }
        Result.Songs.push_back(std::move(Done));
        ++Progress.SongsDone;
    }
}
