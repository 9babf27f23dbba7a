// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktoptrash.h"

#include "fdio.h"
#include "paths.h"
#include "renamer.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::string_view InfoSuffix = ".trashinfo";
// Trash names taken by earlier files of the same name before one is given up.
constexpr int MaxNameTries = 10000;

// Without "." parts: the record is read back by file managers, which show its path.
std::string Absolute(const std::string &Path)
{
    if (!Path.empty() && Path.front() == '/')
        return WithoutDotParts(Path);
    char Here[PATH_MAX];
    if (!::getcwd(Here, sizeof Here))
        return Path;
    return WithoutDotParts(JoinPath(Here, Path));
}

std::optional<dev_t> DeviceOf(const std::string &Path)
{
    struct stat St;
    if (::stat(Path.c_str(), &St) != 0)
        return std::nullopt;
    return St.st_dev;
}

// The device of Path, or of the nearest folder above it that exists.
std::optional<dev_t> DeviceAtOrAbove(std::string Path)
{
    for (;;) {
        if (const auto Device = DeviceOf(Path))
            return Device;
        if (errno != ENOENT || Path == "/" || Path.empty())
            return std::nullopt;
        Path = std::string(FolderOf(Path));
    }
}

// The mount point of Folder's drive: the highest folder above it still on the same device.
std::string TopFolderOf(std::string Folder, dev_t Device)
{
    while (Folder != "/") {
        const std::string Parent(FolderOf(Folder));
        const auto ParentDevice = DeviceOf(Parent);
        if (!ParentDevice || *ParentDevice != Device)
            break;
        Folder = Parent;
    }
    return Folder;
}

std::string HomeDataFolder()
{
    if (const char *Data = std::getenv("XDG_DATA_HOME"); Data && Data[0] == '/')
        return Data;
    if (const char *Home = std::getenv("HOME"); Home && Home[0] == '/')
        return JoinPath(Home, ".local/share");
    return {};
}

// The folders a trashing made, to take away again, last first, should it fail. Best effort: an
// empty trash folder is harmless, and fusefat at times refuses to remove a folder just emptied.
using TMadeFolders = std::vector<std::string>;

void TakeAway(const TMadeFolders &Made)
{
    for (auto It = Made.rbegin(); It != Made.rend(); ++It)
        ::rmdir(It->c_str());
}

bool MakeFolder(const std::string &Path, TMadeFolders &Made)
{
    if (::mkdir(Path.c_str(), 0700) == 0) {
        Made.push_back(Path);
        return true;
    }
    return errno == EEXIST;
}

bool MakeFolders(const std::string &Path, TMadeFolders &Made)
{
    if (MakeFolder(Path, Made))
        return true;
    if (errno != ENOENT || Path == "/")
        return false;
    return MakeFolders(std::string(FolderOf(Path)), Made) && MakeFolder(Path, Made);
}

