// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namecheck.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

size_t FolderNameMax(const std::string &Folder)
{
    const long Max = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
    return Max > 0 ? static_cast<size_t>(Max) : MaxFileNameBytes;
}

namespace {

// The file a path leads to, links followed, as the archive's reader saw it through its open.
std::optional<TFileIdentity> FileAt(const std::string &Path)
{
    struct stat St {};
    if (::stat(Path.c_str(), &St) != 0)
        return std::nullopt;
    return IdentityOf(St);
}

} // namespace

bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName,
                     const std::optional<TFileIdentity> &Own, const TFolderListing *Listed)
{
    if (Name == OwnName || Name.empty() || Name.find('/') != std::string_view::npos)
        return false;
    if (Listed && !Listed->MayHold(Name))
        return false;
    const std::string Path = JoinPath(Folder, Name);
    struct stat St {};
    if (::lstat(Path.c_str(), &St) != 0)
        return false;
    if (!Own)
        return true;
    const std::optional<TFileIdentity> There = S_ISLNK(St.st_mode) ? FileAt(Path) : IdentityOf(St);
    if (There != Own)
        return true;
    // The archive itself under the new name. While its dropped name still leads to it too, the
    // new name is a second link that a rename cannot replace; once that name is gone (the
    // archive was renamed) the row proposes the name its archive already carries.
    return FileAt(JoinPath(Folder, OwnName)) == Own;
}

namespace {

// A hash that is never 0, which marks a free slot.
size_t NameHash(std::string_view Name)
{
    const size_t Hash = std::hash<std::string_view>{}(Name);
    return Hash ? Hash : 1;
}

bool SameTime(const timespec &A, const timespec &B)
{
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

// Local file systems that give a folder a new modification time whenever a name in it comes or
// goes. Others (network and FUSE file systems among them) may not, and are read every time.
bool FolderTimesTell(const std::string &Folder)
{
    struct statfs Fs {};
    if (::statfs(Folder.empty() ? "." : Folder.c_str(), &Fs) != 0)
        return false;
    switch (static_cast<unsigned long>(Fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x01021994: // tmpfs
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<TFolderListing::TStamp> TFolderListing::StampOf(const std::string &Folder)
{
    struct stat St {};
    if (::stat(Folder.empty() ? "." : Folder.c_str(), &St) != 0)
        return std::nullopt;
    return TStamp{St.st_dev, St.st_ino, St.st_mtim, St.st_ctim};
}

std::optional<TFolderListing> TFolderListing::Read(const std::string &Folder)
{
    const std::optional<TStamp> Before = FolderTimesTell(Folder) ? StampOf(Folder) : std::nullopt;
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    const std::unique_ptr<DIR, int (*)(DIR *)> Dir(::opendir(Folder.empty() ? "." : Folder.c_str()), ::closedir);
    if (!Dir)
        return std::nullopt;
    std::vector<size_t> Hashes;
    for (;;) {
        errno = 0;
        const dirent *Entry = ::readdir(Dir.get());
        if (!Entry)
            break;
        Hashes.push_back(NameHash(Entry->d_name));
    }
    if (errno != 0)
        return std::nullopt; // a part of the folder unread would pass names that are taken
    TFolderListing Listing;
    size_t Size = 16;
    while (Size < Hashes.size() * 2)
        Size *= 2;
    Listing.Slots_.assign(Size, 0);
    Listing.Mask_ = Size - 1;
    for (const size_t Hash : Hashes) {
        size_t Slot = Hash & Listing.Mask_;
        while (Listing.Slots_[Slot] != 0 && Listing.Slots_[Slot] != Hash)
            Slot = (Slot + 1) & Listing.Mask_;
        Listing.Slots_[Slot] = Hash;
    }
    // File systems keep coarse times: a folder changed in the last moments before the reading
    // could be changed again after it and keep the very same time. Only a folder left alone for
    // a while, and the same after the reading as before, may be taken as read.
    constexpr time_t Settled = 2; // seconds
    const std::optional<TStamp> After = Before ? StampOf(Folder) : std::nullopt;
    if (Before && After && Before->Inode == After->Inode && Before->Device == After->Device &&
        SameTime(Before->Modified, After->Modified) && SameTime(Before->Changed, After->Changed) &&
        Before->Modified.tv_sec + Settled < Now.tv_sec)
        Listing.Stamp_ = Before;
    return Listing;
}

bool TFolderListing::MayHold(std::string_view Name) const
{
    const size_t Hash = NameHash(Name);
    for (size_t Slot = Hash & Mask_; Slots_[Slot] != 0; Slot = (Slot + 1) & Mask_)
        if (Slots_[Slot] == Hash)
            return true;
    return false;
}

bool TFolderListing::Current(const std::string &Folder) const
{
    if (!Stamp_)
        return false;
    const std::optional<TStamp> Now = StampOf(Folder);
    return Now && Now->Device == Stamp_->Device && Now->Inode == Stamp_->Inode &&
           SameTime(Now->Modified, Stamp_->Modified) && SameTime(Now->Changed, Stamp_->Changed);
}
