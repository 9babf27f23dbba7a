// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of real files (--only text).
#include "figures.h"

#include "benchutil.h"
#include "songinfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The program's text reader over real description files, in memory: the part of a drop that
// depends on what the editors wrote.
void TextFigure(const TOptions &Options)
{
    std::vector<std::string> Texts;
    if (!Options.RealCorpus.empty()) {
        std::vector<std::string> Paths;
        // Several folders may be named, separated by ':' as in PATH.
        for (size_t Start = 0; Start <= Options.RealCorpus.size();) {
            const size_t Colon = std::min(Options.RealCorpus.find(':', Start), Options.RealCorpus.size());
            const std::string Folder = Options.RealCorpus.substr(Start, Colon - Start);
            Start = Colon + 1;
            DIR *Dir = Folder.empty() ? nullptr : ::opendir(Folder.c_str());
            if (!Dir)
                continue;
            while (const dirent *Entry = ::readdir(Dir)) {
                const std::string Name = Entry->d_name;
                if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".dat") == 0)
                    Paths.push_back(Folder + "/" + Name);
            }
            ::closedir(Dir);
        }
        std::sort(Paths.begin(), Paths.end());
        for (const std::string &Path : Paths) {
            std::ifstream In(Path, std::ios::binary);
            Texts.emplace_back(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
        }
    }
    if (Texts.empty()) {
        std::printf("reading real info.dat files: not measured (set TENDRIXER_REAL_CORPUS or --real-corpus)\n");
        return;
    }
    size_t Bytes = 0;
    for (const std::string &Text : Texts)
        Bytes += Text.size();
    constexpr int Passes = 1000;
    size_t Sink = 0;
    const auto Pass = [&] {
        for (const std::string &Text : Texts)
            Sink += ParseInfoText(Text).Levels.size();
    };
    Pass();
    // The reader neither waits nor sleeps: its processor time is its time on an idle machine,
    // and it stays so when other programs share the processor. The time on the clock is shown too.
    const auto CpuNs = [] {
        timespec Now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
        return static_cast<int64_t>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
    };
    const double Files = Passes * static_cast<double>(Texts.size());
    std::vector<double> PerFile, WallPerFile;
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        const int64_t Start = CpuNs();
        WallPerFile.push_back(TimeUs([&] {
                                  for (int i = 0; i < Passes; ++i)
                                      Pass();
                              }) /
                              Files);
        PerFile.push_back(static_cast<double>(CpuNs() - Start) / 1000.0 / Files);
    }
    if (Sink == 0)
        std::printf("warning: the real files gave no difficulties\n");
    char What[96];
    std::snprintf(What, sizeof What, "reading a real info.dat, %zu files of %.1f KB (us CPU)", Texts.size(),
                  static_cast<double>(Bytes) / static_cast<double>(Texts.size()) / 1000.0);
    Figure(What, Median(PerFile), 10, "us", "budget", 1.0);
    Info("  the same on the clock", Median(WallPerFile), "us/file");
}

} // namespace

void TextBench(const TFigureRun &Run)
{
    TextFigure(Run.Options);
}
