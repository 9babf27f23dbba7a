// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderscan.h"
#include "permissionutil.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a tree from lines: "dir/" a folder, "name -> target" a symbolic link, else an empty
// file (the walk never opens files, so their contents do not matter here).
void Build(const TTestDir &Root, const std::vector<std::string> &Lines)
{
    for (const std::string &Line : Lines) {
        const size_t Arrow = Line.find(" -> ");
        if (Arrow != std::string::npos)
            ASSERT_EQ(::symlink(Line.substr(Arrow + 4).c_str(), Root.File(Line.substr(0, Arrow)).c_str()), 0) << Line;
        else if (Line.back() == '/')
            ASSERT_EQ(::mkdir(Root.File(Line).c_str(), 0755), 0) << Line;
        else
            WriteWholeFile(Root.File(Line), "");
    }
}

struct TWalk {
    std::vector<std::string> Files; // relative to the root; a song folder's with a "/" at its end
    std::vector<TPassedOver> PassedOver;
};

// Runs a scan to its end; a walk that followed a loop would not end, so it is cut off.
TWalk Walk(const TTestDir &Root, const std::vector<std::string> &Dropped,
           const std::function<void(const TArchiveScan &)> &BetweenSteps = {}, bool SongFolders = false)
{
    std::vector<std::string> Paths;
    for (const std::string &Name : Dropped)
        Paths.push_back(Root.File(Name));
    TArchiveScan Scan(Paths, false, SongFolders);
    int Steps = 0;
    while (Scan.Step()) {
        if (++Steps > 100000) {
            ADD_FAILURE() << "the walk does not end";
            break;
        }
        if (BetweenSteps)
            BetweenSteps(Scan);
    }
    TWalk Result{{}, Scan.PassedOver()};
    for (const auto &[File, SongFolder] : Scan.Files())
        Result.Files.push_back((File.rfind(Root.Path() + "/", 0) == 0 ? File.substr(Root.Path().size() + 1) : File) +
                               (SongFolder ? "/" : ""));
    return Result;
}

struct TWalkCase {
    const char *Name;
    std::vector<std::string> Tree;
    std::vector<std::string> Dropped;
    std::vector<std::string> Expected;
};

class WalkCases : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(WalkCases, ListsTheFilesToReadInOrder)
{
    TTestDir Root;
    Build(Root, GetParam().Tree);
    const TWalk Result = Walk(Root, GetParam().Dropped);
    EXPECT_EQ(Result.Files, GetParam().Expected);
    EXPECT_EQ(Result.PassedOver, std::vector<TPassedOver>{});
}

