// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "maphash.h"
#include "realcorpus.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// ---------------------------------------------------------------- which files a description names

struct TNamesCase {
    const char *Name;
    std::string Info;
    std::optional<std::vector<std::string>> Expected;
};

class NamesCases : public ::testing::TestWithParam<TNamesCase> {};

TEST_P(NamesCases, ListsTheFilesInHashingOrder)
{
    EXPECT_EQ(MapHashMembers(GetParam().Info), GetParam().Expected);
}

using TNames = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Table, NamesCases,
    ::testing::Values(
        TNamesCase{
            "OldSetBySet",
            R"({"_version":"2.0.0","_difficultyBeatmapSets":[)"
            R"({"_beatmapCharacteristicName":"OneSaber","_difficultyBeatmaps":[{"_beatmapFilename":"X.dat"}]},)"
            R"({"_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":"E.dat"},{"_beatmapFilename":"H.dat"}]}]})",
            TNames{"X.dat", "E.dat", "H.dat"}},
        TNamesCase{"OldRepeatedNameHashedTwice",
                   R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"A.dat"},)"
                   R"({"_beatmapFilename":"A.dat"}]}]})",
                   TNames{"A.dat", "A.dat"}},
        // MMA2 keeps a "version" 4.x of its own inside "_customData".
        TNamesCase{"OldWithEditorVersion",
                   R"({"_version":"2.0.0","_customData":{"_editors":{"MMA2":{"version":"4.8.4"}}},)"
                   R"("_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"E.dat"}]}]})",
                   TNames{"E.dat"}},
        TNamesCase{
            "Version4AudioThenBeatmapAndLightshow",
            R"({"version":"4.0.0","audio":{"songFilename":"s.ogg","audioDataFilename":"AudioData.dat"},)"
            R"("difficultyBeatmaps":[{"lightshowDataFilename":"L.dat","beatmapDataFilename":"E.dat"},)"
            R"({"beatmapDataFilename":"H.dat","lightshowDataFilename":"L.dat"},{"beatmapDataFilename":"X.dat"}]})",
            TNames{"AudioData.dat", "E.dat", "L.dat", "H.dat", "L.dat", "X.dat"}},
        TNamesCase{
            "EscapesAndByteOrderMark",
            "\xEF\xBB\xBF"
            R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"Caf\u00e9 \"1\"\/x.dat"}]}]})",
            TNames{"Caf\xC3\xA9 \"1\"/x.dat"}},
        TNamesCase{"NoDifficultyList", R"({"_songName":"S"})", TNames{}},
        // The game passes over a name that is missing or empty.
        TNamesCase{
            "DifficultyWithoutFile",
            R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"E.dat"},{"_difficulty":"Hard"}]}]})",
            TNames{"E.dat"}},
        TNamesCase{
            "DifficultyWithEmptyName",
            R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":""},{"_beatmapFilename":"H.dat"}]}]})",
            TNames{"H.dat"}},
        TNamesCase{"Version4WithoutBeatmapFile",
                   R"({"version":"4.0.1","difficultyBeatmaps":[{"lightshowDataFilename":"L.dat"}]})", TNames{"L.dat"}},
        TNamesCase{"Version4EmptyAudioNoDifficulties",
                   R"({"version":"4.0.0","audio":{"audioDataFilename":""},"difficultyBeatmaps":[]})", TNames{}},
        TNamesCase{"FileNameNotText",
                   R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":5}]}]})", std::nullopt},
        TNamesCase{"Cut", R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"E.dat"})",
                   std::nullopt},
        TNamesCase{"NotJson", "_songName = S", std::nullopt},
        // Nesting deep enough to overflow a reader that recursed: read through, naming no file.
        TNamesCase{"Deep",
                   [] {
                       std::string Deep;
                       for (int i = 0; i < 100000; ++i)
                           Deep += R"({"a":)";
                       return Deep + "1" + std::string(100000, '}');
                   }(),
                   std::vector<std::string>{}}),
    [](const auto &Info) { return Info.param.Name; });

