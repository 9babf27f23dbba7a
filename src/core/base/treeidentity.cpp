// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "treeidentity.h"

#include "fdio.h"
#include "paths.h"

#include <algorithm>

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
    std::vector<std::string> Names;
    if (!FolderNames(Folder, Names))
        return false;
    for (const std::string &Name : Names) {
        struct stat St;
        if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        std::string Path = Prefix.empty() ? Name : JoinPath(Prefix, Name);
        Out.push_back(EntryOf(Path, St));
        if (!S_ISDIR(St.st_mode))
            continue;
        const TFd Inner(::openat(Folder, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!Inner || !AddFolder(Inner.get().Fd, Path, Out))
            return false;
    }
    return true;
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
