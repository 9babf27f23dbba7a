// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fdio.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

void TCloseFd::operator()(pointer Handle) const
{
    ::close(Handle.Fd); // a read-only descriptor has nothing to lose on close
}

ssize_t ReadOnceAt(int Fd, void *Out, size_t Length, off_t Offset)
{
    for (;;) {
        const ssize_t n = ::pread(Fd, Out, Length, Offset);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

ssize_t ReadAt(int Fd, void *Out, size_t Length, off_t Offset)
{
    auto *Bytes = static_cast<char *>(Out);
    size_t Done = 0;
    while (Done < Length) {
        const ssize_t n = ReadOnceAt(Fd, Bytes + Done, Length - Done, Offset + static_cast<off_t>(Done));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        Done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(Done);
}

bool ReadToEnd(int Fd, std::string &Out, uint64_t Limit)
{
    char Buffer[65536];
    for (;;) {
        const ssize_t n = ::read(Fd, Buffer, sizeof Buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (Out.size() > Limit || static_cast<uint64_t>(n) > Limit - Out.size()) {
            errno = EFBIG;
            return false;
        }
        Out.append(Buffer, static_cast<size_t>(n));
    }
}

bool WriteAll(int Fd, std::string_view Data)
{
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        Data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool FolderNames(int DirFd, std::vector<std::string> &Names)
{
    const int ListFd = ::openat(DirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ListFd < 0)
        return false;
    DIR *Dir = ::fdopendir(ListFd);
    if (!Dir) {
        const int Err = errno;
        ::close(ListFd);
        errno = Err;
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent *Entry = ::readdir(Dir);
        if (!Entry)
            break;
        if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
            Names.emplace_back(Entry->d_name);
    }
    const int Err = errno;
    ::closedir(Dir);
    errno = Err;
    return Err == 0;
}
