// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Songs installed from the window (--only window-install): the longest time away from the event loop
// meanwhile, and the time a song against the installer alone over the same songs and names.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "installsetting.h"
#include "namecheck.h"
#include "songinstall.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Enough songs for the window's own work to show, few enough for every round to write them all.
constexpr size_t InstalledSongs = 500;

size_t EntriesIn(const std::string &Folder)
{
    size_t Count = 0;
    for ([[maybe_unused]] const auto &Entry : std::filesystem::directory_iterator(Folder))
        ++Count;
    return Count;
}

} // namespace

void WindowInstallBench(const TFigureRun &Run)
{
    const size_t Count = std::min(Run.Corpus.size(), InstalledSongs);
    // On the tmpfs, so that the figure is the program's work and not the disk's syncs.
    const std::string Target = Run.Options.TmpfsTemp + "/install-target";
    TBenchWindow Window;
    Window.Form.InstallQuestionDlg = [](const QString &) { return TInstallAnswer::Install; };
    Window.Drop(ToQt(Run.Corpus, Count));
    Window.Form.btnToggleCheckboxesClick(Window.Form.btnToggleCheckboxes); // every row checked
    const TSongRows &Rows = Window.Form.Rows();

    std::vector<double> Ours, Alone, Longest;
    for (int Round = 0; Round <= Run.Options.Rounds; ++Round) { // round 0 warms the caches
        std::filesystem::create_directory(Target);
        StoreInstallFolder(Target);
        const int Reports = Window.Dialogs;
        double Us = 0;
        const double Away = LongestAwayMs([&] {
            Us = TimeUs([&] {
                Window.Form.MenuItemInstallSongsClick(Window.Form.MenuItemInstallSongs);
                while (Window.Form.InstallInProgress()) {
                    QEventLoop Loop;
                    QObject::connect(&Window.Form, &TTendrixForm::InstallDone, &Loop, &QEventLoop::quit);
                    QTimer::singleShot(100, &Loop, &QEventLoop::quit);
                    Loop.exec();
                }
            });
        });
        if (Window.Dialogs != Reports + 1 || EntriesIn(Target) != Count)
            std::printf("warning: the window installed %zu of %zu songs\n", EntriesIn(Target), Count);
        std::filesystem::remove_all(Target);

        std::filesystem::create_directory(Target);
        const size_t NameMax = FolderNameMax(Target);
        const double AloneUs = TimeUs([&] {
            TSongInstaller Installer(Target);
            for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
                const TSongRowId Id = Rows.IdAt(Position);
                Installer.Install(Rows.Path(Id), Rows.FolderName(Id, NameMax), Rows.Value(Id, TSongField::SongName),
                                  Rows.Value(Id, TSongField::SongAuthor));
            }
        });
        std::filesystem::remove_all(Target);
        if (Round == 0)
            continue;
        Ours.push_back(Us / static_cast<double>(Count));
        Alone.push_back(AloneUs / static_cast<double>(Count));
        Longest.push_back(Away);
    }
    const std::string At = std::to_string(Count) + " songs";
    Figure("install from the window, " + At + " (us/song)", Median(Ours), Median(Alone), "us",
           "TSongInstaller alone, same songs and names", 1.15);
    Figure("away from the event loop, " + At + " installed (ms)", Median(Longest), 50, "ms", "50 ms", 1.0);
}
