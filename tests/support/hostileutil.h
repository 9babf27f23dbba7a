// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the hostile-input tests.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Names inside a folder, sorted; empty when it holds nothing or does not exist.
inline std::vector<std::string> EntriesOf(const std::string &Folder)
{
    std::vector<std::string> Names;
    std::error_code Ec;
    for (auto It = std::filesystem::directory_iterator(Folder, Ec); !Ec && It != std::filesystem::directory_iterator();
         It.increment(Ec))
        Names.push_back(It->path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// A tmpfs of our own, so that "full" is real and touches nothing else; needs mount rights.
class TTinyTmpfs {
public:
    TTinyTmpfs(const std::string &Path, const std::string &Options) : Path_(Path)
    {
        ::mkdir(Path.c_str(), 0700);
        Mounted_ =
            ::mount("tendrixer-test", Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, Options.c_str()) == 0;
        Error_ = Mounted_ ? 0 : errno;
    }
    ~TTinyTmpfs()
    {
        if (Mounted_)
            ::umount2(Path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return Mounted_; }
    std::string Why() const { return "cannot mount a tmpfs here (" + std::string(std::strerror(Error_)) + ")"; }

private:
    std::string Path_;
    bool Mounted_ = false;
    int Error_ = 0;
};

// Writes until the file system refuses; returns errno of the refusal.
inline int FillUp(const std::string &Path)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (Fd < 0)
        return errno;
    const std::string Chunk(4096, 'f');
    int Err = 0;
    while (Err == 0) {
        if (::write(Fd, Chunk.data(), Chunk.size()) < 0)
            Err = errno;
    }
    ::close(Fd);
    return Err;
}
