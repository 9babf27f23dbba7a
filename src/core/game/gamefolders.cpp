// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolders.h"

#include "fdio.h"
#include "fileidentity.h"
#include "paths.h"
#include "vdf.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::string_view SongsInGame = "Beat Saber_Data/CustomLevels";
constexpr std::string_view Manifest = "steamapps/appmanifest_620980.acf"; // Beat Saber's Steam app id

bool IsFolder(const std::string &Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The libraries libraryfolders.vdf lists, in its order: each numbered entry's "path", or, in
// the older form, the numbered entry's value itself.
std::vector<std::string> ListedLibraries(const std::string &Root)
{
    std::vector<std::string> Libraries;
    const std::optional<TVdfNode> File = ReadVdfFile(JoinPath(Root, "steamapps/libraryfolders.vdf"));
    const TVdfNode *List = File ? File->Find("libraryfolders") : nullptr;
    if (!List)
        return Libraries;
    for (const TVdfNode &Entry : List->Children) {
        if (Entry.IsBlock) {
            if (const TVdfNode *Path = Entry.Find("path"); Path && !Path->IsBlock && !Path->Value.empty())
                Libraries.push_back(Path->Value);
        } else if (!Entry.Key.empty() &&
                   std::all_of(Entry.Key.begin(), Entry.Key.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                   !Entry.Value.empty()) {
            // The older form's other entries (TimeNextStatsReport, ContentStatsID) are no paths.
            Libraries.push_back(Entry.Value);
        }
    }
    return Libraries;
}

// The game's song folder in Library, made when the game has none yet; empty where the game is
// not installed there or the folder cannot be made.
std::string SongsInLibrary(const std::string &Library)
{
    const std::optional<TVdfNode> File = ReadVdfFile(JoinPath(Library, Manifest));
    const TVdfNode *State = File ? File->Find("AppState") : nullptr;
    const TVdfNode *InstallDir = State ? State->Find("installdir") : nullptr;
    // One folder name: a manifest must not lead the mkdir below out of steamapps/common.
    if (!InstallDir || InstallDir->IsBlock || InstallDir->Value.empty() || InstallDir->Value == "." ||
        InstallDir->Value == ".." || InstallDir->Value.find('/') != std::string::npos)
        return {};
    const std::string Game = JoinPath(JoinPath(Library, "steamapps/common"), InstallDir->Value);
    if (!IsFolder(Game))
        return {};
    std::string Songs = JoinPath(Game, SongsInGame);
    // The game makes it only once a song is downloaded in it; until then it is where songs go.
    // One that cannot be made is no place to offer.
    if (!IsFolder(Songs) && ::mkdir(Songs.c_str(), 0755) != 0 && !IsFolder(Songs))
        return {};
    return Songs;
}

// The names in Folder, sorted by their bytes; none when it cannot be read.
std::vector<std::string> SortedNames(const std::string &Folder)
{
    std::vector<std::string> Names;
    if (const TFd Dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); Dir)
        FolderNames(Dir.get().Fd, Names);
    std::sort(Names.begin(), Names.end());
    return Names;
}

} // namespace

std::vector<std::string> FindSongFolders(std::string_view Home)
{
    std::vector<std::string> Candidates;
    for (const std::string_view Root :
         {".steam/steam", ".steam/root", ".local/share/Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
        const std::string RootPath = JoinPath(Home, Root);
        if (!IsFolder(RootPath))
            continue;
        std::vector<std::string> Libraries = ListedLibraries(RootPath);
        // Steam lists its root first; where the list is missing or broken the root still is one.
        Libraries.push_back(RootPath);
        for (const std::string &Library : Libraries)
            if (std::string Songs = SongsInLibrary(Library); !Songs.empty())
                Candidates.push_back(std::move(Songs));
    }
    const std::string Instances = JoinPath(Home, "BSManager/BSInstances");
    for (const std::string &Name : SortedNames(Instances))
        Candidates.push_back(JoinPath(JoinPath(Instances, Name), SongsInGame));
    Candidates.push_back(JoinPath(Home, "BSManager/SharedContent/SharedMaps/CustomLevels"));

    std::vector<std::string> Found;
    std::vector<TFileIdentity> Seen;
    for (std::string &Path : Candidates) {
        struct stat St {};
        if (::stat(Path.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
            continue;
        // The same folder by whichever root, library or link it was reached.
        const TFileIdentity Identity = IdentityOf(St);
        if (std::any_of(Seen.begin(), Seen.end(), [&](const TFileIdentity &Other) {
                return Other.Device == Identity.Device && Other.Inode == Identity.Inode;
            }))
            continue;
        Seen.push_back(Identity);
        Found.push_back(std::move(Path));
    }
    return Found;
}

std::string HomeFolder()
{
    if (const char *Home = std::getenv("HOME"); Home && *Home)
        return Home;
    // Started with HOME cleared (by env -i, say): the account still has its home folder.
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd *Found = nullptr;
    if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found && Found->pw_dir)
        return Found->pw_dir;
    return {};
}
