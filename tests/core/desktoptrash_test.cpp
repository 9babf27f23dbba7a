// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash: files and song folders go in with their records, come back only when
// nothing changed and their path is free, and stay where they are on a drive without a trash.
// XDG_DATA_HOME points into the test's folder, so no real trash is touched.
#include "desktoptrash.h"
#include "fatmount.h"
#include "hostileutil.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Root has to stay declared above Data: members are initialized in the order of their declaration,
// and Data's initializer already calls Root.File.
class Trash : public testing::Test {
protected:
    TTestDir Root;
    TScopedEnv Data{"XDG_DATA_HOME", Root.File("data").c_str()};
    std::string HomeTrash() const { return Root.File("data/Trash"); }

    // A name ending in a slash makes a folder. The cases below count on info.dat at the top and on
    // x.dat one level down in Lights, so that changes can be made at either depth.
    std::string SongFolder(const std::string &Name)
    {
        const std::string Path = Root.File(Name);
        WriteSongFolder(Path, {{"info.dat", "{}"}, {"Easy.dat", "{}"}, {"Lights/", ""}, {"Lights/x.dat", "x"}});
        return Path;
    }
    // The bytes are no real zip, since these tests compare only paths and contents. Name may hold
    // a subfolder, which the caller has to make first.
    std::string Archive(const std::string &Name)
    {
        const std::string Path = Root.File(Name);
        WriteWholeFile(Path, "PK archive bytes");
        return Path;
    }
};

// lstat looks at the entry itself, so a symbolic link counts as there even when its target is
// missing.
bool Exists(const std::string &Path)
{
    struct stat St;
    return ::lstat(Path.c_str(), &St) == 0;
}

TEST_F(Trash, FileGoesIntoTheHomeTrashWithItsRecordAndComesBack)
{
    // The name is picked for its escapes: spaces, brackets and # become %20, %28, %29 and %23 in
    // the record, while the hyphen and the dots stay as they are. The names inside the trash are
    // not escaped.
    const std::string Path = Archive("Author - Song (Easy) #1.zip");
    const TTrashOutcome Out = MoveToTrash(Path);
    // ASSERT rather than EXPECT, as the lines below dereference Out.Trashed.
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    ASSERT_TRUE(Out.Trashed);
    EXPECT_FALSE(Exists(Path));
    EXPECT_EQ(Out.Trashed->InTrash, HomeTrash() + "/files/Author - Song (Easy) #1.zip");
    EXPECT_EQ(Out.Trashed->InfoFile, HomeTrash() + "/info/Author - Song (Easy) #1.zip.trashinfo");
    EXPECT_EQ(ReadWholeFile(Out.Trashed->InTrash), "PK archive bytes");
    const std::string Info = ReadWholeFile(Out.Trashed->InfoFile);
    // What file managers read back: an escaped absolute path and the local time.
    EXPECT_TRUE(Info.starts_with("[Trash Info]\nPath=" + Root.Path() + "/Author%20-%20Song%20%28Easy%29%20%231.zip\n"))
        << Info;
    // The leading line break ties the key to the start of a line; of the value only the century is
    // checked, because the rest depends on the clock.
    EXPECT_NE(Info.find("\nDeletionDate=20"), std::string::npos) << Info;

    const TRestoreOutcome Back = RestoreFromTrash(*Out.Trashed);
    EXPECT_EQ(Back.Code, TRestoreCode::Restored);
    EXPECT_FALSE(Back.InfoLeft);
    EXPECT_EQ(ReadWholeFile(Path), "PK archive bytes");
    EXPECT_TRUE(EntriesOf(HomeTrash() + "/files").empty());
    EXPECT_TRUE(EntriesOf(HomeTrash() + "/info").empty());
}

TEST_F(Trash, SongFolderGoesWholeAndComesBackWhole)
{
    const std::string Path = SongFolder("3f9a1c");
    const auto Before = IdentifyTree(Path);
    const TTrashOutcome Out = MoveToTrash(Path);
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    // Only the top level is listed, in byte order: capitals come before small letters, and
    // Lights/x.dat does not show.
    EXPECT_EQ(EntriesOf(Out.Trashed->InTrash), (std::vector<std::string>{"Easy.dat", "Lights", "info.dat"}));
    ASSERT_EQ(RestoreFromTrash(*Out.Trashed).Code, TRestoreCode::Restored);
    EXPECT_EQ(IdentifyTree(Path), Before);
}

