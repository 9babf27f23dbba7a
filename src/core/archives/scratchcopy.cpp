// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratchcopy.h"

#include "droperror.h"
#include "fdio.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

void EnsureFolderExists(const std::string &Folder)
{
    struct stat St {};
    if (::stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
        return;
    if (::mkdir(Folder.c_str(), 0700) != 0) {
        const int Err = errno;
        // mkdir's "File exists" would puzzle a user whose folder is a link to nothing.
        std::string Link = Folder;
        while (Link.size() > 1 && Link.back() == '/')
            Link.pop_back();
        char Target[4096];
        const ssize_t n = ::readlink(Link.c_str(), Target, sizeof Target);
        if (Err == EEXIST && n >= 0)
            throw TDropError(TDropError::TempFolderIsDanglingLink, Folder, Err,
                             std::string(Target, static_cast<size_t>(n)));
        throw TDropError(TDropError::TempFolderNotCreated, Folder, Err);
    }
}

// The written copy, still open; none when it could not be written.
TFd WriteScratchCopy(const std::string &Path, std::string_view Data)
{
    TFd Fd(::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!Fd || !WriteAll(Fd.get().Fd, Data))
        return nullptr;
    return Fd;
}

// Read back through the descriptor that wrote it: opening it again by name costs two more
// system calls per archive. The bytes replace Buffer's (what was written) in its own storage,
// which gets one byte more so that a single pread that comes back short shows the end; a
// regular file reads short only at its end.
std::string ReadScratchCopy(int Fd, const std::string &Path, std::string Buffer)
{
    size_t Used = 0;
    Buffer.resize(Buffer.size() + 1);
    for (;;) {
        if (Used == Buffer.size())
            Buffer.resize(Buffer.size() * 2);
        const ssize_t n = ReadOnceAt(Fd, Buffer.data() + Used, Buffer.size() - Used, static_cast<off_t>(Used));
        if (n < 0)
            throw TDropError(TDropError::CopyNotRead, Path, errno);
        Used += static_cast<size_t>(n);
        if (n == 0 || Used < Buffer.size())
            break;
    }
    Buffer.resize(Used);
    return Buffer;
}

} // namespace

std::string TempFolder()
{
    std::string Folder = "/tmp/";
    for (const char *Name : {"TEMP", "TMP", "TMPDIR"}) {
        const char *Value = std::getenv(Name);
        if (Value && *Value) {
            Folder = Value;
            break;
        }
    }
    if (Folder.back() != '/')
        Folder += '/';
    return Folder;
}

TScratchFolder::TScratchFolder()
{
    const std::string Temp = TempFolder();
    const std::string Pattern = Temp + "tendrixer-XXXXXX";
    std::string Template = Pattern;
    // The temporary folder is looked at only when the scratch folder cannot be made in it: a
    // stat per archive is a measurable share of a big drop.
    if (!::mkdtemp(Template.data())) {
        EnsureFolderExists(Temp);
        Template = Pattern;
        if (!::mkdtemp(Template.data()))
            return;
    }
    Path_ = std::move(Template);
}

TScratchFolder::~TScratchFolder()
{
    if (Path_.empty())
        return;
    // Normally the copy is gone already; only a folder left with something in it is listed.
    if (::rmdir(Path_.c_str()) == 0)
        return;
    if (DIR *Dir = ::opendir(Path_.c_str())) {
        const int DirFd = ::dirfd(Dir);
        while (const dirent *Entry = ::readdir(Dir)) {
            const std::string_view Name = Entry->d_name;
            if (Name != "." && Name != "..")
                ::unlinkat(DirFd, Entry->d_name, 0);
        }
        ::closedir(Dir);
    }
    ::rmdir(Path_.c_str()); // a failure to remove it is ignored on purpose
}

std::optional<std::string> PassThroughCopy(const TScratchFolder &Folder, const char *Name, std::string Bytes)
{
    const std::string CopyPath = Folder.Path() + "/" + Name;
    TFd Copy = WriteScratchCopy(CopyPath, Bytes);
    if (!Copy)
        return std::nullopt; // disk full and the like: a failed extraction
    std::string Back = ReadScratchCopy(Copy.get().Fd, CopyPath, std::move(Bytes));
    // A write the file system refuses only when the copy is closed is a failed extraction too.
    if (::close(Copy.release().Fd) != 0)
        return std::nullopt;
    ::unlink(CopyPath.c_str()); // the folder's removal catches a failure here
    return Back;
}
