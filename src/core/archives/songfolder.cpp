// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfolder.h"

#include "asciicase.h"
#include "fdio.h"
#include "folderscan.h"
#include "songarchive.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// A regular file only: a named pipe must not hang a worker, a device must not be read at all.
int OpenRegular(int DirFd, const char *Name)
{
    TFd Fd(::openat(DirFd, Name, ReadFlags));
    struct stat St {};
    if (!Fd || ::fstat(Fd.get().Fd, &St) != 0)
        return -1;
    if (!S_ISREG(St.st_mode)) {
        errno = ENOENT; // a folder or a device of that name is no such file
        return -1;
    }
    return Fd.release().Fd;
}

TFd OpenFolder(const std::string &FolderPath, std::optional<TFileIdentity> *Identity)
{
    TFd Dir(::open(FolderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!Dir || !Identity)
        return Dir;
    // A stat a folder, which the installer's look through a whole CustomLevels goes without.
    struct stat St {};
    if (::fstat(Dir.get().Fd, &St) != 0)
        return TFd();
    *Identity = IdentityOf(St);
    return Dir;
}

std::optional<std::string> ReadInfo(int DirFd)
{
    const TFd Info(OpenFolderEntry(DirFd, InfoFileName));
    std::string Bytes;
    if (!Info || !ReadToEnd(Info.get().Fd, Bytes, MaxInfoFileSize))
        return std::nullopt;
    return Bytes;
}

} // namespace

int OpenFolderEntry(int DirFd, const std::string &Name)
{
    if (Name.empty() || Name.find('/') != std::string::npos) {
        errno = ENOENT;
        return -1;
    }
    const int Exact = OpenRegular(DirFd, Name.c_str());
    if (Exact >= 0 || errno != ENOENT)
        return Exact;
    // Map editors write "Info.dat" where the format names "info.dat": one more open spares
    // listing half the folders of a CustomLevels.
    if (const char First = Name.front(); First >= 'a' && First <= 'z') {
        std::string Capital = Name;
        Capital.front() = static_cast<char>(First - 'a' + 'A');
        const int Capitalised = OpenRegular(DirFd, Capital.c_str());
        if (Capitalised >= 0 || errno != ENOENT)
            return Capitalised;
    }
    // A listing cut short still offers what it read: the look is for the file, not the folder.
    std::vector<std::string> Names;
    if (!FolderNames(DirFd, Names) && Names.empty())
        return -1;
    std::vector<std::string> Matches;
    for (std::string &Entry : Names)
        if (EqualsIgnoringAsciiCase(Entry, Name))
            Matches.push_back(std::move(Entry));
    std::sort(Matches.begin(), Matches.end());
    for (const std::string &Match : Matches)
        if (const int Fd = OpenRegular(DirFd, Match.c_str()); Fd >= 0)
            return Fd;
    errno = ENOENT;
    return -1;
}

std::optional<std::string> ReadFolderInfo(const std::string &FolderPath, std::optional<TFileIdentity> *Identity)
{
    const TFd Dir = OpenFolder(FolderPath, Identity);
    if (!Dir)
        return std::nullopt;
    return ReadInfo(Dir.get().Fd);
}

std::optional<std::string> ReadFolderInfoIn(int ParentFd, const std::string &FolderName)
{
    // A path from the open parent to each usual name of the file spares opening the folder.
    for (const char *Name : {InfoFileName, "Info.dat"}) {
        const TFd Info(OpenRegular(ParentFd, (FolderName + '/' + Name).c_str()));
        if (Info) {
            std::string Bytes;
            if (!ReadToEnd(Info.get().Fd, Bytes, MaxInfoFileSize))
                return std::nullopt;
            return Bytes;
        }
        if (errno != ENOENT)
            return std::nullopt; // ENOTDIR: no folder; anything else: there but unreadable
    }
    const TFd Dir(::openat(ParentFd, FolderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!Dir)
        return std::nullopt;
    return ReadInfo(Dir.get().Fd);
}

std::optional<TSongInfo> ReadFolderSong(const std::string &FolderPath, std::optional<TFileIdentity> *Identity)
{
    const TFd Dir = OpenFolder(FolderPath, Identity);
    if (!Dir)
        return std::nullopt;
    const std::optional<std::string> Bytes = ReadInfo(Dir.get().Fd);
    if (!Bytes)
        return std::nullopt;
    return ReadSongInfo(*Bytes, [&](const std::string &Name, size_t Count) -> std::optional<std::string> {
        const TFd File(OpenFolderEntry(Dir.get().Fd, Name));
        if (!File)
            // A file that is there but cannot be opened is no missing one: the game would find it.
            return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::string());
        std::string Start(Count, '\0');
        const ssize_t n = Count ? ReadOnceAt(File.get().Fd, Start.data(), Count, 0) : 0;
        Start.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return Start;
    });
}

bool ReadFolderInfoAndNamedFiles(
    const std::string &FolderPath,
    const std::function<std::optional<std::vector<std::string>>(std::string_view Info)> &NamesFor,
    const std::function<void(std::string_view Bytes)> &Sink, uint64_t Limit)
{
    const TFd Dir = OpenFolder(FolderPath, nullptr);
    if (!Dir)
        return false;
    const std::optional<std::string> Info = ReadInfo(Dir.get().Fd);
    if (!Info)
        return false;
    const std::optional<std::vector<std::string>> Names = NamesFor(*Info);
    if (!Names)
        return false;
    uint64_t Passed = 0;
    for (const std::string &Name : *Names) {
        if (Name.find_first_of("/\\") != std::string::npos)
            return false; // files are read from the song's top only, as from an archive's
        const TFd File(OpenFolderEntry(Dir.get().Fd, Name));
        if (!File) {
            if (errno == ENOENT)
                continue; // the game passes over a file that is not there
            return false;
        }
        std::string Bytes;
        if (!ReadToEnd(File.get().Fd, Bytes, Limit - Passed))
            return false;
        Passed += Bytes.size();
        Sink(Bytes);
    }
    return true;
}