INSTANTIATE_TEST_SUITE_P(
    FolderScan, WalkCases,
    ::testing::Values(
        // Files before sub-folders even when a folder's name sorts first; names in byte order,
        // so capitals before small letters and UTF-8 after ASCII; a folder named like an
        // archive is walked, not listed.
        TWalkCase{"NestedFoldersInByteOrder",
                  {"songs/", "songs/b.zip", "songs/B.zip", "songs/a.ZIP", "songs/notes.txt", "songs/song.zip.part",
                   "songs/\xC3\xA9t\xC3\xA9.zip", "songs/aa/", "songs/aa/z.zip", "songs/aa/inner/",
                   "songs/aa/inner/y.zip", "songs/aa/m.zip", "songs/folder.zip/", "songs/folder.zip/x.zip", "songs/zz/",
                   "songs/zz/w.zip"},
                  {"songs"},
                  {"songs/B.zip", "songs/a.ZIP", "songs/b.zip", "songs/\xC3\xA9t\xC3\xA9.zip", "songs/aa/m.zip",
                   "songs/aa/z.zip", "songs/aa/inner/y.zip", "songs/folder.zip/x.zip", "songs/zz/w.zip"}},
        TWalkCase{"FoldersWithoutArchivesGiveNothing",
                  {"empty/", "notes/", "notes/readme.txt", "notes/cover.jpg", "notes/deeper/"},
                  {"notes", "empty"},
                  {}},
        // A dropped file is read whatever its name, and one that is gone is left to the reader.
        TWalkCase{"DroppedFilesKeepTheirPlace",
                  {"one.beatmap", "dir/", "dir/a.zip", "two.zip"},
                  {"one.beatmap", "dir", "two.zip", "missing", "dir"},
                  {"one.beatmap", "dir/a.zip", "two.zip", "missing", "dir/a.zip"}},
        TWalkCase{"LinksToFoldersAreNotFollowed",
                  {"songs/", "songs/a.zip", "songs/self -> .", "songs/up -> ..", "songs/sub/", "songs/sub/b.zip",
                   "songs/sub/loop -> ../..", "elsewhere/", "elsewhere/e.zip", "songs/far -> ../elsewhere"},
                  {"songs"},
                  {"songs/a.zip", "songs/sub/b.zip"}},
        // Such links go to the reader as a dropped link would; it reads the one to an archive.
        TWalkCase{"LinksNamedLikeArchivesAreListed",
                  {"store/", "store/real.zip", "songs/", "songs/link.zip -> ../store/real.zip",
                   "songs/dangling.zip -> nowhere.zip", "songs/other -> ../store/real.zip"},
                  {"songs"},
                  {"songs/dangling.zip", "songs/link.zip"}},
        TWalkCase{"DroppedLinkToAFolderIsWalked",
                  {"real/", "real/a.zip", "alias -> real"},
                  {"alias"},
                  {"alias/a.zip"}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

class SongFolderCases : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(SongFolderCases, ListsEachSongFolderAsOneSong)
{
    TTestDir Root;
    Build(Root, GetParam().Tree);
    const TWalk Result = Walk(Root, GetParam().Dropped, {}, true);
    EXPECT_EQ(Result.Files, GetParam().Expected);
    EXPECT_EQ(Result.PassedOver, std::vector<TPassedOver>{});
}

INSTANTIATE_TEST_SUITE_P(
    FolderScan, SongFolderCases,
    ::testing::Values(TWalkCase{"DroppedSongFolderIsOneSong",
                                {"3f9a1c/", "3f9a1c/info.dat", "3f9a1c/song.egg"},
                                {"3f9a1c"},
                                {"3f9a1c/"}},
                      TWalkCase{"DroppedWithASlashAtItsEnd", {"3f9a1c/", "3f9a1c/info.dat"}, {"3f9a1c/"}, {"3f9a1c/"}},
                      // In their place among the sub-folders, after the folder's archives.
                      TWalkCase{"CustomLevelsOfSongFoldersAndArchives",
                                {"CustomLevels/", "CustomLevels/b.zip", "CustomLevels/a1/", "CustomLevels/a1/Info.dat",
                                 "CustomLevels/c2/", "CustomLevels/c2/INFO.DAT", "CustomLevels/plain/",
                                 "CustomLevels/plain/x.zip", "CustomLevels/a.zip"},
                                {"CustomLevels"},
                                {"CustomLevels/a.zip", "CustomLevels/b.zip", "CustomLevels/a1/", "CustomLevels/c2/",
                                 "CustomLevels/plain/x.zip"}},
                      // Nothing inside a song folder is looked for: not a folder with its own description, nor
                      // an archive.
                      TWalkCase{"NothingInsideASongFolder",
                                {"song/", "song/info.dat", "song/old.zip", "song/nested/", "song/nested/info.dat"},
                                {"song"},
                                {"song/"}},
                      // Only a regular file makes a song folder.
                      TWalkCase{"InfoThatIsAFolderOrALink",
                                {"songs/", "songs/f/", "songs/f/info.dat/", "songs/f/a.zip", "songs/l/",
                                 "songs/l/info.dat -> gone", "songs/l/b.zip"},
                                {"songs"},
                                {"songs/f/a.zip", "songs/l/b.zip"}},
                      TWalkCase{"NameThatIsNoUtf8", {"caf\xE9/", "caf\xE9/info.dat"}, {"."}, {"./caf\xE9/"}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(FolderScan, WithoutSongFoldersTheyAreWalked)
{
    TTestDir Root;
    Build(Root, {"songs/", "songs/s/", "songs/s/info.dat", "songs/s/a.zip"});
    EXPECT_EQ(Walk(Root, {"songs"}).Files, (std::vector<std::string>{"songs/s/a.zip"}));
}

TEST(FolderScan, UnreadableSongFolderIsPassedOver)
{
    TTestDir Root;
    Build(Root, {"songs/", "songs/locked/", "songs/locked/info.dat", "songs/open/", "songs/open/info.dat"});
    ASSERT_EQ(::chmod(Root.File("songs/locked").c_str(), 0), 0);
    TWalk Result;
    {
        TPermissionsBind Bind;
        if (!FolderRefused(Root.File("songs/locked")))
            GTEST_SKIP() << "this system lets the test read a folder without read permission";
        Result = Walk(Root, {"songs"}, {}, true);
    }
    ::chmod(Root.File("songs/locked").c_str(), 0755);
    EXPECT_EQ(Result.Files, (std::vector<std::string>{"songs/open/"}));
    EXPECT_EQ(Result.PassedOver, (std::vector<TPassedOver>{{Root.File("songs/locked"), EACCES}}));
}

class UnreadableCases : public ::testing::TestWithParam<mode_t> {};

// Without read permission a folder cannot be listed; without search permission nothing in it
// can be opened, so its archives could not be read either.
TEST_P(UnreadableCases, UnreadableFolderIsPassedOverOnceAndTheRestIsListed)
{
    TTestDir Root;
    Build(Root, {"songs/", "songs/a.zip", "songs/locked/", "songs/locked/b.zip", "songs/z/", "songs/z/c.zip"});
    const std::string Locked = Root.File("songs/locked");
    ASSERT_EQ(::chmod(Locked.c_str(), GetParam()), 0);
    TWalk Result;
    {
        TPermissionsBind Bind;
        if (GetParam() & S_IRUSR) {
            if (::faccessat(AT_FDCWD, Root.File("songs/locked/b.zip").c_str(), F_OK, AT_EACCESS) == 0)
                GTEST_SKIP() << "this system lets the test search a folder without search permission";
        } else if (!FolderRefused(Locked)) {
            GTEST_SKIP() << "this system lets the test read a folder without read permission";
        }
        Result = Walk(Root, {"songs", "songs/locked"});
    }
    ::chmod(Locked.c_str(), 0755);
    EXPECT_EQ(Result.Files, (std::vector<std::string>{"songs/a.zip", "songs/z/c.zip"}));
    EXPECT_EQ(Result.PassedOver, (std::vector<TPassedOver>{{Locked, EACCES}}));
}

INSTANTIATE_TEST_SUITE_P(FolderScan, UnreadableCases, ::testing::Values(0000, 0333, 0666), [](const auto &Info) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "Mode%04o", static_cast<unsigned>(Info.param));
    return std::string(Name);
});

TEST(FolderScan, FolderThatVanishesWhileWaitingIsPassedOver)
{
    TTestDir Root;
    Build(Root, {"songs/", "songs/a.zip", "songs/b/", "songs/b/x.zip", "songs/c/", "songs/c/y.zip"});
    bool Removed = false;
    const TWalk Result = Walk(Root, {"songs"}, [&](const TArchiveScan &Scan) {
        // The top folder is read and its sub-folders wait.
        if (!Removed && !Scan.Files().empty()) {
            std::filesystem::remove_all(Root.File("songs/b"));
            Removed = true;
        }
    });
    EXPECT_EQ(Result.Files, (std::vector<std::string>{"songs/a.zip", "songs/c/y.zip"}));
    EXPECT_EQ(Result.PassedOver, (std::vector<TPassedOver>{{Root.File("songs/b"), ENOENT}}));
}

// A big folder is read over several steps, so a caller can answer Cancel in between.
TEST(FolderScan, BigFolderTakesSeveralSteps)
{
    TTestDir Root;
    Build(Root, {"big/"});
    const size_t Count = 2 * TArchiveScan::EntriesPerStep + 1;
    for (size_t i = 0; i < Count; ++i)
        WriteWholeFile(Root.File("big/" + std::to_string(100000 + i) + ".zip"), "");
    int StepsBeforeFirst = 0;
    const TWalk Result =
        Walk(Root, {"big"}, [&](const TArchiveScan &Scan) { StepsBeforeFirst += Scan.Files().empty(); });
    EXPECT_GE(StepsBeforeFirst, 4); // the dropped path, the opening, two full reads
    ASSERT_EQ(Result.Files.size(), Count);
    EXPECT_EQ(Result.Files.front(), "big/100000.zip");
    EXPECT_EQ(Result.Files.back(), "big/" + std::to_string(100000 + Count - 1) + ".zip");
}

TEST(FolderScan, ZipExtensionIgnoresLetterCaseOnly)
{
    for (const char *Yes : {"a.zip", "A.ZIP", "song.Zip", ".zip", "x.tar.zip"})
        EXPECT_TRUE(HasZipExtension(Yes)) << Yes;
    for (const char *No : {"zip", "a.zip.part", "a.zi", "azip", "a.zip ", "a.z\xC4\xB0p", ""})
        EXPECT_FALSE(HasZipExtension(No)) << No;
}

} // namespace
