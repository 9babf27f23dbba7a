// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up (--only start-up): the program to its window shown, offscreen, against a minimal Qt
// Widgets window, both timed by the probe bench/shown_hook.cpp.
#include "figures.h"

#include "benchutil.h"
#include "mainunit.h"

#include <QSize>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

double StartupMs(const TOptions &Options, std::vector<std::string> Argv, const std::string &AlsoPreload = {})
{
    int64_t Start = 0;
    const std::string Preload = Options.Hook + (AlsoPreload.empty() ? "" : ":" + AlsoPreload);
    const std::string Out = RunCapture(Argv, {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + Preload}, &Start);
    const double Shown = ValueAfter(Out, "shown_ns");
    return Shown > 0 ? (Shown - static_cast<double>(Start)) / 1e6 : -1;
}

void StartupFigure(const TOptions &Options)
{
    if (Options.Program.empty() || Options.Minimal.empty() || Options.Hook.empty()) {
        std::printf("start-up: not measured (needs --program, --minimal and --hook)\n");
        return;
    }
    // The same window at the program's size with a line of text, and that with libzip and the
    // libraries it needs loaded: what any program showing this window pays before its own work.
    const QSize Size = TTendrixForm().size();
    const std::vector<std::string> Sized{Options.Minimal, "--label", "--size",
                                         std::to_string(Size.width()) + "x" + std::to_string(Size.height())};
    Dl_info Zip{};
    const std::string Libzip =
        ::dladdr(reinterpret_cast<void *>(&zip_libzip_version), &Zip) && Zip.dli_fname ? Zip.dli_fname : "";

    StartupMs(Options, {Options.Program}); // load the libraries into the page cache
    StartupMs(Options, {Options.Minimal});
    std::vector<double> Ours, Minimal, Label, SizedLabel, SizedZip;
    for (int i = 0; i < 4 * Options.Rounds; ++i) {
        Ours.push_back(StartupMs(Options, {Options.Program}));
        Minimal.push_back(StartupMs(Options, {Options.Minimal}));
        Label.push_back(StartupMs(Options, {Options.Minimal, "--label"}));
        SizedLabel.push_back(StartupMs(Options, Sized));
        if (!Libzip.empty())
            SizedZip.push_back(StartupMs(Options, Sized, Libzip));
    }
    if (*std::min_element(Ours.begin(), Ours.end()) < 0 || *std::min_element(Minimal.begin(), Minimal.end()) < 0) {
        std::printf("start-up: a program did not report its window\n");
        CountMissedTarget();
        return;
    }
    Figure("start-up to window shown, offscreen (ms)", Median(Ours), Median(Minimal), "ms", "minimal Qt Widgets window",
           1.3);
    // The empty window never loads a font; one line of text shows what that alone costs.
    Info("  minimal window with one label", Median(Label), "ms");
    const std::string At = std::to_string(Size.width()) + "x" + std::to_string(Size.height());
    Info("  the same at " + At, Median(SizedLabel), "ms");
    if (!SizedZip.empty())
        std::printf("%-44s %10.1f ms = %.2fx the minimal window\n", "  the same with libzip loaded", Median(SizedZip),
                    Median(SizedZip) / Median(Minimal));
}

} // namespace

void StartupBench(const TFigureRun &Run)
{
    StartupFigure(Run.Options);
}
