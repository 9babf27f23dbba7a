// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatmount.h"

#include "ziptestutil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The program's full path on PATH or in the system folders, which an ordinary user's PATH
// may lack (mkfs.vfat lives in /usr/sbin); empty when there is none.
std::string FindProgram(const std::string &Name)
{
    std::string Folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    Folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream In(Folders);
    for (std::string Folder; std::getline(In, Folder, ':');) {
        const std::string Path = Folder + "/" + Name;
        if (!Folder.empty() && ::access(Path.c_str(), X_OK) == 0)
            return Path;
    }
    return {};
}

// Starts Argv[0] with its output going to LogPath. DieWithUs: the child is ended when this
// process ends, however it ends, so that a driver never outlives a crashed test.
pid_t Start(const std::vector<std::string> &Argv, const std::string &LogPath, bool DieWithUs)
{
    std::vector<char *> Args;
    for (const std::string &Arg : Argv)
        Args.push_back(const_cast<char *>(Arg.c_str()));
    Args.push_back(nullptr);
    const pid_t Parent = ::getpid();
    const pid_t Child = ::fork();
    if (Child != 0)
        return Child;
    if (DieWithUs && (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != Parent))
        ::_exit(126);
    const int Log = ::open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Null = ::open("/dev/null", O_RDONLY);
    if (Log < 0 || Null < 0 || ::dup2(Null, 0) < 0 || ::dup2(Log, 1) < 0 || ::dup2(Log, 2) < 0)
        ::_exit(126);
    ::execv(Args[0], Args.data());
    ::_exit(127);
}

// Runs a program to its end; its exit status, or -1.
int Run(const std::vector<std::string> &Argv, const std::string &LogPath)
{
    const pid_t Child = Start(Argv, LogPath, false);
    int Status = 0;
    if (Child < 0 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}

std::string LogText(const std::string &LogPath)
{
    try {
        std::string Text = ReadWholeFile(LogPath);
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
            Text.pop_back();
        return Text.empty() ? "no output" : Text;
    } catch (const std::exception &) {
        return "no output";
    }
}

bool Exited(pid_t Child, std::chrono::milliseconds Within)
{
    const auto Until = std::chrono::steady_clock::now() + Within;
    do {
        int Status = 0;
        const pid_t Got = ::waitpid(Child, &Status, WNOHANG);
        if (Got == Child || (Got < 0 && errno == ECHILD))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < Until);
    return false;
}

} // namespace

TFatMount::TFatMount(const std::string &Folder) : MountPoint_(Folder + "/fat")
{
    Mounted_ = Mount(Folder);
    if (!Mounted_)
        Unmount(); // whatever got half way
}

TFatMount::~TFatMount()
{
    Unmount();
}

bool FuseMountedOn(const std::string &Path)
{
    // The mount table rather than statfs: a mount whose driver has died fails every call on
    // it, yet is still there.
    std::string Escaped;
    for (const char C : Path) {
        if (C == ' ' || C == '\t' || C == '\n' || C == '\\') {
            char Octal[8];
            std::snprintf(Octal, sizeof Octal, "\\%03o", static_cast<unsigned char>(C));
            Escaped += Octal;
        } else {
            Escaped += C;
        }
    }
    std::istringstream Table(ReadWholeFile("/proc/self/mounts"));
    for (std::string Line; std::getline(Table, Line);) {
        std::istringstream Fields(Line);
        std::string Source, Point, Type;
        Fields >> Source >> Point >> Type;
        if (Point == Escaped && Type.starts_with("fuse"))
            return true;
    }
    return false;
}

bool TFatMount::Mount(const std::string &Folder)
{
    const int Fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (Fuse < 0) {
        Why_ = "FUSE cannot be used here: /dev/fuse: " + std::string(std::strerror(errno));
        return false;
    }
    ::close(Fuse);
    const std::string Driver = FindProgram("fusefat");
    const std::string MakeFs = FindProgram("mkfs.vfat");
    Fusermount_ = FindProgram("fusermount");
    for (const auto &[Found, Package] :
         {std::pair{Driver, "fusefat (package fusefat)"}, std::pair{MakeFs, "mkfs.vfat (package dosfstools)"},
          std::pair{Fusermount_, "fusermount (package fuse)"}}) {
        if (Found.empty()) {
            Why_ = std::string("FUSE cannot be used here: no ") + Package;
            return false;
        }
    }

    const std::string Image = Folder + "/fat.img";
    const std::string Log = Folder + "/mount.log";
    const int Fd = ::open(Image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool Sized = Fd >= 0 && ::ftruncate(Fd, 8 << 20) == 0;
    if (Fd >= 0)
        ::close(Fd);
    if (!Sized || Run({MakeFs, Image}, Log) != 0) {
        Why_ = "no FAT image could be made: " + LogText(Log);
        return false;
    }
    char *Real = nullptr;
    if (::mkdir(MountPoint_.c_str(), 0755) != 0 || !(Real = ::realpath(MountPoint_.c_str(), nullptr))) {
        Why_ = "no mount point: " + std::string(std::strerror(errno));
        return false;
    }
    MountPoint_ = Real; // as the mount table names it
    std::free(Real);
    // In the foreground, so that the driver is our child and ends with us; auto_unmount has
    // fusermount take the mount down should the driver end any other way.
    Driver_ = Start({Driver, "-f", "-o", "rw+,auto_unmount", Image, MountPoint_}, Log, true);
    if (Driver_ < 0) {
        Why_ = "fusefat could not be started: " + std::string(std::strerror(errno));
        return false;
    }
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FuseMountedOn(MountPoint_)) {
        int Status = 0;
        if (::waitpid(Driver_, &Status, WNOHANG) == Driver_) {
            Driver_ = -1;
            Why_ = "FUSE mount refused: " + LogText(Log);
            return false;
        }
        if (std::chrono::steady_clock::now() > Until) {
            Why_ = "FUSE mount did not appear within 10 s: " + LogText(Log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void TFatMount::Unmount()
{
    const std::string Log = MountPoint_ + ".umount.log";
    if (FuseMountedOn(MountPoint_) && !Fusermount_.empty())
        Run({Fusermount_, "-u", MountPoint_}, Log);
    if (Driver_ > 0) {
        // The driver ends once its mount is gone; one that does not is ended (our own child).
        if (!Exited(Driver_, std::chrono::seconds(5))) {
            ::kill(Driver_, SIGTERM);
            if (!Exited(Driver_, std::chrono::seconds(3))) {
                ::kill(Driver_, SIGKILL);
                Exited(Driver_, std::chrono::seconds(3));
            }
        }
        Driver_ = -1;
    }
    // A mount whose driver is gone still blocks its folder until it is detached.
    if (FuseMountedOn(MountPoint_) && !Fusermount_.empty())
        Run({Fusermount_, "-u", "-z", MountPoint_}, Log);
    Mounted_ = false;
}
