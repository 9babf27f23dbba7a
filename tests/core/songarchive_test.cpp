// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "droperror.h"
#include "scratchcopy.h"
#include "songarchive.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how ReadSongArchive turns a zip into song details, and how TempFolder picks the folder
// for scratch files. Most tests build an archive through Zip, read it through Read, and compare
// the result with SongValues or with std::nullopt, which stands for no song. Bad input must give
// that empty result, while an unusable temporary folder must throw TDropError. Archives and
// scratch files live in two separate folders, so whatever a read leaves behind shows up.
const std::string SongJson = R"({"_songName":"Title","_songAuthorName":"Artist","_levelAuthorName":"Mapper",)"
                             R"("_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Easy"},)"
                             R"({"_difficulty":"Hard"}]}]})";
// What reading SongJson must give: the two difficulty names in document order, joined by a comma
// without a space. Change both constants together.
const TSongInfo SongValues{"Title", "Artist", "Mapper", "Easy,Hard"};

// Every read runs with its own temporary folder, which must be empty again afterwards.
class SongArchive : public ::testing::Test {
protected:
    TTestDir Files;
    TTestDir Temp;
    // Must stay declared after Temp: members are initialised in declaration order, and this one
    // takes its value from Temp.Path().
    TScopedEnv EnvTemp{"TEMP", Temp.Path().c_str()};

    // The leftover check runs for successful and empty results alike, but not when ReadSongArchive
    // throws. A test that puts something of its own into Temp has to call ReadSongArchive
    // directly, or this check fails.
    std::optional<TSongInfo> Read(const std::string &Path)
    {
        auto Result = ReadSongArchive(Path);
        EXPECT_TRUE(Temp.Entries().empty()) << "scratch left behind after reading " << Path;
        return Result;
    }
    // Writes into Files, never Temp, because Read expects Temp to be empty. Using the same Name
    // twice in one test means the same path.
    std::string Zip(const std::string &Name, const std::vector<TZipMember> &Members)
    {
        const std::string Path = Files.File(Name);
        WriteZip(Path, Members);
        return Path;
    }
};

// Name becomes part of the test name, so it must be unique and free of spaces and punctuation.
// Members are listed in archive order, which some cases depend on. An Expected of std::nullopt
// means no song, whereas TSongInfo{} means a song whose fields are all empty.
struct TMemberCase {
    const char *Name;
    std::vector<TZipMember> Members;
    std::optional<TSongInfo> Expected;
};

class MemberCases : public SongArchive, public ::testing::WithParamInterface<TMemberCase> {};