// A real folder, not a link, the user's own; Private: nobody else may even look in.
bool IsOwnFolder(const std::string &Path, bool Private)
{
    struct stat St;
    if (::lstat(Path.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::getuid())
        return false;
    return !Private || (St.st_mode & 0777) == 0700;
}

// The user's trash on a drive other than the home's: $topdir/.Trash/$uid where an administrator
// made $topdir/.Trash (sticky, no link), else $topdir/.Trash-$uid, which must be the user's alone.
// A folder made here that fails that is taken away again.
std::optional<std::string> DriveTrash(const std::string &Top, TMadeFolders &Made)
{
    const std::string User = std::to_string(::getuid());
    const std::string Shared = JoinPath(Top, ".Trash");
    if (struct stat St; ::lstat(Shared.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && (St.st_mode & S_ISVTX)) {
        const std::string Mine = JoinPath(Shared, User);
        TMadeFolders Here;
        if (MakeFolder(Mine, Here) && IsOwnFolder(Mine, false)) {
            Made.insert(Made.end(), Here.begin(), Here.end());
            return Mine;
        }
        TakeAway(Here);
    }
    const std::string Mine = JoinPath(Top, ".Trash-" + User);
    TMadeFolders Here;
    if (MakeFolder(Mine, Here) && IsOwnFolder(Mine, true)) {
        Made.insert(Made.end(), Here.begin(), Here.end());
        return Mine;
    }
    TakeAway(Here);
    return std::nullopt;
}

struct TTrashPlace {
    std::string Folder;
    std::string InfoPathBase; // what the record's path is relative to: "" for an absolute one
};

std::optional<TTrashPlace> TrashFor(const std::string &Path, TMadeFolders &Made)
{
    const std::string Folder(FolderOf(Path));
    const auto Device = DeviceOf(Folder);
    if (!Device)
        return std::nullopt;
    if (const std::string Data = HomeDataFolder(); !Data.empty()) {
        const std::string Home = JoinPath(Data, "Trash");
        if (DeviceAtOrAbove(Home) == Device && MakeFolders(Home, Made) && IsOwnFolder(Home, false))
            return TTrashPlace{Home, {}};
    }
    const std::string Top = TopFolderOf(Folder, *Device);
    if (const auto Drive = DriveTrash(Top, Made))
        return TTrashPlace{*Drive, Top};
    return std::nullopt;
}

// Escaped as a URL path: every byte but letters, digits, "-._~" and "/".
std::string UrlPath(std::string_view Path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Out;
    for (const char C : Path) {
        const auto Byte = static_cast<unsigned char>(C);
        if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') || (Byte >= '0' && Byte <= '9') ||
            Byte == '-' || Byte == '.' || Byte == '_' || Byte == '~' || Byte == '/') {
            Out += C;
        } else {
            Out += '%';
            Out += Hex[Byte >> 4];
            Out += Hex[Byte & 15];
        }
    }
    return Out;
}

std::string InfoText(const std::string &Path, const TTrashPlace &Place)
{
    std::string_view Recorded = Path;
    if (!Place.InfoPathBase.empty() && Place.InfoPathBase != "/") {
        Recorded.remove_prefix(Place.InfoPathBase.size());
        while (!Recorded.empty() && Recorded.front() == '/')
            Recorded.remove_prefix(1);
    } else if (Place.InfoPathBase == "/") {
        Recorded.remove_prefix(1);
    }
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    ::localtime_r(&Now, &Local);
    char Date[32];
    std::strftime(Date, sizeof Date, "%Y-%m-%dT%H:%M:%S", &Local);
    return "[Trash Info]\nPath=" + UrlPath(Recorded) + "\nDeletionDate=" + Date + "\n";
}

// The trash names to try: the file's own, then with ".2", ".3", ... before any extension, the
// way file managers number them; cut at a character's start to leave room for the record's.
std::string TrashName(std::string_view Name, int Try)
{
    const size_t Room = NAME_MAX - InfoSuffix.size() - 8;
    std::string Base(Name.substr(0, std::min(Name.size(), Room)));
    while (Base.size() < Name.size() && !Base.empty() && (static_cast<unsigned char>(Name[Base.size()]) & 0xC0) == 0x80)
        Base.pop_back();
    if (Try == 0)
        return Base;
    const size_t Dot = Base.rfind('.');
    const std::string Number = "." + std::to_string(Try + 1);
    if (Dot == std::string::npos || Dot == 0)
        return Base + Number;
    return Base.substr(0, Dot) + Number + Base.substr(Dot);
}

void SyncFolder(const std::string &Folder)
{
    if (const TFd Held(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); Held)
        ::fsync(Held.get().Fd);
}

int ErrnoOf(const TRenameOutcome &Outcome)
{
    if (Outcome.Problem == TRenameProblem::System)
        return Outcome.Errno;
    if (Outcome.Problem == TRenameProblem::NotThere)
        return ENOENT;
    if (Outcome.Problem == TRenameProblem::Exists)
        return EEXIST;
    if (Outcome.Problem == TRenameProblem::NotWritable)
        return EACCES;
    return EINVAL;
}

} // namespace

