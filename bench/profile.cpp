// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tendrixer_bench --profile: one reader over the corpus, untimed, for callgrind or perf; how to
// profile is in docs/performance.md.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "songarchive.h"
#include "songinstall.h"
#include "zipreaders.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The installer's look through a CustomLevels alone: each archive installed under the name of a
// folder there, which it reads the folder's songs for and then finds taken, writing nothing.
int ProfileIndex(const std::string &Levels, const std::string &Arrivals)
{
    std::string Taken;
    for (const auto &Entry : std::filesystem::directory_iterator(Levels))
        if (Entry.is_directory() && Taken.empty())
            Taken = Entry.path().filename();
    size_t Looked = 0;
    for (const std::string &Path : ZipFiles(Arrivals)) {
        // A fresh installer each time, so that each reads the folder's songs again.
        TSongInstaller Installer(Levels);
        Looked += Installer.Install(Path, Taken, "", "").Code == TInstallCode::NameTaken;
    }
    std::printf("%zu looks through %s\n", Looked, Levels.c_str());
    return Looked ? 0 : 1;
}

} // namespace

int ProfileChild(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s --profile drop|sort|clear|pattern|toggle|reference|floor|libzip|member|archive "
                     "CORPUS TMPDIR\n"
                     "       %s --profile index CUSTOMLEVELS ARCHIVES\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string What = argv[2];
    if (What == "index")
        return ProfileIndex(argv[3], argv[4]);
    const std::vector<std::string> Corpus = ZipFiles(argv[3]);
    const std::string Temp = std::string(argv[4]) + "/";
    UseTempFolder(Temp);
    size_t Found = 0;
    if (What == "drop" || What == "sort" || What == "clear" || What == "pattern" || What == "toggle") {
        QApplication App(argc, argv);
        TBenchWindow Window;
        Window.Drop(ToQt(Corpus, Corpus.size()));
        Found = static_cast<size_t>(Window.RowCount());
        for (int Column : {colSongName, colSongAuthor, colSongAuthor}) {
            if (What == "sort") {
                Window.Form.lsFilesColumnClick(Column);
                Settle();
            }
        }
        if (What == "clear")
            Window.Clear();
        // Back to the default last, so that no pattern is kept.
        for (int i = 1; What == "pattern" && i <= 40; ++i) {
            Window.Form.cbNamePattern->setCurrentIndex(i % 2);
            Settle();
        }
        // The yardstick of a pattern pick: every row's mark flipped.
        for (int i = 0; What == "toggle" && i < 40; ++i) {
            Window.Form.btnToggleCheckboxesClick(Window.Form.btnToggleCheckboxes);
            Settle();
        }
    }
    for (const std::string &Path : Corpus) {
        if (What == "reference")
            Found += LibzipWithScratchFolder(Path, Temp).has_value();
        else if (What == "floor")
            Found += FloorReadInfo(Path).has_value();
        else if (What == "libzip")
            Found += LibzipReadInfo(Path).has_value();
        else if (What == "member")
            Found += ReadInfoMember(Path).has_value();
        else if (What == "archive")
            Found += ReadSongArchive(Path).has_value();
    }
    std::printf("%zu of %zu archives read\n", Found, Corpus.size());
    return Found == Corpus.size() ? 0 : 1;
}
