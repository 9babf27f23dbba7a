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
        TTakenCase{"second_hard_link", [](const TTestDir &F) { Check(::link(F.File("a.zip").c_str(), F.File("new.zip").c_str())); },
                   true, true},
        TTakenCase{"link_to_own_archive", [](const TTestDir &F) { Check(::symlink("a.zip", F.File("new.zip").c_str())); },
                   true, true},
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

} // namespace