namespace {

TTrashOutcome Trash(const std::string &Path, TMadeFolders &Made)
{
    struct stat St;
    if (::lstat(Path.c_str(), &St) != 0) {
        const int Err = errno;
        return {Err == ENOENT ? TTrashCode::NotThere : TTrashCode::Failed, std::nullopt, Err};
    }
    const auto Place = TrashFor(Path, Made);
    if (!Place)
        return {TTrashCode::NoTrash, std::nullopt, 0};
    const std::string Files = JoinPath(Place->Folder, "files");
    const std::string Infos = JoinPath(Place->Folder, "info");
    if (!MakeFolder(Files, Made) || !MakeFolder(Infos, Made))
        return {TTrashCode::Failed, std::nullopt, errno};
    if (!IsOwnFolder(Files, false) || !IsOwnFolder(Infos, false))
        return {TTrashCode::NoTrash, std::nullopt, 0};

    // The record first, made exclusively: two programs trashing the same name at once get a
    // name each, and a file in the trash is never without its record.
    const std::string Info = InfoText(Path, *Place);
    for (int Try = 0; Try < MaxNameTries; ++Try) {
        const std::string Name = TrashName(FileNameOf(Path), Try);
        const std::string InfoFile = JoinPath(Infos, Name + std::string(InfoSuffix));
        const TFd Record(::open(InfoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!Record) {
            if (errno == EEXIST)
                continue;
            return {TTrashCode::Failed, std::nullopt, errno};
        }
        if (!WriteAll(Record.get().Fd, Info) || ::fsync(Record.get().Fd) != 0) {
            const int Err = errno;
            ::unlink(InfoFile.c_str());
            return {TTrashCode::Failed, std::nullopt, Err};
        }
        const std::string InTrash = JoinPath(Files, Name);
        const TRenameOutcome Moved = MoveNoReplace(Path, InTrash);
        if (!Moved.Renamed) {
            ::unlink(InfoFile.c_str());
            if (Moved.Problem == TRenameProblem::Exists)
                continue; // a file without its record
            if (Moved.Problem == TRenameProblem::NoSafeFolderRename)
                return {TTrashCode::NoSafeMove, std::nullopt, 0};
            return {TTrashCode::Failed, std::nullopt, ErrnoOf(Moved)};
        }
        SyncFolder(Files);
        SyncFolder(Infos);
        SyncFolder(std::string(FolderOf(Path)));
        TTrashedFile Trashed{Path, InTrash, InfoFile, IdentifyTree(InTrash).value_or(TTreeIdentity{})};
        return {TTrashCode::Trashed, std::move(Trashed)};
    }
    return {TTrashCode::Failed, std::nullopt, EEXIST};
}

} // namespace

TTrashOutcome MoveToTrash(const std::string &Given)
{
    TMadeFolders Made;
    TTrashOutcome Outcome = Trash(Absolute(Given), Made);
    if (Outcome.Code != TTrashCode::Trashed)
        TakeAway(Made);
    return Outcome;
}

TRestoreOutcome RestoreFromTrash(const TTrashedFile &File)
{
    const auto Now = IdentifyTree(File.InTrash);
    if (!Now)
        return {errno == ENOENT ? TRestoreCode::NotInTrash : TRestoreCode::Failed, errno};
    if (File.Tree.empty() || *Now != File.Tree)
        return {TRestoreCode::ChangedInTrash};
    if (struct stat St; ::stat(std::string(FolderOf(File.Path)).c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
        return {TRestoreCode::FolderGone};
    const TRenameOutcome Moved = MoveNoReplace(File.InTrash, File.Path);
    if (!Moved.Renamed) {
        if (Moved.Problem == TRenameProblem::Exists)
            return {TRestoreCode::PathTaken};
        return {TRestoreCode::Failed, ErrnoOf(Moved)};
    }
    TRestoreOutcome Outcome{TRestoreCode::Restored};
    Outcome.InfoLeft = ::unlink(File.InfoFile.c_str()) != 0;
    SyncFolder(std::string(FolderOf(File.Path)));
    return Outcome;
}
