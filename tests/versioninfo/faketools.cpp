// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "faketools.h"

#include "zel_versioninfo.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

// Builds the world in which the operating-system tests run: files go under a scratch folder, fake
// programs become shell scripts that log their calls, and the sysinfo figures come from static
// fields. SetUp redirects PATH, the sysinfo source and the system root, and TearDown puts them
// back, so tests add their programs and files in between. Both reset the cached OS details,
// because the cache outlives a single test.
void WriteFile(const std::string &Path, const std::string &Content)
{
    fs::create_directories(fs::path(Path).parent_path());
    WriteWholeFile(Path, Content);
}

namespace {

std::string ShellQuoted(const std::string &Text)
{
    // Within single quotes the shell takes text literally, so a quote has to close the string, add
    // an escaped quote and open it again: a'b becomes 'a'\''b'.
    std::string Out = "'";
    for (char C : Text) {
        if (C == '\'')
            Out += "'\\''";
        else
            Out += C;
    }
    return Out + "'";
}

bool FakeSysinfo(ZelVersionInfoTesting::TSysinfoFigures &Figures);

} // namespace

void FakeSystemTest::SetUp()
{
    fs::create_directories(Bin());
    fs::create_directories(Root());
    // HadPath tells an unset PATH from an empty one, so that TearDown can restore either state.
    if (const char *Path = std::getenv("PATH")) {
        HadPath = true;
        SavedPath = Path;
    }
    setenv("PATH", Bin().c_str(), 1);
    SysinfoWorks = true;
    SysinfoUptime = 0.0;
    SysinfoRam = 0;
    ZelVersionInfoTesting::SetSysinfoSource(FakeSysinfo);
    ZelVersionInfoTesting::SetSystemRoot(Root());
    ZelVersionInfoTesting::ResetOSDetailsCache();
}

void FakeSystemTest::TearDown()
{
    if (HadPath)
        setenv("PATH", SavedPath.c_str(), 1);
    else
        unsetenv("PATH");
    ZelVersionInfoTesting::SetSysinfoSource(nullptr);
    ZelVersionInfoTesting::SetSystemRoot("");
    ZelVersionInfoTesting::ResetOSDetailsCache();
}

void FakeSystemTest::ProgramScript(const std::string &Name, const std::string &Body)
{
    // The call is logged before Body runs, so a body that exits early or kills itself still leaves
    // its line.
    const std::string Path = ProgramPath(Name);
    // Only shell built-ins: the private PATH holds nothing else.
    WriteFile(Path, "#!/bin/sh\n"
                    "{ printf '%s' " +
                        ShellQuoted(Name) + "; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> " +
                        ShellQuoted(Log()) +
                        "\n"
                        "echo 'noise on stderr' >&2\n" +
                        Body + "\n");
    chmod(Path.c_str(), 0755);
}

void FakeSystemTest::Program(const std::string &Name, const std::string &Output, int ExitCode)
{
    // The %s format keeps percent signs and backslashes in Output as they are and adds no line
    // break.
    ProgramScript(Name, "printf '%s' " + ShellQuoted(Output) + "\nexit " + std::to_string(ExitCode));
}

std::string FakeSystemTest::Calls() const
{
    return ReadWholeFile(Log());
}

void FakeSystemTest::SystemFile(const std::string &Path, const std::string &Content)
{
    WriteFile(Root() + Path, Content);
}

namespace {

bool FakeSysinfo(ZelVersionInfoTesting::TSysinfoFigures &Figures)
{
    if (!FakeSystemTest::SysinfoWorks)
        return false;
    Figures.UptimeSeconds = FakeSystemTest::SysinfoUptime;
    Figures.TotalRamBytes = FakeSystemTest::SysinfoRam;
    return true;
}

} // namespace
