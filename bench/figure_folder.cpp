// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A dropped folder (--only folder).
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "folderscan.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The corpus folder dropped whole against its archives dropped one by one, in the same order;
// TMPDIR on the tmpfs, where reading costs least and the walk weighs most.
void FolderFigure(const TOptions &Options, TBenchWindow &Window)
{
    const std::vector<std::string> Corpus = ZipFiles(Options.Corpus);
    UseTempFolder(Options.TmpfsTemp + "/");
    const QStringList Files = ToQt(Corpus, Corpus.size());
    const QStringList Folder{QString::fromStdString(Options.Corpus)};
    const double N = static_cast<double>(Corpus.size());
    auto DropUs = [&](const QStringList &Dropped) {
        const double Us = TimeUs([&] { Window.Drop(Dropped); });
        if (Window.RowCount() != static_cast<int>(Corpus.size()))
            std::printf("warning: the drop gave %d rows for %zu archives\n", Window.RowCount(), Corpus.size());
        Window.Clear();
        return Us / N;
    };
    auto WalkUs = [&] {
        size_t Found = 0;
        const double Us = TimeUs([&] {
            TArchiveScan Scan({Options.Corpus});
            while (Scan.Step()) {
            }
            Found = Scan.Files().size();
        });
        if (Found != Corpus.size())
            std::printf("warning: the walk found %zu of %zu archives\n", Found, Corpus.size());
        return Us / N;
    };
    DropUs(Folder); // warm the page cache and every lazy start-up on both sides
    DropUs(Files);
    std::vector<double> Folders, Singles, Walks;
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        // Alternate who goes first so that neither always follows the other's cache effects.
        if (Round % 2) {
            Singles.push_back(DropUs(Files));
            Folders.push_back(DropUs(Folder));
        } else {
            Folders.push_back(DropUs(Folder));
            Singles.push_back(DropUs(Files));
        }
        Walks.push_back(WalkUs());
    }
    Figure("drop of a folder of " + std::to_string(Corpus.size()) + " archives (us/archive)", Median(Folders),
           Median(Singles), "us", "the same files dropped", 1.1);
    Info("  the walk alone (TArchiveScan)", Median(Walks), "us/archive");
}

} // namespace

void FolderBench(const TFigureRun &Run)
{
    TBenchWindow Window;
    FolderFigure(Run.Options, Window);
}
