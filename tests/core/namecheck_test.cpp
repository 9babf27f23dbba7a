// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namecheck.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// A folder holding the row's archive "a.zip"; each case changes the folder, then asks whether
// "new.zip" is taken for that row.
struct TTakenCase {
    const char *Name;
    std::function<void(const TTestDir &)> Change;
    bool KnowIdentity;
    bool Taken;
};

std::ostream &operator<<(std::ostream &Out, const TTakenCase &Case)
{
    return Out << Case.Name;
}

void Check(int Rc)
{
    ASSERT_EQ(Rc, 0);
}

class TakenOnDisk : public ::testing::TestWithParam<TTakenCase> {};

TEST_P(TakenOnDisk, CountsEveryFileButTheRowsOwnArchive)
{
    TTestDir Folder;
    WriteWholeFile(Folder.File("a.zip"), "the row's archive");
    // Downloaded a while ago: a file written now, even on the freed inode, is told apart.
    const timespec Then[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Folder.File("a.zip").c_str(), Then, 0), 0);
    struct stat St {};
    ASSERT_EQ(::stat(Folder.File("a.zip").c_str(), &St), 0);
    const TFileIdentity Own = IdentityOf(St);

    GetParam().Change(Folder);
    const std::optional<TFileIdentity> Known = GetParam().KnowIdentity ? std::optional(Own) : std::nullopt;
    EXPECT_EQ(NameTakenOnDisk(Folder.Path(), "new.zip", "a.zip", Known), GetParam().Taken);
}

const auto Nothing = [](const TTestDir &) {};
const auto Rename = [](const TTestDir &F) { Check(std::rename(F.File("a.zip").c_str(), F.File("new.zip").c_str())); };