TEST_P(MemberCases, TakesOnlyTheTopLevelDescription)
{
    EXPECT_EQ(ValuesOnly(Read(Zip("a.zip", GetParam().Members))), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemberCases,
    ::testing::Values(TMemberCase{"Exact", {{"song.egg", "x"}, {"info.dat", SongJson}}, SongValues},
                      TMemberCase{"Stored", {{"info.dat", SongJson, true}}, SongValues},
                      TMemberCase{"CapitalI", {{"Info.dat", SongJson}}, SongValues},
                      TMemberCase{"AllCaps", {{"INFO.DAT", SongJson}}, SongValues},
                      TMemberCase{"ExactWinsOverEarlierCaseVariant",
                                  {{"Info.dat", R"({"_songName":"wrong"})"}, {"info.dat", SongJson}},
                                  SongValues},
                      TMemberCase{"FirstCaseVariantInArchiveOrder",
                                  {{"INFO.DAT", SongJson}, {"Info.dat", R"({"_songName":"second"})"}},
                                  SongValues},
                      TMemberCase{"InSubFolder", {{"sub/", ""}, {"sub/info.dat", SongJson}}, std::nullopt},
                      TMemberCase{"FolderEntryOnly", {{"info.dat/", ""}}, std::nullopt},
                      TMemberCase{"DotDot", {{"../info.dat", SongJson}}, std::nullopt},
                      TMemberCase{"OtherName", {{"info.dat.bak", SongJson}, {"xinfo.dat", SongJson}}, std::nullopt},
                      TMemberCase{"EmptyDescription", {{"info.dat", ""}}, TSongInfo{}}),
    [](const ::testing::TestParamInfo<TMemberCase> &Info) { return std::string(Info.param.Name); });

TEST_F(SongArchive, AnyExtensionIsTried)
{
    EXPECT_EQ(Read(Zip("song.bin", {{"info.dat", SongJson}})), SongValues);
}

TEST_F(SongArchive, NotASongArchiveGivesNoRow)
{
    const std::string Text = Files.File("notes.txt");
    WriteWholeFile(Text, "just some text, not a zip\n");
    const std::string Empty = Files.File("empty.zip");
    WriteWholeFile(Empty, "");
    // Named like an archive but an empty folder. It gives no song because it has no description at
    // its top, not because folders are refused.
    const std::string Folder = Files.File("folder.zip");
    ASSERT_EQ(mkdir(Folder.c_str(), 0755), 0);

    EXPECT_EQ(Read(Text), std::nullopt);
    EXPECT_EQ(Read(Empty), std::nullopt);
    EXPECT_EQ(Read(Folder), std::nullopt);
    EXPECT_EQ(Read(Files.File("does-not-exist.zip")), std::nullopt);
}

TEST_F(SongArchive, NamedPipeWithoutWriterDoesNotBlock)
{
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here.
    const std::string Fifo = Files.File("pipe.zip");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    EXPECT_EQ(Read(Fifo), std::nullopt); // returning at all is the point
}

TEST_F(SongArchive, UnreadableFileGivesNoRow)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    const std::string Path = Zip("locked.zip", {{"info.dat", SongJson}});
    ASSERT_EQ(chmod(Path.c_str(), 0), 0);
    EXPECT_EQ(Read(Path), std::nullopt);
}

TEST_F(SongArchive, DamagedMemberGivesNoRow)
{
    // The changing numbers keep the text from compressing to almost nothing, so the deflated data
    // reaches well past the bytes changed below. They run 0, 919, 838, 757 and repeat only after
    // 1000 steps.
    std::string Filler;
    for (int i = 0; i < 2000; ++i)
        Filler += "\"_difficulty\": \"Expert\", " + std::to_string(i * 7919 % 1000);
    const std::string Path = Zip("damaged.zip", {{"info.dat", Filler}});
    // Offsets 78 to 117 are changed in place. The file keeps its length, and the directory at its
    // end stays intact, so the member is still found and only its data is bad.
    std::string Bytes = ReadWholeFile(Path);
    // Local header (30 bytes) + "info.dat"; flip bytes well inside the deflated data.
    for (size_t i = 30 + 8 + 40; i < 30 + 8 + 80; ++i)
        Bytes[i] = static_cast<char>(Bytes[i] ^ 0x5A);
    WriteWholeFile(Path, Bytes);
    EXPECT_EQ(Read(Path), std::nullopt);
}

TEST_F(SongArchive, TruncatedArchiveGivesNoRow)
{
    const std::string Path = Zip("cut.zip", {{"info.dat", SongJson}});
    const std::string Bytes = ReadWholeFile(Path);
    // A zip keeps its central directory at the end, so the first half alone has lost it.
    WriteWholeFile(Path, Bytes.substr(0, Bytes.size() / 2));
    EXPECT_EQ(Read(Path), std::nullopt);
}

TEST_F(SongArchive, DescriptionAboveTheSizeLimitIsDamaged)
{
    // The key takes 19 characters and spaces fill the rest up to the limit. The second archive
    // adds just one more space, so size alone decides, and an oversized description must be
    // refused rather than cut short.
    const std::string Key = "\"_songName\": \"Big\" ";
    const std::string AtLimit = Key + std::string(MaxInfoFileSize - Key.size(), ' ');
    ASSERT_EQ(AtLimit.size(), MaxInfoFileSize);
    EXPECT_EQ(ValuesOnly(Read(Zip("limit.zip", {{"info.dat", AtLimit}}))), (TSongInfo{"Big", "", "", ""}));
    EXPECT_EQ(Read(Zip("over.zip", {{"info.dat", AtLimit + " "}})), std::nullopt);
}

