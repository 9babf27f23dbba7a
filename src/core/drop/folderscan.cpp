// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderscan.h"

#include "asciicase.h"
#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TCloseDir {
    void operator()(DIR *Dir) const { ::closedir(Dir); }
};

} // namespace

// A folder waiting to be read, named relative to its parent's open descriptor so that nothing
// on the path above can be swapped for a link meanwhile. The parent stays open while any of its
// sub-folders waits; the root of a dropped folder has none and is opened by its path.
struct TArchiveScan::TPending {
    std::shared_ptr<DIR> Parent;
    std::string Name;
    std::string Path;
};

// The folder being read: its entries so far, sorted and handed out once it is read to the end.
struct TArchiveScan::TFolder {
    std::shared_ptr<DIR> Dir;
    std::string Path;
    std::vector<std::string> Archives;
    std::vector<std::string> SubFolders;
    bool HoldsInfo = false; // a regular file "info.dat", in any case: a song folder
};

bool HasZipExtension(std::string_view Name)
{
    return Name.size() >= 4 && EqualsIgnoringAsciiCase(Name.substr(Name.size() - 4), ".zip");
}

bool IsInfoFileName(std::string_view Name)
{
    return EqualsIgnoringAsciiCase(Name, "info.dat");
}

TArchiveScan::TArchiveScan(std::vector<std::string> Dropped, bool ReportMissing, bool SongFolders)
    : Dropped_(std::move(Dropped)), ReportMissing_(ReportMissing), SongFolders_(SongFolders)
{
    Files_.reserve(Dropped_.size());
}

TArchiveScan::~TArchiveScan() = default;

bool TArchiveScan::Step()
{
    if (Current_) {
        ReadSome();
        return true;
    }
    if (!Pending_.empty()) {
        OpenNext();
        return true;
    }
    if (NextDropped_ < Dropped_.size()) {
        const std::string &Path = Dropped_[NextDropped_++];
        struct stat St {};
        // Anything but a folder is read as dropped, whatever its name; a path that cannot be
        // looked at is left for the reader, which gives it no row, as for any dropped file.
        const int Looked = ::stat(Path.c_str(), &St);
        if (Looked == 0 && S_ISDIR(St.st_mode))
            Pending_.push_back({nullptr, Path, Path});
        else if (Looked != 0 && ReportMissing_ && (errno == ENOENT || errno == ENOTDIR))
            PassOver(Path, errno, true);
        else
            Files_.push_back({Path});
        return true;
    }
    return false;
}

void TArchiveScan::PassOver(const std::string &Path, int Errno, bool Missing)
{
    if (PassedOverPaths_.insert(Path).second)
        PassedOver_.push_back({Path, Errno, Missing});
}

void TArchiveScan::OpenNext()
{
    TPending Next = std::move(Pending_.back());
    Pending_.pop_back();
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int Fd = Next.Parent ? ::openat(::dirfd(Next.Parent.get()), Next.Name.c_str(), Flags | O_NOFOLLOW)
                               : ::open(Next.Path.c_str(), Flags);
    if (Fd < 0) {
        // A sub-folder swapped for a link since it was listed is a link now, and links to
        // folders are not followed.
        if (!(Next.Parent && errno == ELOOP))
            PassOver(Next.Path, errno);
        return;
    }
    // A folder that can be listed but not searched would list archives that cannot be opened.
    DIR *Dir = ::faccessat(Fd, ".", X_OK, AT_EACCESS) == 0 ? ::fdopendir(Fd) : nullptr;
    if (!Dir) {
        PassOver(Next.Path, errno);
        ::close(Fd);
        return;
    }
    Current_ = std::make_unique<TFolder>();
    Current_->Dir.reset(Dir, TCloseDir());
    Current_->Path = std::move(Next.Path);
}

void TArchiveScan::ReadSome()
{
    TFolder &Folder = *Current_;
    const int Fd = ::dirfd(Folder.Dir.get());
    for (size_t Count = 0; Count < EntriesPerStep; ++Count) {
        errno = 0;
        const dirent *Entry = ::readdir(Folder.Dir.get());
        if (!Entry) {
            // What was listed before a failing read stays listed.
            if (errno != 0)
                PassOver(Folder.Path, errno);
            FinishFolder();
            return;
        }
        const char *Name = Entry->d_name;
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
            continue;
        unsigned char Type = Entry->d_type;
        if (Type == DT_UNKNOWN) {
            // Some file systems do not say what an entry is.
            struct stat St {};
            if (::fstatat(Fd, Name, &St, AT_SYMLINK_NOFOLLOW) != 0) {
                PassOver(JoinPath(Folder.Path, Name), errno);
                continue;
            }
            Type = S_ISDIR(St.st_mode)   ? DT_DIR
                   : S_ISREG(St.st_mode) ? DT_REG
                   : S_ISLNK(St.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
        }
        if (Type == DT_DIR)
            Folder.SubFolders.emplace_back(Name);
        else if ((Type == DT_REG || Type == DT_LNK) && HasZipExtension(Name))
            Folder.Archives.emplace_back(Name);
        else if (Type == DT_REG && SongFolders_ && IsInfoFileName(Name))
            Folder.HoldsInfo = true;
    }
}

void TArchiveScan::FinishFolder()
{
    std::unique_ptr<TFolder> Folder = std::move(Current_);
    // A song folder is one song: read as a whole, and nothing inside it is looked for.
    if (Folder->HoldsInfo) {
        std::string Path = std::move(Folder->Path);
        while (Path.size() > 1 && Path.back() == '/')
            Path.pop_back(); // "song/" as dropped: the folder's name is its last part
        Files_.push_back({std::move(Path), true});
        return;
    }
    // std::string compares as unsigned bytes: the order does not depend on the locale.
    std::sort(Folder->Archives.begin(), Folder->Archives.end());
    std::sort(Folder->SubFolders.begin(), Folder->SubFolders.end());
    for (const std::string &Name : Folder->Archives)
        Files_.push_back({JoinPath(Folder->Path, Name)});
    // Pushed last first, so the first in name order is read next.
    for (auto It = Folder->SubFolders.rbegin(); It != Folder->SubFolders.rend(); ++It)
        Pending_.push_back({Folder->Dir, *It, JoinPath(Folder->Path, *It)});
}