INSTANTIATE_TEST_SUITE_P(
    Table, TakenOnDisk,
    ::testing::Values(
        TTakenCase{"free", Nothing, true, false},
        TTakenCase{"other_file", [](const TTestDir &F) { WriteWholeFile(F.File("new.zip"), "someone else's"); }, true,
                   true},
        TTakenCase{"own_archive_renamed", Rename, true, false},
        TTakenCase{"own_archive_renamed_identity_unknown", Rename, false, true},
        TTakenCase{"renamed_then_replaced",
                   [](const TTestDir &F) {
                       Rename(F);
                       Check(::unlink(F.File("new.zip").c_str()));
                       WriteWholeFile(F.File("new.zip"), "a newer file");
                   },
                   true, true},
        // Both names lead to the archive: a rename to the second one cannot replace it.
        TTakenCase{"second_hard_link",
                   [](const TTestDir &F) { Check(::link(F.File("a.zip").c_str(), F.File("new.zip").c_str())); }, true,
                   true},
        TTakenCase{"link_to_own_archive",
                   [](const TTestDir &F) { Check(::symlink("a.zip", F.File("new.zip").c_str())); }, true, true},
        TTakenCase{"dangling_link", [](const TTestDir &F) { Check(::symlink("gone.zip", F.File("new.zip").c_str())); },
                   true, true},
        // The dropped path was a link to the archive: the rename moved the link.
        TTakenCase{"dropped_link_renamed",
                   [](const TTestDir &F) {
                       Check(std::rename(F.File("a.zip").c_str(), F.File("target.zip").c_str()));
                       Check(::symlink("target.zip", F.File("new.zip").c_str()));
                   },
                   true, false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(TakenOnDiskByName, TheArchivesOwnNameIsNeverTaken)
{
    TTestDir Folder;
    WriteWholeFile(Folder.File("a.zip"), "x");
    EXPECT_FALSE(NameTakenOnDisk(Folder.Path(), "a.zip", "a.zip"));
    EXPECT_FALSE(NameTakenOnDisk(Folder.Path(), "a.zip", "a.zip", TFileIdentity{1, 2}));
}

// The folder is asked for its name limit and its write permission, so it must name the right one.
TEST(FolderOf, NamesTheFolderTheSystemWouldLookIn)
{
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"/home/p/songs/a.zip", "/home/p/songs"},
        {"/a.zip", "/"},
        {"songs/a.zip", "songs"},
        {"a.zip", "."},
    };
    for (const auto &[Path, Folder] : Cases)
        EXPECT_EQ(FolderOf(Path), Folder) << Path;
}

// A folder listed once is read again for the next names unless nothing in it can have changed.
struct TListingCase {
    const char *Name;
    bool LeftAlone; // its time set back before the reading, as a folder untouched for a while
    std::function<void(const TTestDir &)> Change;
    bool Current;
};

std::ostream &operator<<(std::ostream &Out, const TListingCase &Case)
{
    return Out << Case.Name;
}

class FolderListing : public ::testing::TestWithParam<TListingCase> {};

TEST_P(FolderListing, IsCurrentOnlyWhileNoNameCameOrWent)
{
    TTestDir Parent;
    const std::string Folder = Parent.File("songs");
    ASSERT_EQ(::mkdir(Folder.c_str(), 0700), 0);
    for (const char *Name : {"a.zip", "b.zip", "c.zip"})
        WriteWholeFile(Folder + "/" + Name, Name);
    const timespec Then[2] = {{1600000000, 0}, {1600000000, 0}};
    if (GetParam().LeftAlone) {
        ASSERT_EQ(::utimensat(AT_FDCWD, Folder.c_str(), Then, 0), 0);
    }
    const std::optional<TFolderListing> Listing = TFolderListing::Read(Folder);
    ASSERT_TRUE(Listing);
    for (const char *Name : {"a.zip", "b.zip", "c.zip", ".", ".."})
        EXPECT_TRUE(Listing->MayHold(Name)) << Name;
    EXPECT_FALSE(Listing->MayHold("d.zip"));

    GetParam().Change(Parent);
    struct statfs Fs {};
    ASSERT_EQ(::statfs(Parent.Path().c_str(), &Fs), 0);
    // ext4 and tmpfs, where the tests usually run; elsewhere a listing may never be current.
    if (GetParam().Current && Fs.f_type != 0xEF53 && Fs.f_type != 0x01021994)
        GTEST_SKIP() << "the test folder's file system is not one whose folder times are trusted";
    EXPECT_EQ(Listing->Current(Folder), GetParam().Current);
}

const auto Untouched = [](const TTestDir &) {};

INSTANTIATE_TEST_SUITE_P(
    Table, FolderListing,
    ::testing::Values(
        TListingCase{"untouched", true, Untouched, true},
        TListingCase{"changed_just_before_reading", false, Untouched, false},
        TListingCase{"file_added", true, [](const TTestDir &P) { WriteWholeFile(P.File("songs/d.zip"), "d"); }, false},
        TListingCase{"file_removed", true, [](const TTestDir &P) { Check(::unlink(P.File("songs/a.zip").c_str())); },
                     false},
        TListingCase{"file_renamed", true,
                     [](const TTestDir &P) {
                         Check(std::rename(P.File("songs/a.zip").c_str(), P.File("songs/d.zip").c_str()));
                     },
                     false},
        TListingCase{"file_written_in_place", true,
                     [](const TTestDir &P) { WriteWholeFile(P.File("songs/a.zip"), "longer than before"); }, true},
        // Another folder under the same name, its time set back to the first one's.
        TListingCase{"folder_replaced", true,
                     [](const TTestDir &P) {
                         Check(std::rename(P.File("songs").c_str(), P.File("old").c_str()));
                         Check(::mkdir(P.File("songs").c_str(), 0700));
                         const timespec Then[2] = {{1600000000, 0}, {1600000000, 0}};
                         Check(::utimensat(AT_FDCWD, P.File("songs").c_str(), Then, 0));
                     },
                     false},
        TListingCase{"folder_gone", true,
                     [](const TTestDir &P) { Check(std::rename(P.File("songs").c_str(), P.File("old").c_str())); },
                     false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