// The row's archive is known by the file it read, which a later rename of the path keeps.
TEST_F(SongArchive, TellsWhichFileItRead)
{
    const std::string Archive = Zip("a.zip", {{"info.dat", SongJson}});
    const std::string Link = Files.File("link.zip");
    // The relative target is resolved from the link's own folder, where a.zip also lies, so the
    // working directory doesn't matter.
    ASSERT_EQ(symlink("a.zip", Link.c_str()), 0);
    struct stat St {};
    ASSERT_EQ(stat(Archive.c_str(), &St), 0);
    const TFileIdentity File = IdentityOf(St);
    for (const std::string &Path : {Archive, Link}) {
        // Fresh for each path, so the identity from the first read can't satisfy the check on the
        // second.
        std::optional<TFileIdentity> Seen;
        EXPECT_EQ(ReadSongArchive(Path, &Seen), SongValues);
        EXPECT_EQ(Seen, File) << Path;
    }
}

TEST_F(SongArchive, MissingTemporaryFolderIsCreated)
{
    // Only the name is made here, not the folder. Since the created folder stays in Temp after the
    // read, Read's emptiness check would fail, hence the direct call.
    const std::string Sub = Temp.File("made-for-us");
    TScopedEnv Env("TEMP", Sub.c_str());
    EXPECT_EQ(ReadSongArchive(Zip("a.zip", {{"info.dat", SongJson}})), SongValues);
    struct stat St {};
    ASSERT_EQ(stat(Sub.c_str(), &St), 0);
    EXPECT_TRUE(S_ISDIR(St.st_mode));
}

TEST_F(SongArchive, TemporaryFolderThatCannotBeCreatedStopsWithAnError)
{
    const std::string Archive = Zip("a.zip", {{"info.dat", SongJson}});
    // Two ways to fail: Deep lacks its parent folders too, unlike the single missing level of the
    // test above, and AFile exists but is no folder.
    const std::string Deep = Temp.File("no/such/levels");
    const std::string AFile = Temp.File("plain-file");
    WriteWholeFile(AFile, "x");
    for (const std::string &Folder : {Deep, AFile}) {
        TScopedEnv Env("TEMP", Folder.c_str());
        try {
            ReadSongArchive(Archive);
            ADD_FAILURE() << "no error for " << Folder;
        } catch (const TDropError &e) {
            EXPECT_NE(std::string(e.what()).find(Folder), std::string::npos) << e.what();
        }
    }
}

TEST_F(SongArchive, SymbolicLinkToAFolderServesAsTemporaryFolder)
{
    // The link lies in Files but leads to Temp, so Read's check still sees anything left behind
    // through it.
    const std::string Link = Files.File("tmp-link");
    ASSERT_EQ(symlink(Temp.Path().c_str(), Link.c_str()), 0);
    TScopedEnv Env("TEMP", Link.c_str());
    EXPECT_EQ(Read(Zip("a.zip", {{"info.dat", SongJson}})), SongValues);
}

struct TEnvCase {
    const char *Temp, *Tmp, *TmpDir, *Expected;
};

class TempFolderCases : public ::testing::TestWithParam<TEnvCase> {};

TEST_P(TempFolderCases, FirstNonEmptyVariableWithTrailingSlash)
{
    const TEnvCase &c = GetParam();
    // All three are set in every case, so the environment the tests were started from can't change
    // the result.
    TScopedEnv A("TEMP", c.Temp), B("TMP", c.Tmp), C("TMPDIR", c.TmpDir);
    EXPECT_EQ(TempFolder(), c.Expected);
}

// Null and empty values are both passed over. In the third case the empty TEMP is skipped and
// "/b/" is kept as it is, while "/a" in the second gains its slash.
INSTANTIATE_TEST_SUITE_P(Table, TempFolderCases,
                         ::testing::Values(TEnvCase{nullptr, nullptr, nullptr, "/tmp/"},
                                           TEnvCase{"/a", "/b", "/c", "/a/"}, TEnvCase{"", "/b/", "/c", "/b/"},
                                           TEnvCase{nullptr, "", "/c", "/c/"}, TEnvCase{"", "", "", "/tmp/"}));

} // namespace