// ---------------------------------------------------------------- the hash of an archive

// SHA-1 by the system's own tool, over the bytes the test lays end to end itself.
std::string Sha1sum(const TTestDir &Dir, const std::string &Bytes)
{
    const std::string Path = Dir.File("concatenated");
    WriteWholeFile(Path, Bytes);
    FILE *Pipe = ::popen(("sha1sum '" + Path + "'").c_str(), "r");
    if (!Pipe)
        return "no sha1sum";
    char Out[41] = {};
    const size_t n = std::fread(Out, 1, 40, Pipe);
    ::pclose(Pipe);
    return std::string(Out, n);
}

const std::string EasyBytes = R"({"_version":"2.2.0","_notes":[{"_time":1,"_lineIndex":0}]})";
const std::string HardBytes = R"({"_version":"2.2.0","_notes":[{"_time":1,"_lineIndex":3},{"_time":2}]})";
const std::string LightBytes = R"({"version":"4.0.0","basicEvents":[]})";
const std::string AudioBytes = R"({"version":"4.0.0","bpmData":[]})";

const std::string OldInfo =
    R"({"_version":"2.0.0","_songName":"S","_difficultyBeatmapSets":[{"_difficultyBeatmaps":[)"
    R"({"_beatmapFilename":"Hard.dat"},{"_beatmapFilename":"easy.dat"},{"_beatmapFilename":"Hard.dat"}]}]})";
const std::string NewInfo = R"({"version":"4.0.0","audio":{"audioDataFilename":"AudioData.dat"},"difficultyBeatmaps":[)"
                            R"({"beatmapDataFilename":"Easy.dat","lightshowDataFilename":"Lights.dat"},)"
                            R"({"beatmapDataFilename":"Hard.dat","lightshowDataFilename":"Lights.dat"}]})";

// The description as a Windows editor saves it: UTF-16 little endian after its byte-order mark.
std::string Utf16Le(const std::string &Ascii)
{
    std::string Out = "\xFF\xFE";
    for (const char c : Ascii)
        Out.append({c, '\0'});
    return Out;
}
const std::string OldInfo16 = Utf16Le(OldInfo);

const std::string TwoFiles = R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[)"
                             R"({"_beatmapFilename":"Easy.dat"},{"_beatmapFilename":"Hard.dat"}]}]})";

const std::string TwoSets = R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"Easy.dat"}]},)"
                            R"({"_difficultyBeatmaps":[{"_beatmapFilename":"Hard.dat"}]}]})";
const std::string EmptyAudio = R"({"version":"4.0.0","audio":{"audioDataFilename":""},"difficultyBeatmaps":[]})";

struct THashCase {
    const char *Name;
    std::vector<TZipMember> Members;
    std::string HashedBytes; // what the map hash covers, laid end to end
};

class HashCases : public ::testing::TestWithParam<THashCase> {
protected:
    TTestDir Files;
};

