// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchoptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

TOptions ParseOptions(int argc, char **argv, const std::string &PartsUsage)
{
    TOptions Options;
    const std::map<std::string, std::string *> Texts{
        {"--corpus", &Options.Corpus},
        {"--rows", &Options.Rows},
        {"--disk-temp", &Options.DiskTemp},
        {"--tmpfs-temp", &Options.TmpfsTemp},
        {"--python", &Options.Python},
        {"--python-script", &Options.PythonScript},
        {"--song-folders", &Options.SongFolders},
        {"--song-folders-script", &Options.SongFoldersScript},
        {"--install-songs", &Options.InstallSongs},
        {"--install-script", &Options.InstallScript},
        {"--levels", &Options.Levels},
        {"--arrivals", &Options.Arrivals},
        {"--check-script", &Options.CheckScript},
        {"--program", &Options.Program},
        {"--minimal", &Options.Minimal},
        {"--hook", &Options.Hook},
        {"--only", &Options.Only},
        {"--real-corpus", &Options.RealCorpus},
    };
    if (const char *Real = std::getenv("TENDRIXER_REAL_CORPUS"))
        Options.RealCorpus = Real;
    const std::map<std::string, int *> Numbers{{"--rounds", &Options.Rounds}, {"--many-rows", &Options.ManyRows}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string Key = argv[i];
        if (const auto It = Texts.find(Key); It != Texts.end())
            *It->second = argv[i + 1];
        else if (const auto Nt = Numbers.find(Key); Nt != Numbers.end())
            *Nt->second = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "unknown option %s\n", Key.c_str());
            std::exit(2);
        }
    }
    if (Options.Corpus.empty() || Options.Rows.empty() || Options.DiskTemp.empty() || Options.TmpfsTemp.empty()) {
        std::fprintf(stderr,
                     "usage: %s --corpus DIR --rows DIR --disk-temp DIR --tmpfs-temp DIR [--python-script FILE]\n"
                     "          [--program FILE --minimal FILE --hook FILE] [--rounds N] [--many-rows N]\n"
                     "          [--real-corpus DIR] [--song-folders DIR --song-folders-script FILE]\n"
                     "          [--install-songs DIR --install-script FILE] [--levels DIR --arrivals DIR]\n"
                     "          [--check-script FILE] [--only PART,...]\n"
                     "%s",
                     argv[0], PartsUsage.c_str());
        std::exit(2);
    }
    Options.SomeRows = std::max(1, Options.ManyRows / 10);
    Options.FewRows = std::max(1, Options.ManyRows / 100);
    return Options;
}
