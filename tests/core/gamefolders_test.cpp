// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolders.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lines of a fake home folder: "dir/" a folder, "name -> target" a symbolic link, "name = text"
// a file holding text; "$HOME" in a text or target stands for the home folder's path.
using TTree = std::vector<std::string>;

const std::string Songs = "steamapps/common/Beat Saber/Beat Saber_Data/CustomLevels";

std::string ManifestText(const std::string &InstallDir)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"620980\"\n\t\"name\"\t\t\"Beat Saber\"\n\t\"installdir\"\t\t\"" +
           InstallDir + "\"\n}\n";
}

// Beat Saber installed in Library: its manifest and its folder, with or without CustomLevels.
TTree Game(const std::string &Library, bool WithSongs = true, const std::string &InstallDir = "Beat Saber")
{
    const std::string Folder = Library + "/steamapps/common/" + InstallDir + "/Beat Saber_Data/";
    return {Library + "/steamapps/appmanifest_620980.acf = " + ManifestText(InstallDir),
            WithSongs ? Folder + "CustomLevels/" : Folder};
}

// libraryfolders.vdf as Steam writes it now, each library a block with its path.
std::string LibraryList(const std::vector<std::string> &Paths)
{
    std::string Text = "\"libraryfolders\"\n{\n";
    for (size_t i = 0; i < Paths.size(); ++i)
        Text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + Paths[i] +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n";
    return Text + "}\n";
}

TTree operator+(TTree A, const TTree &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

void Build(const std::string &Home, const TTree &Tree)
{
    const auto WithHome = [&](std::string Text) {
        for (size_t At; (At = Text.find("$HOME")) != std::string::npos;)
            Text.replace(At, 5, Home);
        return Text;
    };
    for (const std::string &Line : Tree) {
        const std::string Full = Home + "/" + Line;
        if (const size_t Arrow = Line.find(" -> "); Arrow != std::string::npos) {
            const std::string Link = Home + "/" + Line.substr(0, Arrow);
            std::filesystem::create_directories(std::filesystem::path(Link).parent_path());
            ASSERT_EQ(::symlink(WithHome(Line.substr(Arrow + 4)).c_str(), Link.c_str()), 0) << Line;
        } else if (const size_t Equals = Line.find(" = "); Equals != std::string::npos) {
            const std::string File = Home + "/" + Line.substr(0, Equals);
            std::filesystem::create_directories(std::filesystem::path(File).parent_path());
            WriteWholeFile(File, WithHome(Line.substr(Equals + 3)));
        } else {
            std::filesystem::create_directories(Full);
        }
    }
}

struct TGameCase {
    const char *Name;
    TTree Tree;
    std::vector<std::string> Found;  // relative to the home folder, in order
    std::vector<std::string> Absent; // must not exist afterwards: nothing is made there
};

void PrintTo(const TGameCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class GameFolders : public ::testing::TestWithParam<TGameCase> {};

TEST_P(GameFolders, FindsEachSongFolderOnceInOrder)
{
    TTestDir Home;
    // Nothing may reach the real home folder, whatever reads HOME.
    const TScopedEnv FakeHome("HOME", Home.Path().c_str());
    ASSERT_NO_FATAL_FAILURE(Build(Home.Path(), GetParam().Tree));
    const mode_t Mask = ::umask(022);

    std::vector<std::string> Expected;
    for (const std::string &Relative : GetParam().Found)
        Expected.push_back(Home.File(Relative));
    EXPECT_EQ(FindSongFolders(Home.Path()), Expected);
    ::umask(Mask);

    for (const std::string &Folder : Expected) {
        struct stat St {};
        ASSERT_EQ(::stat(Folder.c_str(), &St), 0) << Folder;
        EXPECT_TRUE(S_ISDIR(St.st_mode)) << Folder;
        EXPECT_EQ(St.st_mode & 07777, 0755u) << Folder;
    }
    for (const std::string &Relative : GetParam().Absent)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Home.File(Relative)))) << Relative;
}

const std::string Local = ".local/share/Steam";
const std::string Flatpak = ".var/app/com.valvesoftware.Steam/.local/share/Steam";