TEST_P(HashCases, EqualsSha1OfTheNamedFilesEndToEnd)
{
    const std::string Path = Files.File("map.zip");
    WriteZip(Path, GetParam().Members);
    const std::optional<TMapHash> Hash = ComputeMapHash(Path);
    ASSERT_TRUE(Hash.has_value());
    EXPECT_EQ(MapHashText(*Hash), Sha1sum(Files, GetParam().HashedBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HashCases,
    ::testing::Values(
        // The name "easy.dat" finds "Easy.dat"; a repeated name is hashed again; other members
        // (cover, song) are not hashed at all.
        THashCase{"OldFormat",
                  {{"cover.jpg", std::string(300, 'c')},
                   {"Easy.dat", EasyBytes},
                   {"Info.dat", OldInfo},
                   {"Hard.dat", HardBytes, true},
                   {"song.egg", std::string(900, 's')}},
                  OldInfo + HardBytes + EasyBytes + HardBytes},
        THashCase{"Version4",
                  {{"Lights.dat", LightBytes},
                   {"Hard.dat", HardBytes},
                   {"info.dat", NewInfo},
                   {"Easy.dat", EasyBytes},
                   {"AudioData.dat", AudioBytes, true}},
                  NewInfo + AudioBytes + EasyBytes + LightBytes + HardBytes + LightBytes},
        THashCase{"NoDifficulties", {{"info.dat", R"({"_songName":"S"})"}}, R"({"_songName":"S"})"},
        THashCase{"OneSetAgainstTwo",
                  {{"info.dat", TwoSets}, {"Easy.dat", EasyBytes}, {"Hard.dat", HardBytes}},
                  TwoSets + EasyBytes + HardBytes},
        // The description's text is hashed as UTF-8 without its byte-order mark, as the game
        // reads it, however it was saved.
        THashCase{"Utf16Description",
                  {{"Easy.dat", EasyBytes}, {"Info.dat", OldInfo16}, {"Hard.dat", HardBytes}},
                  OldInfo + HardBytes + EasyBytes + HardBytes},
        THashCase{"ByteOrderMark",
                  {{"Easy.dat", EasyBytes}, {"Info.dat", "\xEF\xBB\xBF" + OldInfo}, {"Hard.dat", HardBytes}},
                  OldInfo + HardBytes + EasyBytes + HardBytes},
        // Files it names that are not there are passed over, as the game passes them over.
        THashCase{"MissingDifficultyFile", {{"info.dat", TwoFiles}, {"Easy.dat", EasyBytes}}, TwoFiles + EasyBytes},
        THashCase{"FileOnlyInSubFolder",
                  {{"info.dat", TwoFiles}, {"Easy.dat", EasyBytes}, {"maps/", ""}, {"maps/Hard.dat", HardBytes}},
                  TwoFiles + EasyBytes},
        THashCase{"Version4EmptyAudioName", {{"info.dat", EmptyAudio}, {"AudioData.dat", AudioBytes}}, EmptyAudio}),
    [](const auto &Info) { return Info.param.Name; });

// A song folder holding the same files as the archive hashes the same: the game reads both alike.
TEST_P(HashCases, SongFolderHashesAsItsArchive)
{
    const std::string Folder = Files.File("song");
    WriteSongFolder(Folder, GetParam().Members);
    const std::optional<TMapHash> Hash = ComputeMapHash(Folder);
    ASSERT_TRUE(Hash.has_value());
    EXPECT_EQ(MapHashText(*Hash), Sha1sum(Files, GetParam().HashedBytes));
}

// Figures written out, so that the hashing is checked apart from the tool above. Each is
//   python3 -c 'import hashlib,sys; print(hashlib.sha1(b"".join(open(f,"rb").read() for f in sys.argv[1:])).hexdigest())' FILES...
// over the files the game hashes: info.dat (as UTF-8 without a mark), then those it names that exist.
TEST(MapHash, KnownFigures)
{
    const struct {
        const char *Name;
        std::vector<TZipMember> Members;
        const char *Sha1;
    } Cases[] = {
        {"a version-4 map with an empty audio name and no difficulties: info.dat alone",
         {{"info.dat", EmptyAudio}, {"AudioData.dat", AudioBytes}},
         "a8f22cbd2ce6b5d0ab64b28f2d70b52f6064129d"},
        {"a missing difficulty file: info.dat, Easy.dat",
         {{"Info.dat", TwoFiles}, {"easy.DAT", EasyBytes}},
         "7d9c4f1000495dda4e9cdd17783f0bf32d68fdcd"},
        {"the same in UTF-16 with its mark",
         {{"info.dat", Utf16Le(TwoFiles)}, {"Easy.dat", EasyBytes}},
         "7d9c4f1000495dda4e9cdd17783f0bf32d68fdcd"},
    };
    for (const auto &Case : Cases) {
        TTestDir Files;
        const std::string Path = Files.File("map.zip");
        WriteZip(Path, Case.Members);
        const std::optional<TMapHash> Hash = ComputeMapHash(Path);
        ASSERT_TRUE(Hash.has_value()) << Case.Name;
        EXPECT_EQ(MapHashText(*Hash), Case.Sha1) << Case.Name;
    }
}

// An archive whose named files cannot all be read has no hash, whatever else it holds.
struct TNoHashCase {
    const char *Name;
    std::vector<TZipMember> Members;
    std::string Damage; // bytes of a stored member whose first byte is flipped in the file
};

class NoHashCases : public ::testing::TestWithParam<TNoHashCase> {
protected:
    TTestDir Files;
};

TEST_P(NoHashCases, GivesNoHash)
{
    const std::string Path = Files.File("map.zip");
    WriteZip(Path, GetParam().Members);
    if (!GetParam().Damage.empty()) {
        std::string Bytes = ReadWholeFile(Path);
        const size_t At = Bytes.find(GetParam().Damage);
        ASSERT_NE(At, std::string::npos);
        Bytes[At] ^= 0x20;
        WriteWholeFile(Path, Bytes);
    }
    EXPECT_EQ(ComputeMapHash(Path), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoHashCases,
    ::testing::Values(
        TNoHashCase{"DamagedFile",
                    {{"info.dat", TwoFiles}, {"Easy.dat", EasyBytes}, {"Hard.dat", HardBytes, true}},
                    HardBytes},
        TNoHashCase{"DamagedInfo",
                    {{"info.dat", TwoFiles, true}, {"Easy.dat", EasyBytes}, {"Hard.dat", HardBytes}},
                    TwoFiles},
        TNoHashCase{"NameOutsideTopLevel",
                    {{"info.dat",
                      R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"maps/Hard.dat"}]}]})"},
                     {"maps/", ""},
                     {"maps/Hard.dat", HardBytes}},
                    ""},
        TNoHashCase{"NoInfo", {{"Easy.dat", EasyBytes}}, ""},
        TNoHashCase{"InfoNotJson", {{"info.dat", "_songName = S"}}, ""}),
    [](const auto &Info) { return Info.param.Name; });

