// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The cover a description names, read with a bound: where it is found, and what is no cover.
#include "rawzip.h"
#include "songcover.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>


namespace {

// Checks that ReadCoverBytes returns the bytes of the picture a description names, up to
// MaxCoverBytes, and nullopt when there is none to give. Info builds a small description around a
// file name, which goes in unescaped and so must hold no quote or backslash. The table lays out
// each member list twice, as a zip and as a folder, and expects one answer from both. The bound is
// then tried at its exact edge with packed data, and the last test covers how CoverFileName picks
// the name out of the text.
std::string Info(const std::string &Cover)
{
    return R"({"_version":"2.0.0","_songName":"S","_coverImageFilename":")" + Cover +
           R"(","_difficultyBeatmapSets":[]})";
}
const std::string Jpeg = "\xFF\xD8\xFF\xE0" + std::string(600, 'j');
// The signature holds a carriage return and line feeds, so a read that changed line ends would
// fail the comparison.
const std::string Png = "\x89PNG\r\n\x1A\n" + std::string(600, 'p');

struct TCoverCase {
    const char *Name;
    std::vector<TZipMember> Members;
    std::optional<std::string> Expected;
};

class CoverCases : public ::testing::TestWithParam<TCoverCase> {
protected:
    TTestDir Files;
};

TEST_P(CoverCases, ReadsTheNamedCoverWithABound)
{
    const std::string Archive = Files.File("song.zip");
    WriteZip(Archive, GetParam().Members);
    EXPECT_EQ(ReadCoverBytes(Archive), GetParam().Expected);

    // The same files unpacked in a song folder give the same.
    const std::string Folder = Files.File("song");
    WriteSongFolder(Folder, GetParam().Members);
    EXPECT_EQ(ReadCoverBytes(Folder), GetParam().Expected);
}

// The named file is found in another letter case, but a name with a folder in it is refused even
// though that file exists. An empty cover counts as none, and one byte above the bound gives
// nothing rather than a shortened picture.
INSTANTIATE_TEST_SUITE_P(
    Table, CoverCases,
    ::testing::Values(
        TCoverCase{"Jpeg", {{"info.dat", Info("cover.jpg")}, {"cover.jpg", Jpeg}}, Jpeg},
        TCoverCase{"Png", {{"Info.dat", Info("cover.png")}, {"cover.png", Png, true}}, Png},
        TCoverCase{"Version4",
                   {{"info.dat", R"({"version":"4.0.0","coverImageFilename":"c.jpg","difficultyBeatmaps":[]})"},
                    {"c.jpg", Jpeg}},
                   Jpeg},
        TCoverCase{"NameInAnotherCase", {{"info.dat", Info("Cover.JPG")}, {"cover.jpg", Jpeg}}, Jpeg},
        TCoverCase{"Missing", {{"info.dat", Info("cover.jpg")}}, std::nullopt},
        TCoverCase{"NoneNamed", {{"info.dat", R"({"_songName":"S"})"}, {"cover.jpg", Jpeg}}, std::nullopt},
        TCoverCase{"InASubFolder",
                   {{"info.dat", Info("img/cover.jpg")}, {"img/", ""}, {"img/cover.jpg", Jpeg}},
                   std::nullopt},
        // Whether the bytes are an image is the decoder's to say.
        TCoverCase{"TextNamedLikeACover",
                   {{"info.dat", Info("cover.jpg")}, {"cover.jpg", "not a picture"}},
                   "not a picture"},
        TCoverCase{"Empty", {{"info.dat", Info("cover.jpg")}, {"cover.jpg", ""}}, std::nullopt},
        TCoverCase{"LargerThanTheBound",
                   {{"info.dat", Info("cover.jpg")}, {"cover.jpg", std::string(MaxCoverBytes + 1, '\0')}},
                   std::nullopt}),
    [](const auto &Param) { return std::string(Param.param.Name); });

// Zeros packed small: read whole up to the bound, refused above it, and refused when the header
// claims less than the member unpacks to.
TEST(CoverBound, PackedZerosAreReadUpToTheBoundOnly)
{
    TTestDir Files;
    // Each call writes song.zip anew, so a returned path has to be read before the next call.
    // Claimed changes the declared size alone; the data and its checksum stay those of Size zeros.
    const auto Archive = [&](uint64_t Size, std::optional<uint64_t> Claimed) {
        uint32_t Crc = 0;
        TRawMember Zeros = RawMember("cover.jpg", RawDeflateZeros(Size, Crc), false);
        // 8 is deflate in the zip format. The member was made from bytes already packed, so its
        // method, checksum and unpacked size are filled in here.
        Zeros.Method = 8;
        Zeros.Crc = Crc;
        Zeros.DeclaredSize = Claimed.value_or(Size);
        const std::string Path = Files.File("song.zip");
        WriteWholeFile(Path, RawZip({RawMember("info.dat", Info("cover.jpg")), Zeros}));
        return Path;
    };
    EXPECT_EQ(ReadCoverBytes(Archive(MaxCoverBytes, std::nullopt)), std::string(MaxCoverBytes, '\0'));
    EXPECT_EQ(ReadCoverBytes(Archive(MaxCoverBytes + 1, std::nullopt)), std::nullopt);
    // The header claims 1000 bytes for 2^30 zeros, so the refusal has to come from what is
    // unpacked, not from the declared size.
    EXPECT_EQ(ReadCoverBytes(Archive(uint64_t{1} << 30, 1000)), std::nullopt);
}

TEST(CoverFileName, EitherFormatsKeyTheLastCounts)
{
    EXPECT_EQ(CoverFileName(Info("a.jpg")), "a.jpg");
    EXPECT_EQ(CoverFileName(R"({"coverImageFilename":"b.png"})"), "b.png");
    EXPECT_EQ(CoverFileName(R"({"_coverImageFilename":"a.jpg","_coverImageFilename":"c.jpg"})"), "c.jpg");
    // A value that is no string, like text that is no JSON, gives an empty name and no error.
    EXPECT_EQ(CoverFileName(R"({"_coverImageFilename":5})"), "");
    EXPECT_EQ(CoverFileName("not json"), "");
}

} // namespace
