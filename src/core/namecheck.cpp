#include "namecheck.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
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

std::optional<TFolderListing> TFolderListing::Read(const std::string &Folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> Dir(::opendir(Folder.empty() ? "." : Folder.c_str()), ::closedir);
    if (!Dir)
        return std::nullopt;
    TFolderListing Listing;
    for (;;) {
        errno = 0;
        const dirent *Entry = ::readdir(Dir.get());
        if (!Entry)
            break;
        Listing.Hashes_.push_back(std::hash<std::string_view>{}(Entry->d_name));
    }
    if (errno != 0)
        return std::nullopt; // a part of the folder unread would pass names that are taken
    std::sort(Listing.Hashes_.begin(), Listing.Hashes_.end());
    return Listing;
}

bool TFolderListing::MayHold(std::string_view Name) const
{
    return std::binary_search(Hashes_.begin(), Hashes_.end(), std::hash<std::string_view>{}(Name));
}
