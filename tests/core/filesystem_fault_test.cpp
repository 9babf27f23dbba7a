// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file system failing under the reader: a full temporary file system, a temporary folder
// that is a link to nothing, a dropped file nobody may read. Each has a fixed outcome and
// leaves nothing behind.
#include "songinfo_print.h"
#include "droperror.h"
#include "hostileutil.h"
#include "songarchive.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Json = R"({"_songName":"Title","_songAuthorName":"Artist","_levelAuthorName":"Mapper"})";
const TSongInfo Values{"Title", "Artist", "Mapper", ""};

class FileSystemFault : public ::testing::Test {
protected:
    TTestDir Files;
    TTestDir Root;
    std::string Song = Files.File("song.zip");

    void SetUp() override { WriteZip(Song, {{"cover.jpg", std::string(100, 'c')}, {"Info.dat", Json}}); }
};

TEST_F(FileSystemFault, FullTemporaryFileSystemGivesNoRowAndKeepsNothing)
{
    const std::string Temp = Root.File("tmpfs");
    TTinyTmpfs Fs(Temp, "size=64k,mode=0700");
    if (!Fs.Mounted())
        GTEST_SKIP() << Fs.Why();
    TScopedEnv Env("TEMP", Temp.c_str());
    ASSERT_EQ(FillUp(Temp + "/filler"), ENOSPC);
    // Folders cost no data blocks on tmpfs: the scratch folder is made, writing the copy fails.
    ASSERT_EQ(::mkdir((Temp + "/probe").c_str(), 0700), 0);
    ASSERT_EQ(::rmdir((Temp + "/probe").c_str()), 0);

    EXPECT_EQ(ReadSongArchive(Song), std::nullopt);
    EXPECT_EQ(EntriesOf(Temp), std::vector<std::string>{"filler"});

    ASSERT_EQ(::unlink((Temp + "/filler").c_str()), 0);
    EXPECT_EQ(ReadSongArchive(Song), Values) << "the same archive reads once there is room";
    EXPECT_TRUE(EntriesOf(Temp).empty());
}

TEST_F(FileSystemFault, NoRoomForTheScratchFolderGivesNoRow)
{
    const std::string Temp = Root.File("tmpfs");
    TTinyTmpfs Fs(Temp, "size=64k,nr_inodes=1,mode=0700"); // the root folder takes the only inode
    if (!Fs.Mounted())
        GTEST_SKIP() << Fs.Why();
    TScopedEnv Env("TEMP", Temp.c_str());
    ASSERT_NE(::mkdir((Temp + "/probe").c_str(), 0700), 0);

    EXPECT_EQ(ReadSongArchive(Song), std::nullopt);
    EXPECT_TRUE(EntriesOf(Temp).empty());
}

TEST_F(FileSystemFault, TemporaryFolderLinkedToNothingStopsWithAClearError)
{
    const std::string Gone = Root.File("gone");
    const std::string Link = Root.File("temp-link");
    ASSERT_EQ(::symlink(Gone.c_str(), Link.c_str()), 0);
    TScopedEnv Env("TEMP", Link.c_str());
    try {
        ReadSongArchive(Song);
        ADD_FAILURE() << "no error";
    } catch (const TDropError &e) {
        // The window says "The temporary folder … is a symbolic link to …" from these.
        EXPECT_EQ(e.Kind, TDropError::TempFolderIsDanglingLink);
        EXPECT_NE(e.Path.find(Link), std::string::npos) << e.Path;
        EXPECT_EQ(e.LinkTarget, Gone);
    }
    EXPECT_EQ(Root.Entries(), std::vector<std::string>{"temp-link"}) << "the link's target must not be made";
}

// Root reads everything, so as root the check runs in a child that has become "nobody".
TEST_F(FileSystemFault, DroppedFileWithoutReadPermissionGivesNoRow)
{
    const std::string Temp = Root.File("temp");
    ASSERT_EQ(::mkdir(Temp.c_str(), 0700), 0);
    const std::string Locked = Files.File("locked.zip");
    WriteWholeFile(Locked, ReadWholeFile(Song));
    ASSERT_EQ(::chmod(Locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(Files.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Song.c_str(), 0644), 0);
    TScopedEnv Env("TEMP", Temp.c_str());

    // Bit 0: the locked file gave a row; bit 1: the readable control file gave none.
    auto Check = [&] { return (ReadSongArchive(Locked) ? 1 : 0) | (ReadSongArchive(Song) == Values ? 0 : 2); };
    int Outcome = 0;
    if (::geteuid() != 0) {
        Outcome = Check();
    } else {
        const uid_t Nobody = 65534;
        ASSERT_EQ(::chown(Temp.c_str(), Nobody, Nobody), 0);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        // The child must end by _exit alone: returning would run the rest of the suite in it.
        if (Child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(100);
            try {
                ::_exit(Check());
            } catch (...) {
                ::_exit(101);
            }
        }
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFEXITED(Status));
        Outcome = WEXITSTATUS(Status);
        ASSERT_NE(Outcome, 100) << "could not become nobody";
        ASSERT_NE(Outcome, 101) << "the read threw";
    }
    EXPECT_EQ(Outcome & 1, 0) << "a file without read permission gave a row";
    EXPECT_EQ(Outcome & 2, 0) << "the readable file beside it gave no row, so the check proves nothing";
    EXPECT_TRUE(EntriesOf(Temp).empty());
}

} // namespace