TEST_F(Trash, SameNameTwiceGetsTwoNamesAndBothComeBack)
{
    // Two folders let two files of the same name exist side by side before either is trashed.
    ASSERT_EQ(::mkdir(Root.File("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Root.File("b").c_str(), 0755), 0);
    const std::string First = Archive("a/Song.zip");
    const std::string Second = Archive("b/Song.zip");
    const TTrashOutcome One = MoveToTrash(First);
    const TTrashOutcome Two = MoveToTrash(Second);
    ASSERT_EQ(One.Code, TTrashCode::Trashed);
    ASSERT_EQ(Two.Code, TTrashCode::Trashed);
    // The second file gets its number before the extension, so it still ends in .zip. Song.2.zip
    // is listed first because '2' sorts before 'z'.
    EXPECT_EQ(EntriesOf(HomeTrash() + "/files"), (std::vector<std::string>{"Song.2.zip", "Song.zip"}));
    // This one lies in the trash as Song.2.zip and has to come back as b/Song.zip, so its name in
    // the trash cannot serve as its original name.
    EXPECT_EQ(RestoreFromTrash(*Two.Trashed).Code, TRestoreCode::Restored);
    EXPECT_EQ(RestoreFromTrash(*One.Trashed).Code, TRestoreCode::Restored);
    EXPECT_TRUE(Exists(First) && Exists(Second));
}

TEST_F(Trash, NameThatIsNoUtf8KeepsItsBytes)
{
    // Neither byte is valid UTF-8 here: \xe9 would need continuation bytes after it but a space
    // follows, and \xff never occurs in UTF-8. The record has to carry them as %E9 and %FF.
    const std::string Path = Archive("Caf\xe9 \xff.zip");
    const TTrashOutcome Out = MoveToTrash(Path);
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    EXPECT_NE(ReadWholeFile(Out.Trashed->InfoFile).find("/Caf%E9%20%FF.zip\n"), std::string::npos);
    EXPECT_EQ(RestoreFromTrash(*Out.Trashed).Code, TRestoreCode::Restored);
    EXPECT_TRUE(Exists(Path));
}

TEST_F(Trash, PathThatIsGoneIsNotThere)
{
    EXPECT_EQ(MoveToTrash(Root.File("gone.zip")).Code, TTrashCode::NotThere);
}

// What happens between the move to the trash and the attempt to restore. PathTaken and FolderGone
// change the place the song came from, the others what lies in the trash.
enum class TSince { PathTaken, FileChanged, FileAddedToFolder, EntryRenamedInFolder, Emptied, FolderGone };

struct TRestoreCase {
    // Becomes the end of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    const char *Label;
    TSince Since;
    // A song folder if true, otherwise an archive. FileAddedToFolder and EntryRenamedInFolder need
    // true, since they work inside Lights.
    bool Folder;
    TRestoreCode Code;
};

// WithParamInterface adds only the parameter: Trash already brings testing::Test, and
// TestWithParam would bring it a second time.
class RestoreRefused : public Trash, public testing::WithParamInterface<TRestoreCase> {};

TEST_P(RestoreRefused, LeavesItInTheTrashWithItsRecord)
{
    const TRestoreCase &Param = GetParam();
    std::string Path;
    // This case removes the folder the song came from, so the song gets a parent of its own; Root
    // cannot go, as it holds the trash too.
    if (Param.Since == TSince::FolderGone) {
        ASSERT_EQ(::mkdir(Root.File("sub").c_str(), 0755), 0);
        Path = Param.Folder ? SongFolder("sub/song") : Archive("sub/song.zip");
    } else {
        Path = Param.Folder ? SongFolder("song") : Archive("song.zip");
    }
    const TTrashOutcome Out = MoveToTrash(Path);
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    const std::string &InTrash = Out.Trashed->InTrash;
    switch (Param.Since) {
    case TSince::PathTaken:
        WriteWholeFile(Path, "another download");
        break;
    case TSince::FileChanged:
        // The new text also has another length, 7 bytes instead of 2 for info.dat or 16 for the
        // archive, so the change does not hang on timestamps alone.
        WriteWholeFile(Param.Folder ? InTrash + "/info.dat" : InTrash, "changed");
        break;
    case TSince::FileAddedToFolder:
        WriteWholeFile(InTrash + "/Lights/new.dat", "new");
        break;
    case TSince::EntryRenamedInFolder:
        // A rename leaves the file's bytes and inode alone; what differs is the name inside
        // Lights.
        ASSERT_EQ(::rename((InTrash + "/Lights/x.dat").c_str(), (InTrash + "/Lights/y.dat").c_str()), 0);
        break;
    case TSince::Emptied:
        std::filesystem::remove_all(InTrash);
        break;
    case TSince::FolderGone:
        // rmdir takes only an empty folder, so this also shows that the move left nothing behind
        // in sub.
        ASSERT_EQ(::rmdir(Root.File("sub").c_str()), 0);
        break;
    }
    EXPECT_EQ(RestoreFromTrash(*Out.Trashed).Code, Param.Code);
    // The record outlives the refusal in every case, even in Emptied, where the song it describes
    // is gone.
    EXPECT_TRUE(Exists(Out.Trashed->InfoFile));
    if (Param.Since == TSince::PathTaken) {
        EXPECT_EQ(ReadWholeFile(Path), "another download");
    }
    // In Emptied the test itself removed the song from the trash.
    if (Param.Since != TSince::Emptied) {
        EXPECT_TRUE(Exists(InTrash));
    }
}

// The lambda names each case by its label, so a failure reads as .../FolderFileAdded instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreRefused,
    testing::Values(TRestoreCase{"ArchivePathTaken", TSince::PathTaken, false, TRestoreCode::PathTaken},
                    TRestoreCase{"FolderPathTaken", TSince::PathTaken, true, TRestoreCode::PathTaken},
                    TRestoreCase{"ArchiveChanged", TSince::FileChanged, false, TRestoreCode::ChangedInTrash},
                    TRestoreCase{"FolderFileChanged", TSince::FileChanged, true, TRestoreCode::ChangedInTrash},
                    TRestoreCase{"FolderFileAdded", TSince::FileAddedToFolder, true, TRestoreCode::ChangedInTrash},
                    TRestoreCase{"FolderEntryRenamed", TSince::EntryRenamedInFolder, true,
                                 TRestoreCode::ChangedInTrash},
                    TRestoreCase{"ArchiveEmptied", TSince::Emptied, false, TRestoreCode::NotInTrash},
                    TRestoreCase{"FolderGone", TSince::FolderGone, false, TRestoreCode::FolderGone}),
    [](const testing::TestParamInfo<TRestoreCase> &Info) { return Info.param.Label; });

// Another drive: its own trash at its top, the record's path relative to that top.
TEST_F(Trash, FileOnAnotherDriveGoesIntoThatDrivesTrash)
{
    // A tmpfs is a file system of its own, which a plain rename cannot cross. Mode 0777 lets the
    // user make a trash folder at its top.
    const TTinyTmpfs Drive(Root.File("drive"), "size=1m,mode=0777");
    if (!Drive.Mounted())
        GTEST_SKIP() << Drive.Why();
    ASSERT_EQ(::mkdir(Root.File("drive/Songs").c_str(), 0755), 0);
    const std::string Path = Archive("drive/Songs/Song.zip");
    const TTrashOutcome Out = MoveToTrash(Path);
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    const std::string Own = Root.File("drive/.Trash-" + std::to_string(::getuid()));
    EXPECT_EQ(Out.Trashed->InTrash, Own + "/files/Song.zip");
    struct stat St;
    ASSERT_EQ(::lstat(Own.c_str(), &St), 0);
    // The mask drops the file type bits; the trash made here must be open to its owner alone.
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    EXPECT_TRUE(ReadWholeFile(Out.Trashed->InfoFile).starts_with("[Trash Info]\nPath=Songs/Song.zip\n"));
    // Root is new for each test, so a files folder here could only come from this move.
    EXPECT_FALSE(Exists(HomeTrash() + "/files"));
    EXPECT_EQ(RestoreFromTrash(*Out.Trashed).Code, TRestoreCode::Restored);
    EXPECT_TRUE(Exists(Path));
}

TEST_F(Trash, AdministratorsSharedTrashOnAnotherDriveIsUsed)
{
    const TTinyTmpfs Drive(Root.File("drive"), "size=1m,mode=0777");
    if (!Drive.Mounted())
        GTEST_SKIP() << Drive.Why();
    ASSERT_EQ(::mkdir(Root.File("drive/.Trash").c_str(), 0777), 0);
    // mkdir's mode is cut down by the umask, chmod's is not. The sticky bit in 01777 is what the
    // trash specification asks of a shared .Trash.
    ASSERT_EQ(::chmod(Root.File("drive/.Trash").c_str(), 01777), 0);
    const TTrashOutcome Out = MoveToTrash(Archive("drive/Song.zip"));
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    // Inside the shared trash each user has a folder named by the bare user id, unlike the
    // .Trash-<id> of the test above.
    EXPECT_EQ(Out.Trashed->InTrash, Root.File("drive/.Trash/" + std::to_string(::getuid()) + "/files/Song.zip"));
}

// A FAT stick keeps a trash of its own at its top, as file managers make it there; what FAT
// lacks is a safe move of a folder, so a song folder stays where it is, and nothing of it goes
// into that trash.
TEST_F(Trash, FatDriveTakesArchivesButASongFolderStays)
{
    const TFatMount Fat(Root.Path());
    if (!Fat.Mounted())
        GTEST_SKIP() << Fat.Why();
    const std::string Folder = Fat.Path() + "/3f9a1c";
    WriteSongFolder(Folder, {{"info.dat", "{}"}, {"song.egg", "audio"}});
    const auto Before = IdentifyTree(Folder);
    EXPECT_EQ(MoveToTrash(Folder).Code, TTrashCode::NoSafeMove);
    EXPECT_EQ(IdentifyTree(Folder), Before);
    const std::string DriveTrash = Fat.Path() + "/.Trash-" + std::to_string(::getuid());
    // Looked at before the archive below is trashed, which puts entries of its own here.
    EXPECT_TRUE(EntriesOf(DriveTrash + "/files").empty());
    EXPECT_TRUE(EntriesOf(DriveTrash + "/info").empty());

    const std::string Path = Fat.Path() + "/Song.zip";
    WriteWholeFile(Path, "bytes");
    const TTrashOutcome Out = MoveToTrash(Path);
    ASSERT_EQ(Out.Code, TTrashCode::Trashed);
    EXPECT_EQ(Out.Trashed->InTrash, DriveTrash + "/files/Song.zip");
    EXPECT_FALSE(Exists(HomeTrash() + "/files/Song.zip"));
    EXPECT_EQ(RestoreFromTrash(*Out.Trashed).Code, TRestoreCode::Restored);
    EXPECT_EQ(ReadWholeFile(Path), "bytes");
}

TEST(TreeIdentity, SeesEveryChangeDownTheTree)
{
    TTestDir Root;
    const std::string Top = Root.File("song");
    WriteSongFolder(Top, {{"info.dat", "{}"}, {"Sub/", ""}, {"Sub/a.dat", "a"}});
    const auto Before = IdentifyTree(Top);
    ASSERT_TRUE(Before);
    // The top folder counts as well: song, info.dat, Sub and Sub/a.dat make four.
    EXPECT_EQ(Before->size(), 4u);
    // An untouched tree compares equal on a second look, so the difference found below comes from
    // the added file.
    EXPECT_EQ(IdentifyTree(Top), Before);
    WriteWholeFile(Top + "/Sub/b.dat", "b");
    EXPECT_NE(IdentifyTree(Top), Before);
    // With b.dat gone the tree is back to four entries, and the link makes the fifth.
    ASSERT_EQ(::unlink((Top + "/Sub/b.dat").c_str()), 0);
    ASSERT_EQ(::symlink("a.dat", (Top + "/Sub/link").c_str()), 0);
    const auto WithLink = IdentifyTree(Top);
    ASSERT_TRUE(WithLink);
    EXPECT_EQ(WithLink->size(), 5u); // the link is an entry, never followed
    // A path with nothing there gives an empty result, not an empty list of entries.
    EXPECT_FALSE(IdentifyTree(Root.File("gone")));
}

} // namespace
