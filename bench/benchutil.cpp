// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchutil.h"

#include <QString>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

int Failures = 0;

} // namespace

// ---------------------------------------------------------------- measuring

int64_t NowNs()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<int64_t>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t Mid = Values.size() / 2;
    return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

double TimeUs(const std::function<void()> &Work)
{
    const int64_t Start = NowNs();
    Work();
    return static_cast<double>(NowNs() - Start) / 1000.0;
}

double LongestAwayMs(const std::function<void()> &Work)
{
    constexpr int TickMs = 5;
    int64_t Last = NowNs(), Max = 0;
    QTimer Tick;
    Tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Tick, &QTimer::timeout, [&] {
        const int64_t Now = NowNs();
        Max = std::max<int64_t>(Max, Now - Last - int64_t(TickMs) * 1000000);
        Last = Now;
    });
    Tick.start(TickMs);
    Last = NowNs();
    Work();
    Tick.stop();
    return static_cast<double>(Max) / 1e6;
}

double PerArchiveUs(const std::vector<std::string> &Corpus, const std::function<bool(const std::string &)> &Read)
{
    size_t Found = 0;
    const double Us = TimeUs([&] {
        for (const std::string &Path : Corpus)
            Found += Read(Path);
    });
    if (Found != Corpus.size())
        std::printf("warning: read %zu of %zu archives\n", Found, Corpus.size());
    return Us / static_cast<double>(Corpus.size());
}

// ---------------------------------------------------------------- the printed lines

void Figure(const std::string &What, double Ours, double Theirs, const char *Unit, const std::string &VersusWhat,
            double Target, bool AtMost)
{
    const double Ratio = Theirs > 0 ? Ours / Theirs : 0;
    const bool Met = AtMost ? Ratio <= Target : Ratio >= Target;
    if (!Met)
        ++Failures;
    std::printf("%-44s %10.1f %-5s vs %-26s %10.1f %-5s = %5.2fx  (target %s %.2fx) %s\n", What.c_str(), Ours, Unit,
                VersusWhat.c_str(), Theirs, Unit, Ratio, AtMost ? "<=" : ">=", Target, Met ? "met" : "MISSED");
    std::fflush(stdout);
}

void Info(const std::string &What, double Value, const char *Unit)
{
    std::printf("%-44s %10.1f %s\n", What.c_str(), Value, Unit);
    std::fflush(stdout);
}

void CountMissedTarget()
{
    ++Failures;
}

int MissedTargets()
{
    return Failures;
}

// ---------------------------------------------------------------- the machine and its files

std::string FileSystemType(const std::string &Path)
{
    struct statfs Fs {};
    if (::statfs(Path.c_str(), &Fs) != 0)
        return "unknown";
    static const std::map<unsigned long, const char *> Names{
        {0xEF53, "ext4"},          {0x01021994, "tmpfs"}, {0x58465342, "xfs"},  {0x9123683E, "btrfs"},
        {0x794C7630, "overlayfs"}, {0x6969, "nfs"},       {0x65735546, "fuse"}, {0x2FC12FC1, "zfs"},
        {0xF2F52010, "f2fs"},      {0x858458F6, "ramfs"}, {0x4D44, "vfat"},     {0x5346544E, "ntfs"},
    };
    const auto It = Names.find(static_cast<unsigned long>(Fs.f_type));
    if (It != Names.end())
        return It->second;
    char Hex[32];
    std::snprintf(Hex, sizeof Hex, "0x%lx", static_cast<unsigned long>(Fs.f_type));
    return Hex;
}

std::string CpuModel()
{
    std::ifstream In("/proc/cpuinfo");
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind("model name", 0) == 0) {
            const size_t Colon = Line.find(':');
            return Colon == std::string::npos ? Line : Line.substr(Colon + 2);
        }
    }
    return "unknown";
}

std::string LoadAverage()
{
    std::ifstream In("/proc/loadavg");
    std::string One;
    In >> One;
    return One.empty() ? "?" : One;
}

std::vector<std::string> ZipFiles(const std::string &Folder)
{
    std::vector<std::string> Paths;
    if (DIR *Dir = ::opendir(Folder.c_str())) {
        while (const dirent *Entry = ::readdir(Dir)) {
            const std::string Name = Entry->d_name;
            if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".zip") == 0)
                Paths.push_back(Folder + "/" + Name);
        }
        ::closedir(Dir);
    }
    std::sort(Paths.begin(), Paths.end());
    return Paths;
}

QStringList ToQt(const std::vector<std::string> &Paths, size_t Count)
{
    QStringList List;
    List.reserve(static_cast<qsizetype>(Count));
    for (size_t i = 0; i < Count && !Paths.empty(); ++i)
        List << QString::fromStdString(Paths[i % Paths.size()]);
    return List;
}

void RemoveTree(const std::string &Folder)
{
    if (DIR *Dir = ::opendir(Folder.c_str())) {
        while (const dirent *Entry = ::readdir(Dir)) {
            const std::string Name = Entry->d_name;
            if (Name != "." && Name != "..")
                ::unlink((Folder + "/" + Name).c_str());
        }
        ::closedir(Dir);
    }
    ::rmdir(Folder.c_str());
}

long ResidentBytes()
{
    std::ifstream In("/proc/self/statm");
    long Size = 0, Resident = 0;
    In >> Size >> Resident;
    return Resident * ::sysconf(_SC_PAGESIZE);
}

void UseTempFolder(const std::string &Folder)
{
    // The program takes TEMP, then TMP, then TMPDIR: only TMPDIR is left to choose.
    ::unsetenv("TEMP");
    ::unsetenv("TMP");
    ::setenv("TMPDIR", Folder.c_str(), 1);
}

// ---------------------------------------------------------------- other programs

std::string RunCapture(const std::vector<std::string> &Argv, const std::vector<std::string> &ExtraEnv, int64_t *StartNs)
{
    std::vector<std::string> EnvText(ExtraEnv);
    for (char **e = environ; *e; ++e) {
        const std::string Entry = *e;
        const std::string Key = Entry.substr(0, Entry.find('='));
        const bool Overridden = std::any_of(ExtraEnv.begin(), ExtraEnv.end(),
                                            [&](const std::string &x) { return x.rfind(Key + "=", 0) == 0; });
        if (!Overridden)
            EnvText.push_back(Entry);
    }
    std::vector<char *> Env, Args;
    for (std::string &e : EnvText)
        Env.push_back(e.data());
    Env.push_back(nullptr);
    std::vector<std::string> ArgText(Argv);
    for (std::string &a : ArgText)
        Args.push_back(a.data());
    Args.push_back(nullptr);

    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    pid_t Pid = 0;
    if (StartNs)
        *StartNs = NowNs();
    const int Rc = ::posix_spawnp(&Pid, Args[0], &Actions, nullptr, Args.data(), Env.data());
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    std::string Out;
    if (Rc == 0) {
        char Buf[4096];
        ssize_t n;
        while ((n = ::read(Pipe[0], Buf, sizeof Buf)) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            Out.append(Buf, static_cast<size_t>(n));
        }
    }
    ::close(Pipe[0]);
    int Status = 0;
    if (Rc != 0 || ::waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return {};
    return Out;
}

double ValueAfter(const std::string &Output, const std::string &Key)
{
    const size_t At = Output.find(Key + " ");
    return At == std::string::npos ? -1 : std::strtod(Output.c_str() + At + Key.size() + 1, nullptr);
}