INSTANTIATE_TEST_SUITE_P(
    Homes, GameFolders,
    ::testing::Values(
        TGameCase{"Nothing", {}, {}, {}}, TGameCase{"OneSteamRoot", Game(Local), {Local + "/" + Songs}, {}},
        TGameCase{"GameInTheSecondLibrary",
                  Game("Games/Lib") + TTree{Local + "/steamapps/libraryfolders.vdf = " +
                                                LibraryList({"$HOME/" + Local, "$HOME/Games/Lib"}),
                                            Local + "/steamapps/common/"},
                  {"Games/Lib/" + Songs},
                  {}},
        TGameCase{"FlatpakRoot", Game(Flatpak), {Flatpak + "/" + Songs}, {}},
        // The broken list names no library, but the root is one all the same.
        TGameCase{"BrokenLibraryList",
                  Game(Local) + Game("Games/Lib") +
                      TTree{Local + "/steamapps/libraryfolders.vdf = \"libraryfolders\" { \"1\" { \"path\" "
                                    "\"$HOME/Games/Lib\" }"},
                  {Local + "/" + Songs},
                  {}},
        // The older list: the numbered entries are the paths themselves.
        TGameCase{"OlderLibraryList",
                  Game("Games/Old") + TTree{Local + "/steamapps/libraryfolders.vdf = \"LibraryFolders\" { "
                                                    "\"TimeNextStatsReport\" \"1700000000\" \"ContentStatsID\" "
                                                    "\"-123\" \"1\" \"$HOME/Games/Old\" }"},
                  {"Games/Old/" + Songs},
                  {}},
        // The manifest's folder is the game's, not one named as the game usually is.
        TGameCase{"ManifestNamesAnotherFolder",
                  Game(Local, true, "Beat Saber 1.29") +
                      TTree{Local + "/steamapps/common/Beat Saber/Beat Saber_Data/CustomLevels/"},
                  {Local + "/steamapps/common/Beat Saber 1.29/Beat Saber_Data/CustomLevels"},
                  {}},
        // Steam makes ~/.steam/steam and ~/.steam/root links to its root, which lists itself by
        // its own path: the first root finds the game there, and no later way finds it again.
        TGameCase{"LibraryReachedThrice",
                  Game(Local) + TTree{".steam/steam -> $HOME/" + Local, ".steam/root -> ../" + Local,
                                      Local + "/steamapps/libraryfolders.vdf = " + LibraryList({"$HOME/" + Local})},
                  {Local + "/" + Songs},
                  {}},
        TGameCase{"RootLinkedWithoutList",
                  Game(Local) + TTree{".steam/steam -> $HOME/" + Local, ".steam/root -> ../" + Local},
                  {".steam/steam/" + Songs},
                  {}},
        TGameCase{"CustomLevelsMadeWhenMissing", Game(Local, false), {Local + "/" + Songs}, {}},
        // A game folder without Beat Saber_Data is no place to make it; a manifest without its
        // folder is a game uninstalled. Neither gets a folder made.
        TGameCase{"GameFolderUnfit",
                  TTree{Local + "/steamapps/appmanifest_620980.acf = " + ManifestText("Beat Saber"),
                        Local + "/steamapps/common/Beat Saber/",
                        "Games/Lib/steamapps/appmanifest_620980.acf = " + ManifestText("Beat Saber"),
                        Local + "/steamapps/libraryfolders.vdf = " + LibraryList({"$HOME/Games/Lib"})},
                  {},
                  {Local + "/steamapps/common/Beat Saber/Beat Saber_Data", "Games/Lib/steamapps/common"}},
        // A manifest must not lead out of steamapps/common.
        TGameCase{"InstallDirLeavesCommon",
                  TTree{Local + "/steamapps/appmanifest_620980.acf = " + ManifestText("../../Beat Saber_Data/.."),
                        Local + "/Beat Saber_Data/CustomLevels/"},
                  {},
                  {}},
        TGameCase{"VersionManagerInstances",
                  Game(Local) + TTree{"BSManager/BSInstances/1.40.0/Beat Saber_Data/CustomLevels/",
                                      "BSManager/BSInstances/1.29.1/Beat Saber_Data/CustomLevels/",
                                      "BSManager/BSInstances/1.34.2/Beat Saber_Data/",
                                      "BSManager/SharedContent/SharedMaps/CustomLevels/"},
                  {Local + "/" + Songs, "BSManager/BSInstances/1.29.1/Beat Saber_Data/CustomLevels",
                   "BSManager/BSInstances/1.40.0/Beat Saber_Data/CustomLevels",
                   "BSManager/SharedContent/SharedMaps/CustomLevels"},
                  {"BSManager/BSInstances/1.34.2/Beat Saber_Data/CustomLevels"}},
        // An instance whose songs are a link to the shared maps is one folder, met first as the instance's.
        TGameCase{"InstanceLinkedToSharedMaps",
                  TTree{"BSManager/SharedContent/SharedMaps/CustomLevels/",
                        "BSManager/BSInstances/1.39.1/Beat Saber_Data/CustomLevels -> "
                        "../../../SharedContent/SharedMaps/CustomLevels"},
                  {"BSManager/BSInstances/1.39.1/Beat Saber_Data/CustomLevels"},
                  {}}),
    [](const ::testing::TestParamInfo<TGameCase> &Info) { return std::string(Info.param.Name); });

} // namespace
