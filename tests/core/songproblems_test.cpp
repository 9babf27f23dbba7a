// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps a map out of the game, found as an archive or a song folder is read, in both formats.
#include "songarchive.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the problems reported for a song at three levels. SongProblems writes whole songs to disk
// and reads them with ReadSongArchive, each case in both description formats and both as folder
// and archive. NamedFiles passes bare description text to the two functions that find problems,
// with a look-up that finds no file. PackedProblems sends lists of problems through their packed
// form and back. Lists are compared whole, so order and repeats count as well as content.
const std::string Ogg = std::string("OggS\0\2", 6) + std::string(30, '\0');

// Bytes that do not compress, as real audio's: deflate keeps them in stored blocks.
std::string Noise(size_t Size)
{
    // A linear congruential generator with a fixed start, so every run gets the same bytes. The
    // multiplication wraps at 32 bits by design, and the top byte is taken because the low bits of
    // such a generator repeat after short periods. The first byte is 0xD3, so the noise cannot
    // pass for "OggS".
    std::string Bytes(Size, '\0');
    uint32_t State = 12345;
    for (char &Byte : Bytes) {
        State = State * 1103515245u + 12345u;
        Byte = static_cast<char>(State >> 24);
    }
    return Bytes;
}

struct TProblemCase {
    const char *Name;
    std::string Audio, Difficulty; // as info.dat names them
    std::vector<std::string> Mods; // one difficulty's requirements
    std::vector<TZipMember> Files; // beside info.dat
    TSongProblems Expected;
    // Empty by default, so most rows leave it out. When set, it is used for both versions
    // unchanged, and it still needs the song name "S" that the test expects.
    std::string RawInfo = {}; // instead of a made description
};

// Gives the inside of a JSON array without its brackets: the names A and B become "A","B", and no
// names give an empty text, so the array reads []. Nothing is escaped, so a name must not contain
// a quote or a backslash.
std::string Quoted(const std::vector<std::string> &Names)
{
    std::string List;
    for (const std::string &Name : Names)
        List += (List.empty() ? "\"" : ",\"") + Name + "\"";
    return List;
}

// Builds a description with one Easy difficulty and the song name "S". Both formats carry the same
// audio, difficulty and requirements under their own keys, which is why one expected list serves
// both.
std::string Description(const TProblemCase &Case, bool Version4)
{
    if (!Case.RawInfo.empty())
        return Case.RawInfo;
    if (Version4)
        return R"({"version":"4.0.0","song":{"title":"S"},"audio":{"songFilename":")" + Case.Audio +
               R"("},"difficultyBeatmaps":[{"difficulty":"Easy","beatmapDataFilename":")" + Case.Difficulty +
               R"(","lightshowDataFilename":"Lights.dat","customData":{"requirements":[)" + Quoted(Case.Mods) + "]}}]}";
    return R"({"_version":"2.0.0","_songName":"S","_songFilename":")" + Case.Audio +
           R"(","_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":")" +
           Case.Difficulty + R"(","_customData":{"_requirements":[)" + Quoted(Case.Mods) + "]}}]}]}";
}

