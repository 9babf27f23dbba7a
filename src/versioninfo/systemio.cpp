// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The building blocks of the operating-system queries: running a program, reading a system text
// file, rounding memory.
#include "zel_versioninfo.h"

#include "fdio.h"
#include "lines.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

[[noreturn]] void ThrowReadError(const std::string &Path, int Error)
{
    throw ESystemFileError("Cannot read " + Path + ": " + std::strerror(Error));
}

} // namespace

TCommandRun RunCommand(const std::string &Program, const std::vector<std::string> &Arguments)
{
    TCommandRun Run;

    // Built first: running out of memory here leaves no descriptor open and no spawn settings held.
    std::vector<char *> Argv;
    Argv.push_back(const_cast<char *>(Program.c_str()));
    for (const auto &Argument : Arguments)
        Argv.push_back(const_cast<char *>(Argument.c_str()));
    Argv.push_back(nullptr);

    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return Run; // could not be started: a failed run with empty output
    TFd ReadEnd(Pipe[0]);
    TFd WriteEnd(Pipe[1]);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, WriteEnd.get().Fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A GUI host may ignore SIGPIPE or block signals; the child must not inherit that.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Defaults, NoMask;
    sigemptyset(&Defaults);
    sigaddset(&Defaults, SIGPIPE);
    sigemptyset(&NoMask);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    posix_spawnattr_setsigmask(&Attributes, &NoMask);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t Child = -1;
    const int SpawnError = posix_spawnp(&Child, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    WriteEnd.reset(); // the child's copy alone is left, so the output ends when the child does
    if (SpawnError != 0)
        return Run; // missing or not startable: a failed run with empty output

    // A read that fails part-way is absorbed on purpose: the run keeps what came so far, and
    // whether it succeeded is the child's exit status.
    ReadToEnd(ReadEnd.get().Fd, Run.Output);
    ReadEnd.reset(); // before the wait: a child still writing then ends on SIGPIPE

    int Status = 0;
    pid_t Waited;
    do
        Waited = waitpid(Child, &Status, 0);
    while (Waited < 0 && errno == EINTR);
    Run.Succeeded = Waited == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    return Run;
}

std::string ReadTextFileJoined(const std::string &Path)
{
    const TFd Fd(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!Fd)
        ThrowReadError(Path, errno);
    std::string Raw;
    if (!ReadToEnd(Fd.get().Fd, Raw))
        ThrowReadError(Path, errno);

    std::vector<std::string_view> Lines;
    SplitLines(Raw, Lines);
    std::string Joined;
    Joined.reserve(Raw.size() + 1);
    for (const std::string_view Line : Lines) {
        Joined.append(Line);
        Joined.push_back('\n');
    }
    return Joined;
}

double PhysicalMemoryGBFromBytes(std::uint64_t TotalBytes)
{
    const double Tenths = static_cast<double>(TotalBytes) / 1024.0 / 1024.0 / 1024.0 * 10.0;
    // Halves go to the even neighbour whatever the floating-point rounding mode.
    double Whole = std::floor(Tenths);
    const double Fraction = Tenths - Whole;
    if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Whole, 2.0) != 0.0))
        Whole += 1.0;
    return Whole / 10.0;
}
