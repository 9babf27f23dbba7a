// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Song folders read where they lie: their description at the top in any letter case, and what
// makes a folder no song.
#include "fdio.h"
#include "songarchive.h"
#include "songfolder.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks that ReadSongArchive, given a folder instead of a zip, reads the description at its top
// and reports the identity of the folder itself. Each table case builds one folder in Root from a
// list of entry strings, reads it, and confirms that Root holds nothing else afterwards. Two more
// tests cover the size limit and which spelling of the file name wins. The values expected in
// FolderCases come from Info, so they must change with it.
const std::string Info = R"({"_version":"2.0.0","_songName":"Sail","_songAuthorName":"AWOLNATION",)"
                         R"("_levelAuthorName":"Kival","_difficultyBeatmapSets":[]})";

struct TFolderCase {
    const char *Name;
    std::vector<std::string> Entries; // "name/" a folder, "name -> target" a link, "name" a file holding Info
    bool IsSong;
};

class FolderCases : public ::testing::TestWithParam<TFolderCase> {
protected:
    TTestDir Root;
};

TEST_P(FolderCases, ReadsTheDescriptionAtTheTop)
{
    const std::string Folder = Root.File("3f9a1c");
    ASSERT_EQ(::mkdir(Folder.c_str(), 0755), 0);
    for (const std::string &Entry : GetParam().Entries) {
        const std::string Path = Folder + "/" + Entry;
        if (const size_t Arrow = Entry.find(" -> "); Arrow != std::string::npos)
            ASSERT_EQ(::symlink(Entry.substr(Arrow + 4).c_str(), (Folder + "/" + Entry.substr(0, Arrow)).c_str()), 0);
        else if (Entry.back() == '/')
            ASSERT_EQ(::mkdir(Path.c_str(), 0755), 0);
        else
            WriteWholeFile(Path, Info);
    }
    std::optional<TFileIdentity> Identity;
    const std::optional<TSongInfo> Song = ReadSongArchive(Folder, &Identity);
    ASSERT_EQ(Song.has_value(), GetParam().IsSong);
    if (Song) {
        EXPECT_EQ(Song->SongName, "Sail");
        EXPECT_EQ(Song->SongAuthor, "AWOLNATION");
        struct stat St {};
        ASSERT_EQ(::stat(Folder.c_str(), &St), 0);
        EXPECT_EQ(Identity, IdentityOf(St)); // the folder itself, for renames and their undoing
    }
    EXPECT_EQ(Root.Entries(), std::vector<std::string>{"3f9a1c"}); // nothing copied or left
    // The look through a whole CustomLevels finds the same file by its shorter way.
    const TFd Parent(::open(Root.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(Parent);
    EXPECT_EQ(ReadFolderInfoIn(Parent.get().Fd, "3f9a1c"), ReadFolderInfo(Folder));
}

INSTANTIATE_TEST_SUITE_P(
    SongFolder, FolderCases,
    ::testing::Values(TFolderCase{"Lowercase", {"info.dat", "song.egg"}, true},
                      TFolderCase{"Capitalised", {"Info.dat"}, true}, TFolderCase{"Uppercase", {"INFO.DAT"}, true},
                      TFolderCase{"CapitalisedIsAFolder", {"Info.dat/", "INFO.DAT"}, true},
                      TFolderCase{"InfoIsAFolder", {"info.dat/"}, false},
                      TFolderCase{"InfoIsADanglingLink", {"info.dat -> gone"}, false},
                      TFolderCase{"OnlyDeeper", {"inner/", "inner/info.dat"}, false}, TFolderCase{"Empty", {}, false}),
    [](const auto &Param) { return std::string(Param.param.Name); });

TEST(SongFolder, TooLargeADescriptionIsNoSong)
{
    TTestDir Root;
    ASSERT_EQ(::mkdir(Root.File("big").c_str(), 0755), 0);
    // Spaces after the closing brace leave the JSON valid, so the size is the one reason to refuse
    // it.
    WriteWholeFile(Root.File("big/info.dat"), Info + std::string(MaxInfoFileSize, ' '));
    EXPECT_EQ(ReadSongArchive(Root.File("big"), nullptr), std::nullopt);
}

TEST(SongFolder, ExactNameBeforeAnotherCase)
{
    TTestDir Root;
    ASSERT_EQ(::mkdir(Root.File("s").c_str(), 0755), 0);
    // The variant is written first and with other text, so taking the first file made would show
    // in the result.
    WriteWholeFile(Root.File("s/Info.dat"), "other");
    WriteWholeFile(Root.File("s/info.dat"), Info);
    EXPECT_EQ(ReadFolderInfo(Root.File("s")), Info);
}

} // namespace