// Expected lists run audio, difficulty, mods, as in Several. The 70000 bytes of noise exceed the
// 65535 a stored deflate block can hold, so that audio spans several blocks. "Og" is shorter than
// the four-byte signature. FolderPartIsMissing does have maps/Easy.dat, yet a name with a folder
// part counts as missing. NeedsMods lists Noodle Extensions twice and expects it once, in order of
// first appearance. Literals with zero bytes are given their length, as they would otherwise end
// at the first one.
const TProblemCase ProblemCases[] = {
    {"Healthy", "song.ogg", "Easy.dat", {}, {{"song.ogg", Ogg}, {"Easy.dat", "{}"}}, {}},
    {"WavAudio",
     "song.wav",
     "Easy.dat",
     {},
     {{"song.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16)}, {"Easy.dat", "{}"}},
     {}},
    {"FoundIgnoringCase", "Song.OGG", "EASY.dat", {}, {{"song.ogg", Ogg}, {"Easy.dat", "{}"}}, {}},
    {"InfoNotJson",
     "song.ogg",
     "Easy.dat",
     {},
     {{"song.ogg", Ogg}, {"Easy.dat", "{}"}},
     {{TSongProblem::InfoNotJson, ""}},
     R"({"_songName":"S","_songFilename":"song.ogg",})"},
    {"MissingAudio", "song.ogg", "Easy.dat", {}, {{"Easy.dat", "{}"}}, {{TSongProblem::MissingAudio, "song.ogg"}}},
    {"AudioNotOgg",
     "song.ogg",
     "Easy.dat",
     {},
     {{"song.ogg", "ID3\3 plain bytes"}, {"Easy.dat", "{}"}},
     {{TSongProblem::AudioNotOgg, "song.ogg"}}},
    {"StoredAudio", "song.ogg", "Easy.dat", {}, {{"song.ogg", Ogg, true}, {"Easy.dat", "{}"}}, {}},
    {"StoredAudioNotOgg",
     "song.ogg",
     "Easy.dat",
     {},
     {{"song.ogg", Noise(100), true}, {"Easy.dat", "{}"}},
     {{TSongProblem::AudioNotOgg, "song.ogg"}}},
    {"IncompressibleOgg", "song.ogg", "Easy.dat", {}, {{"song.ogg", "OggS" + Noise(70000)}, {"Easy.dat", "{}"}}, {}},
    {"IncompressibleWav",
     "song.wav",
     "Easy.dat",
     {},
     {{"song.wav", "RIFF" + Noise(4) + "WAVE" + Noise(70000)}, {"Easy.dat", "{}"}},
     {}},
    {"IncompressibleNotOgg",
     "song.egg",
     "Easy.dat",
     {},
     {{"song.egg", Noise(70000)}, {"Easy.dat", "{}"}},
     {{TSongProblem::AudioNotOgg, "song.egg"}}},
    {"ShortAudio",
     "song.ogg",
     "Easy.dat",
     {},
     {{"song.ogg", "Og"}, {"Easy.dat", "{}"}},
     {{TSongProblem::AudioNotOgg, "song.ogg"}}},
    {"MissingDifficulty",
     "song.ogg",
     "Easy.dat",
     {},
     {{"song.ogg", Ogg}},
     {{TSongProblem::MissingDifficulty, "Easy.dat"}}},
    {"FolderPartIsMissing",
     "song.ogg",
     "maps/Easy.dat",
     {},
     {{"song.ogg", Ogg}, {"maps/", ""}, {"maps/Easy.dat", "{}"}},
     {{TSongProblem::MissingDifficulty, "maps/Easy.dat"}}},
    {"NeedsMods",
     "song.ogg",
     "Easy.dat",
     {"Noodle Extensions", "Chroma", "Noodle Extensions"},
     {{"song.ogg", Ogg}, {"Easy.dat", "{}"}},
     {{TSongProblem::NeedsMods, "Noodle Extensions, Chroma"}}},
    {"Several",
     "a.ogg",
     "Easy.dat",
     {"Chroma"},
     {},
     {{TSongProblem::MissingAudio, "a.ogg"},
      {TSongProblem::MissingDifficulty, "Easy.dat"},
      {TSongProblem::NeedsMods, "Chroma"}}},
};

// The case, version 4 or not, a song folder or an archive.
class SongProblems : public ::testing::TestWithParam<std::tuple<TProblemCase, bool, bool>> {};

TEST_P(SongProblems, AreFoundAsTheSongIsRead)
{
    const auto &[Case, Version4, Folder] = GetParam();
    const TTestDir Files;
    // TEMP names the test's own directory while the song is read. Declared after Files, it is
    // destroyed before that directory.
    const TScopedEnv Temp("TEMP", Files.Path().c_str());
    std::vector<TZipMember> Members = Case.Files;
    // The description is listed after the files it names, so a reader going through the members in
    // this order meets the audio before knowing what it is called.
    Members.push_back({"info.dat", Description(Case, Version4)});
    // The version 4 description names this file as its lightshow. Without it each of those cases
    // would report one more MissingDifficulty, as L.dat does in NamedCases.
    if (Version4)
        Members.push_back({"Lights.dat", "{}"});
    const std::string Path = Files.File(Folder ? "song" : "song.zip");
    Folder ? WriteSongFolder(Path, Members) : WriteZip(Path, Members);
    // A problem does not make reading fail: a song that cannot be played still gives its values,
    // with the problems noted beside them.
    const std::optional<TSongInfo> Read = ReadSongArchive(Path);
    ASSERT_TRUE(Read);
    EXPECT_EQ(Read->Problems, Case.Expected) << ::testing::PrintToString(*Read);
    EXPECT_EQ(Read->SongName, "S"); // the values are read all the same
}

INSTANTIATE_TEST_SUITE_P(Table, SongProblems,
                         ::testing::Combine(::testing::ValuesIn(ProblemCases), ::testing::Bool(), ::testing::Bool()),
                         [](const auto &Info) {
                             // Each row runs four times, under names such as Healthy_v2_archive
                             // and Healthy_v4_folder. GoogleTest takes only letters, digits and
                             // underscores here, so a row's Name must keep to those.
                             return std::string(std::get<0>(Info.param).Name) +
                                    (std::get<1>(Info.param) ? "_v4" : "_v2") +
                                    (std::get<2>(Info.param) ? "_folder" : "_archive");
                         });

struct TNamedCase {
    const char *Name;
    std::string Info;
    TSongProblems Expected; // with every file it names missing
};

const TNamedCase NamedCases[] = {
    {"RequirementsOutsideCustomDataPassedOver",
     R"({"_songFilename":"a.ogg","_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_beatmapFilename":"E.dat",)"
     R"("_requirements":["X"],"_customData":{"_requirements":["Chroma"]}}]}]})",
     {{TSongProblem::MissingAudio, "a.ogg"},
      {TSongProblem::MissingDifficulty, "E.dat"},
      {TSongProblem::NeedsMods, "Chroma"}}},
    {"RepeatedKeyLastCounts",
     R"({"_songFilename":"a.ogg","_songFilename":"b.ogg"})",
     {{TSongProblem::MissingAudio, "b.ogg"}}},
    {"ValueOfOtherKindPassedOver",
     R"({"_songFilename":"a.ogg","_songFilename":3})",
     {{TSongProblem::MissingAudio, "a.ogg"}}},
    {"Version4KeysOnly",
     R"({"version":"4.0.0","_songFilename":"old.ogg","audio":{"songFilename":"new.ogg"},"difficultyBeatmaps":[)"
     R"({"beatmapDataFilename":"E.dat","lightshowDataFilename":"L.dat"},)"
     R"({"beatmapDataFilename":"N.dat","lightshowDataFilename":"L.dat"}]})",
     {{TSongProblem::MissingAudio, "new.ogg"},
      {TSongProblem::MissingDifficulty, "E.dat"},
      {TSongProblem::MissingDifficulty, "L.dat"},
      {TSongProblem::MissingDifficulty, "N.dat"}}},
    {"VersionNoStringIsOlderFormat",
     R"({"version":{"v":"4"},"_songFilename":"a.ogg","audio":{"songFilename":"n.ogg"}})",
     {{TSongProblem::MissingAudio, "a.ogg"}}},
    {"TopLevelArrayIsNoDescription", R"([{"_songFilename":"a.ogg"}])", {{TSongProblem::InfoNotJson, ""}}},
    {"NamesDeeperDown",
     R"({"_customData":{"_songFilename":"x.ogg","_beatmapFilename":"y.dat"},"_songFilename":"a.ogg"})",
     {{TSongProblem::MissingAudio, "a.ogg"}}},
    {"EscapedKey", R"({"_song\u0046ilename":"a\u002eogg"})", {{TSongProblem::MissingAudio, "a.ogg"}}},
    {"SetsOfOtherKind", R"({"_difficultyBeatmapSets":{"_difficultyBeatmaps":[{"_beatmapFilename":"E.dat"}]}})", {}},
    {"AfterDeepNesting",
     R"({"a":[[[[[[[[[[{"_songFilename":"x"}]]]]]]]]]],"_songFilename":"a.ogg"})",
     {{TSongProblem::MissingAudio, "a.ogg"}}},
    {"ModsOnceOverDifficulties",
     R"({"version":"4.0.0","difficultyBeatmaps":[{"customData":{"requirements":["Chroma",1,"Chroma"]}},)"
     R"({"customData":{"requirements":["Noodle"]}}]})",
     {{TSongProblem::NeedsMods, "Chroma, Noodle"}}},
};

class NamedFiles : public ::testing::TestWithParam<TNamedCase> {};

TEST_P(NamedFiles, AreWhereTheGameLooks)
{
    // Answers every name with an empty optional, so each file the description names is reported
    // missing. The list of problems thus shows which names were read, without a disk.
    const TSongFileLook Nothing = [](const std::string &, size_t) { return std::optional<std::string>(); };
    EXPECT_EQ(FindSongProblems(GetParam().Info, Nothing), GetParam().Expected);
    // The values' reading finds the same in its one pass.
    EXPECT_EQ(ReadSongInfo(GetParam().Info, Nothing).Problems, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, NamedFiles, ::testing::ValuesIn(NamedCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

class PackedProblems : public ::testing::TestWithParam<TSongProblems> {};

TEST_P(PackedProblems, ComeBackAsTheyWere)
{
    const TPackedSongProblems Packed(GetParam());
    EXPECT_EQ(Packed.Unpack(), GetParam());
    EXPECT_EQ(Packed.Empty(), GetParam().empty());
    unsigned Codes = 0;
    // Builds the expected bit set, one bit per problem code. Two MissingDifficulty notes set the
    // same bit, so Codes tells which kinds occur and not how many. The shift needs each code to be
    // below the width of unsigned.
    for (const TSongProblemNote &Note : GetParam())
        Codes |= 1u << static_cast<unsigned>(Note.Code);
    EXPECT_EQ(Packed.Codes(), Codes);
    TPackedSongProblems Copy;
    // Assigns over an empty object and then copies that one again, so both copy assignment and
    // copy construction must carry the whole list.
    Copy = Packed;
    EXPECT_EQ(TPackedSongProblems(Copy).Unpack(), GetParam());
}

// Besides no problems at all and a note without text, the last list tries what packing could lose:
// a 204-byte name, two notes of one kind in a row, and a name with a zero byte inside. That name
// is given its length of 6, as it would otherwise end after "nul".
INSTANTIATE_TEST_SUITE_P(
    Table, PackedProblems,
    ::testing::Values(TSongProblems{}, TSongProblems{{TSongProblem::InfoNotJson, ""}},
                      TSongProblems{{TSongProblem::AudioNotOgg, "song.egg"},
                                    {TSongProblem::MissingDifficulty, std::string(200, 'x') + ".dat"},
                                    {TSongProblem::MissingDifficulty, std::string("nul\0in", 6)},
                                    {TSongProblem::NeedsMods, "Chroma, Noodle Extensions"}}));

} // namespace
