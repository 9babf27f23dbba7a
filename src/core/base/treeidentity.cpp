// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "treeidentity.h"

#include "fdio.h"
#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TTreeEntry EntryOf(std::string Path, const struct stat &St)
{
    return {std::move(Path), static_cast<uint32_t>(St.st_mode & S_IFMT), static_cast<uint64_t>(St.st_size),
            IdentityOf(St)};
}

// Folder is open; its entries go into Out under Prefix. Descriptors, not paths, so that a name
// swapped for a link midway is seen as the link.
bool AddFolder(int Folder, const std::string &Prefix, TTreeIdentity &Out)
{
    const int Listing = ::dup(Folder);
    if (Listing < 0)
        return false;
    DIR *Dir = ::fdopendir(Listing);
    if (!Dir) {
        ::close(Listing);
        return false;
    }
    std::unique_ptr<DIR, int (*)(DIR *)> Closer(Dir, ::closedir);
    for (;;) {
        errno = 0;
        const dirent *Each = ::readdir(Dir);
        if (!Each)
            return errno == 0;
        if (std::strcmp(Each->d_name, ".") == 0 || std::strcmp(Each->d_name, "..") == 0)
            continue;
        struct stat St;
        if (::fstatat(Folder, Each->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        std::string Path = Prefix.empty() ? std::string(Each->d_name) : JoinPath(Prefix, Each->d_name);
        Out.push_back(EntryOf(Path, St));
        if (!S_ISDIR(St.st_mode))
            continue;
        const TFd Inner(::openat(Folder, Each->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!Inner || !AddFolder(Inner.get().Fd, Path, Out))
            return false;
    }
}

} // namespace

std::optional<TTreeIdentity> IdentifyTree(const std::string &Path)
{
    struct stat St;
    if (::lstat(Path.c_str(), &St) != 0)
        return std::nullopt;
    TTreeIdentity Tree{EntryOf({}, St)};
    if (S_ISDIR(St.st_mode)) {
        const TFd Folder(::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!Folder || !AddFolder(Folder.get().Fd, {}, Tree))
            return std::nullopt;
    }
    std::sort(Tree.begin(), Tree.end(), [](const TTreeEntry &A, const TTreeEntry &B) { return A.Path < B.Path; });
    return Tree;
}