TEST(MapHash, NoArchiveNoHash)
{
    TTestDir Files;
    WriteWholeFile(Files.File("a.zip"), "not a zip archive");
    EXPECT_EQ(ComputeMapHash(Files.File("a.zip")), std::nullopt);
    EXPECT_EQ(ComputeMapHash(Files.File("gone.zip")), std::nullopt);
}

// Description files written by real map editors, when folders of them are given: each that is
// JSON names its files in a shape that is read, every file that its text mentions.
TEST(MapHash, RealDescriptionsNameTheirFiles)
{
    const std::vector<std::filesystem::path> Folders = RealCorpusFolders();
    if (Folders.empty())
        GTEST_SKIP() << RealCorpusVariable << " does not name a folder";
    // Real files that are no JSON at all: merge conflict markers, and nothing.
    const std::set<std::string> NoJson{"116-wvsharber_BeatMapSynthesizer_git-conflict-markers-not-json.dat",
                                       "118-jakeburns323_Beatz_empty-file-zero-bytes.dat"};
    int Files = 0;
    for (const std::filesystem::path &Folder : Folders) {
        for (const auto &Entry : std::filesystem::directory_iterator(Folder)) {
            if (Entry.path().extension() != ".dat")
                continue;
            ++Files;
            const std::string Text = ReadWholeFile(Entry.path().string());
            const std::optional<std::vector<std::string>> Names = MapHashMembers(Text);
            if (NoJson.contains(Entry.path().filename().string())) {
                EXPECT_EQ(Names, std::nullopt) << Entry.path();
                continue;
            }
            size_t Mentioned = 0;
            for (const std::string Key : {"\"_beatmapFilename\"", "\"beatmapDataFilename\"",
                                          "\"lightshowDataFilename\"", "\"audioDataFilename\""}) {
                for (size_t At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + 1))
                    ++Mentioned;
            }
            ASSERT_TRUE(Names.has_value()) << Entry.path();
            EXPECT_EQ(Names->size(), Mentioned) << Entry.path();
        }
    }
    EXPECT_GT(Files, 0);
}

} // namespace
