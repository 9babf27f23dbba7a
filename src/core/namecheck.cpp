#include "namecheck.h"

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
                     const std::optional<TFileIdentity> &Own)
{
    if (Name == OwnName || Name.empty() || Name.find('/') != std::string_view::npos)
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
