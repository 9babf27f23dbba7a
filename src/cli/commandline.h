// The program's command line: Tendrixer [--help] [--version] [--print] [PATH...]. Qt Core only.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
    enum TAction { OpenWindow, ShowHelp, ShowVersion, PrintNames, BadUse };
    TAction Action = OpenWindow;
    // The paths as argv's bytes, which need not be UTF-8. For the window relative ones are taken
    // from WorkingFolder; --print keeps them as given, as it prints them.
    std::vector<std::string> Paths;
    QString Error; // BadUse: what was wrong
};

// Reads argv. The window's toolkit takes its own options (-platform, -style, ...) out of argv
// when it starts, and it needs a display to start; read before that, with ToolkitOptionsLeft,
// those options are let pass, so that help, version, --print and bad use are answered without a
// display. Only --print's paths are taken then.
TCommandLine ParseCommandLine(int argc, const char *const *argv, std::string_view WorkingFolder,
                              bool ToolkitOptionsLeft = false);

// What --help and --version print.
QString UsageText();
QString VersionText();
// The line that follows an error on bad use.
QString TryHelpText();
