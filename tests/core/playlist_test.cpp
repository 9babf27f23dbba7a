// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapdifficulties.h"
#include "permissionutil.h"
#include "playlistcover.h"
#include "playlistfile.h"
#include "playlistjson.h"
#include "playlistsongs.h"
#include "rawpng.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using TDifficulties = std::vector<TMapDifficulty>;

// ---------------------------------------------------------------- the difficulties a map offers

struct TDifficultiesCase {
    // The name ends up in the test's own name through the lambda at the end of the table, so it
    // must be unique there and hold only characters that googletest takes, which rules out spaces
    // and dashes.
    const char *Name;
    std::string Info;
    // An empty optional means that the text as a whole cannot be used. That differs from an entry
    // merely lacking a part, which is passed over while the others still count.
    std::optional<TDifficulties> Expected;
};

class DifficultiesCases : public ::testing::TestWithParam<TDifficultiesCase> {};

// The lists are compared as vectors, so the order counts as well: difficulties come out set by
// set, in the order in which the text gives them.
TEST_P(DifficultiesCases, ListsEachWithItsCharacteristic)
{
    EXPECT_EQ(MapDifficulties(GetParam().Info), GetParam().Expected);
}

// The last cases draw the line between skipping and refusing. In LackingAPartPassedOver the set
// without a characteristic, the empty object and the empty name drop out, which leaves Standard
// Hard alone. A name that is a number, or an object where a list belongs, makes the whole answer
// nullopt instead.
INSTANTIATE_TEST_SUITE_P(
    Table, DifficultiesCases,
    ::testing::Values(
        // The characteristic may follow the set's difficulties.
        TDifficultiesCase{
            "OldSetBySet",
            R"({"_version":"2.0.0","_difficultyBeatmapSets":[)"
            R"({"_beatmapCharacteristicName":"Standard","_difficultyBeatmaps":[)"
            R"({"_difficulty":"Hard","_beatmapFilename":"H.dat"},{"_difficulty":"ExpertPlus"}]},)"
            R"({"_difficultyBeatmaps":[{"_difficulty":"Easy"}],"_beatmapCharacteristicName":"OneSaber"}]})",
            TDifficulties{{"Standard", "Hard"}, {"Standard", "ExpertPlus"}, {"OneSaber", "Easy"}}},
        TDifficultiesCase{
            "Version4",
            R"({"version":"4.0.0","difficultyBeatmaps":[{"difficulty":"Expert","characteristic":"Standard"},)"
            R"({"characteristic":"Lawless","difficulty":"Normal","beatmapDataFilename":"N.dat"}]})",
            TDifficulties{{"Standard", "Expert"}, {"Lawless", "Normal"}}},
        // The format is the top-level version's, as the map hash reads it: the other lists are noise.
        TDifficultiesCase{"Version4BesideOldLists",
                          R"({"_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard",)"
                          R"("_difficultyBeatmaps":[{"_difficulty":"Easy"}]}],"version":"4.0.1",)"
                          R"("difficultyBeatmaps":[{"characteristic":"Standard","difficulty":"Hard"}]})",
                          TDifficulties{{"Standard", "Hard"}}},
        TDifficultiesCase{
            "OldBesideVersion4Lists",
            R"({"_version":"2.1.0","difficultyBeatmaps":[{"characteristic":"Standard","difficulty":"Hard"}],)"
            R"("_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard",)"
            R"("_difficultyBeatmaps":[{"_difficulty":"Easy"}]}]})",
            TDifficulties{{"Standard", "Easy"}}},
        TDifficultiesCase{"LackingAPartPassedOver",
                          R"({"_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Easy"}]},)"
                          R"({"_beatmapCharacteristicName":"Standard","_difficultyBeatmaps":[{},{"_difficulty":""},)"
                          R"({"_difficulty":"Hard"}]}]})",
                          TDifficulties{{"Standard", "Hard"}}},
        TDifficultiesCase{
            "EscapesAndByteOrderMark",
            "\xEF\xBB\xBF"
            R"({"version":"4.0.0","difficultyBeatmaps":[{"characteristic":"Std\u00e9\"","difficulty":"X"}]})",
            TDifficulties{{"Std\xC3\xA9\"", "X"}}},
        TDifficultiesCase{"NameOfWrongShape",
                          R"({"_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard",)"
                          R"("_difficultyBeatmaps":[{"_difficulty":4}]}]})",
                          std::nullopt},
        TDifficultiesCase{"ListOfWrongShape", R"({"version":"4.0.0","difficultyBeatmaps":{"difficulty":"Easy"}})",
                          std::nullopt},
        TDifficultiesCase{"NoJson", "_songName = S", std::nullopt}),
    [](const auto &Info) { return Info.param.Name; });

// ---------------------------------------------------------------- the cover the terminal takes

struct TCoverCase {
    const char *Name;
    std::string Bytes;
    // Whether the bytes may go to the terminal unchanged; there is no third result such as a
    // scaled cover.
    bool Taken;
};

class CoverCases : public ::testing::TestWithParam<TCoverCase> {};

// A cover that is taken must come back byte for byte, so the check covers the content as well as
// the decision.
TEST_P(CoverCases, TakesOnlyASmallEnoughPng)
{
    const std::optional<std::string> Cover = PngCoverAsItIs(GetParam().Bytes);
    EXPECT_EQ(Cover.has_value(), GetParam().Taken);
    if (Cover) {
        EXPECT_EQ(*Cover, GetParam().Bytes);
    }
}

// Each side may have 1 to 512 pixels: 512 by 512 passes, while 513 wide or 1024 tall does not. The
// side 0x80000001 would be negative as a signed 32-bit number and so slip under an upper limit. A
// PNG has its width in bytes 16 to 19 and its height in bytes 20 to 23, so a cut after 22 bytes
// falls inside the height. The JPEG has zeros added so that it is not refused merely for being
// short.
INSTANTIATE_TEST_SUITE_P(
    Table, CoverCases,
    ::testing::Values(
        TCoverCase{"Small", RawPng(4, 3, true), true}, TCoverCase{"LargestSides", RawPng(512, 512, false), true},
        TCoverCase{"TooWide", RawPng(513, 16, false), false}, TCoverCase{"TooTall", RawPng(16, 1024, false), false},
        TCoverCase{"HugeSideNotNegative", RawPng(0x80000001u, 16, false), false},
        TCoverCase{"NoPixelsWide", RawPng(0, 16, false), false},
        TCoverCase{"CutInItsHeader", RawPng(4, 3, true).substr(0, 22), false},
        TCoverCase{"Jpeg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(64, '\0'), false}),
    [](const auto &Info) { return Info.param.Name; });

TEST(PlaylistCover, NoOtherChunkFirst)
{
    std::string Png = RawPng(4, 3, true);
    // Bytes 12 to 15 hold the type of the first chunk, after 8 bytes of signature and 4 of length.
    // Four letters replace four, so width and height stay where they were and only the type can
    // cause the refusal.
    Png.replace(12, 4, "IHDX");
    EXPECT_EQ(PngCoverAsItIs(Png), std::nullopt);
}

// ---------------------------------------------------------------- the songs a playlist takes

const std::string HardBytes = R"({"_notes":[1]})";

// Older format, two sets; its cover is a PNG that the terminal takes.
std::vector<TZipMember> OldSong(const std::string &Cover)
{
    // Both sets name Hard.dat, so one beatmap file serves two difficulties, and OldDifficulties
    // must list both. The cover goes in as given: the gather table also passes a PNG that is too
    // large and bytes that are a JPEG's.
    return {{"Info.dat",
             R"({"_version":"2.0.0","_songName":"Old","_coverImageFilename":"cover.png",)"
             R"("_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard","_difficultyBeatmaps":[)"
             R"({"_difficulty":"Hard","_beatmapFilename":"Hard.dat"}]},{"_beatmapCharacteristicName":)"
             R"("OneSaber","_difficultyBeatmaps":[{"_difficulty":"Expert","_beatmapFilename":"Hard.dat"}]}]})"},
            {"Hard.dat", HardBytes},
            {"cover.png", Cover}};
}

std::vector<TZipMember> NewSong()
{
    // Each file that the description names is among the members. The gather cases use this song
    // several times over and count on the copies having the same map hash, so nothing here may
    // vary from call to call.
    return {{"info.dat", R"({"version":"4.0.0","song":{"title":"New"},"audio":{"audioDataFilename":"Audio.dat"},)"
                         R"("coverImageFilename":"cover.png","difficultyBeatmaps":[{"characteristic":"Standard",)"
                         R"("difficulty":"Expert","beatmapDataFilename":"E.dat","lightshowDataFilename":"L.dat"}]})"},
            {"Audio.dat", "{}"},
            {"E.dat", R"({"colorNotes":[]})"},
            {"L.dat", "{}"},
            {"cover.png", RawPng(8, 8, true)}};
}

// Names a file below its top level, so that it has no map hash.
std::vector<TZipMember> NoHashSong()
{
    // The beatmap is really in the archive, so it is its place in a subfolder, not its absence,
    // that denies the song a hash.
    return {{"info.dat", R"({"_songName":"Lost","_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard",)"
                         R"("_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":"maps/Easy.dat"}]}]})"},
            {"maps/", ""},
            {"maps/Easy.dat", HardBytes}};
}

struct TSongFile {
    std::string Name; // in the test's folder
    // True writes the members as an unpacked song folder, false as a zip archive; the same members
    // must give the same map hash either way.
    bool Folder = false;
    std::vector<TZipMember> Members;
};

struct TKept {
    // An index into the case's Files, which is also the index into the sources built from them.
    size_t Source;
    // Empty when the file's name gives no key.
    std::string Key;
    TDifficulties Difficulties;
};

struct TGatherCase {
    const char *Name;
    std::vector<TSongFile> Files;
    // In the order of the gathered songs, which is that of the sources with the left out ones
    // taken away.
    std::vector<TKept> Kept;
    std::vector<TLeftOut> LeftOut;
    // The value 0 means the first source, while {} means that the playlist has no cover.
    std::optional<size_t> CoverOf; // the source whose cover.png is the playlist's
};

class GatherCases : public ::testing::TestWithParam<TGatherCase> {};

// Writes the case's songs to disk, gathers them and compares songs, left out sources and cover
// with the table.
TEST_P(GatherCases, KeepsEachMapOnceWithItsKeyAndDifficulties)
{
    TTestDir Dir;
    std::vector<TPlaylistSource> Sources;
    for (const TSongFile &File : GetParam().Files) {
        const std::string Path = Dir.File(File.Name);
        File.Folder ? WriteSongFolder(Path, File.Members) : WriteZip(Path, File.Members);
        // The song name is made from the file name, so two copies of one map still differ in it.
        // With x.zip and y.zip alike, only "Song x.zip" shows that the first was kept.
        Sources.push_back({Path, File.Name, File.Folder, "Song " + File.Name, "Mapper"});
    }
    const TPlaylistSongs Got = GatherPlaylistSongs(Sources, PngCoverAsItIs);

    // Must end the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(Got.Songs.size(), GetParam().Kept.size());
    for (size_t i = 0; i < Got.Songs.size(); ++i) {
        const TKept &Kept = GetParam().Kept[i];
        SCOPED_TRACE(Sources[Kept.Source].Path);
        // The hash is worked out again from the source, so this shows that each song carries the
        // hash of its own file. Fixed hash values are compared only in the test with real maps.
        EXPECT_EQ(Got.Songs[i].Hash, ComputeMapHash(Sources[Kept.Source].Path));
        EXPECT_EQ(Got.Songs[i].SongName, Sources[Kept.Source].SongName);
        EXPECT_EQ(Got.Songs[i].LevelAuthorName, "Mapper");
        EXPECT_EQ(Got.Songs[i].Key, Kept.Key);
        EXPECT_EQ(Got.Songs[i].Difficulties, Kept.Difficulties);
    }
    EXPECT_EQ(Got.LeftOut, GetParam().LeftOut);
    if (GetParam().CoverOf) {
        const TSongFile &File = GetParam().Files[*GetParam().CoverOf];
        ASSERT_TRUE(Got.CoverPng.has_value());
        // A case may set CoverOf only to a source that has a member cover.png, because the search
        // result is dereferenced at once.
        EXPECT_EQ(*Got.CoverPng, std::find_if(File.Members.begin(), File.Members.end(), [](const TZipMember &M) {
                                     return M.Name == "cover.png";
                                 })->Data);
    } else {
        EXPECT_EQ(Got.CoverPng, std::nullopt);
    }
}

// These two lists must follow the descriptions in OldSong and NewSong; a change there has to be
// made here too.
const TDifficulties OldDifficulties{{"Standard", "Hard"}, {"OneSaber", "Expert"}};
const TDifficulties NewDifficulties{{"Standard", "Expert"}};

// A key is read from the start of the name if it is a hexadecimal number standing by itself: "1a2b
// (Old - Mapper).zip" gives 1a2b and a.zip gives a, while big.zip starts with a hexadecimal digit
// but gives none. In SameMapTwiceFirstKept the folder 3f9a1c is dropped as a copy of x.zip, and
// the kept song stays without a key rather than taking over the one from the folder's name.
INSTANTIATE_TEST_SUITE_P(
    Table, GatherCases,
    ::testing::Values(
        TGatherCase{"OldAndNewWithKeys",
                    {{"1a2b (Old - Mapper).zip", false, OldSong(RawPng(16, 16, true))},
                     {"plain.zip", false, NewSong()}},
                    {{0, "1a2b", OldDifficulties}, {1, "", NewDifficulties}},
                    {},
                    0},
        TGatherCase{"SongFolderKeyIsItsName", {{"3f9a1c", true, NewSong()}}, {{0, "3f9a1c", NewDifficulties}}, {}, 0},
        // A cover too large for the terminal to take: the next song's goes in.
        TGatherCase{"NextCoverWhenTooLarge",
                    {{"a.zip", false, OldSong(RawPng(1024, 1024, false))}, {"b.zip", false, NewSong()}},
                    {{0, "a", OldDifficulties}, {1, "b", NewDifficulties}},
                    {},
                    1},
        TGatherCase{"NoCover", {{"big.zip", false, OldSong("\xFF\xD8\xFF jpeg")}}, {{0, "", OldDifficulties}}, {}, {}},
        TGatherCase{"SameMapTwiceFirstKept",
                    {{"x.zip", false, NewSong()},
                     {"old.zip", false, OldSong(RawPng(16, 16, true))},
                     {"y.zip", false, NewSong()},
                     {"3f9a1c", true, NewSong()}},
                    {{0, "", NewDifficulties}, {1, "", OldDifficulties}},
                    {{2, TLeftOutWhy::SameMap, 0}, {3, TLeftOutWhy::SameMap, 0}},
                    0},
        // A song without a map hash gives no cover either.
        TGatherCase{"NoHashLeftOut",
                    {{"lost.zip", false, NoHashSong()}, {"old.zip", false, OldSong(RawPng(16, 16, true))}},
                    {{1, "", OldDifficulties}},
                    {{0, TLeftOutWhy::NoMapHash}},
                    1}),
    [](const auto &Info) { return Info.param.Name; });

// The cover maker fails for the first song and succeeds for the second, so the third must not be
// offered to it, yet all three songs must stay in the playlist.
TEST(PlaylistSongs, CoverMakerIsAskedUntilItMakesOne)
{
    TTestDir Dir;
    std::vector<TPlaylistSource> Sources;
    for (const char *Name : {"a.zip", "b.zip", "c.zip"}) {
        WriteZip(Dir.File(Name), NewSong());
        Sources.push_back({Dir.File(Name), Name, false, "S", "M"});
    }
    TPlaylistReaders Readers;
    size_t Hashed = 0;
    // The three archives have the same content and would count as one map by their real hash. Each
    // call here gives another first byte, 1, 2, 3 and so on, so none is left out as a copy.
    Readers.MapHash = [&](const std::string &) {
        TMapHash Hash{};
        Hash[0] = static_cast<unsigned char>(++Hashed); // three different maps
        return std::optional<TMapHash>(Hash);
    };
    int Asked = 0;
    const TPlaylistSongs Got = GatherPlaylistSongs(
        Sources, [&](std::string_view) { return ++Asked == 2 ? std::optional<std::string>("made") : std::nullopt; },
        Readers);
    // A count of 3 would mean that the search went on after a cover was made, and 1 that it gave
    // up after the first failure.
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Got.CoverPng, "made");
    EXPECT_EQ(Got.Songs.size(), 3u);
}

// ---------------------------------------------------------------- the file's text

TMapHash HashOf(unsigned char First)
{
    TMapHash Hash{};
    // Adding 17, which is 0x11, moves both hexadecimal digits on by one, so swapped or lost digits
    // are easy to see. The cast keeps the low byte: from 0xf0 the second byte is 0x101, cut to 01,
    // and from 0x0a the sixteenth is 0x109, cut to 09. Such bytes also show that the leading zero
    // is written.
    for (size_t i = 0; i < Hash.size(); ++i)
        Hash[i] = static_cast<unsigned char>(First + i * 17);
    return Hash;
}

struct TJsonCase {
    const char *Name;
    TPlaylist Playlist;
    std::string Expected;
};

class JsonCases : public ::testing::TestWithParam<TJsonCase> {};

// The text is compared whole, so spacing, the order of fields and the newline at the end are fixed
// as well as the values.
TEST_P(JsonCases, WritesTheFieldsThePlaylistModsRead)
{
    EXPECT_EQ(PlaylistJson(GetParam().Playlist), GetParam().Expected);
}

// Empty values are not treated alike: a song without a key has no "key" field, while an empty
// author is written as "" and missing difficulties as []. Quotes and backslashes are escaped, but
// UTF-8 text goes in unchanged. The 9 bytes of the first cover make 12 Base64 characters without
// padding; 4 bytes need two "=" and 5 bytes need one. The covers are given with their length
// because a zero byte would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonCases,
    ::testing::Values(
        TJsonCase{"KeyAndCoverAndEscapes",
                  {"Mix \"one\" caf\xC3\xA9 \xE2\x99\xAA",
                   "Ren\xC3\xA9",
                   "2027-01-03, 2 songs",
                   std::string("\x89PNG\r\n\x1a\n\0", 9),
                   {{HashOf(0x0a), "S\\1", "M", "3f9a1c", {{"Standard", "Hard"}, {"OneSaber", "Expert"}}},
                    {HashOf(0xf0), "S2", "", "", {}}}},
                  "{\n"
                  "  \"playlistTitle\": \"Mix \\\"one\\\" caf\xC3\xA9 \xE2\x99\xAA\",\n"
                  "  \"playlistAuthor\": \"Ren\xC3\xA9\",\n"
                  "  \"playlistDescription\": \"2027-01-03, 2 songs\",\n"
                  "  \"image\": \"iVBORw0KGgoA\",\n"
                  "  \"songs\": [\n"
                  "    {\"hash\": \"0A1B2C3D4E5F708192A3B4C5D6E7F8091A2B3C4D\", "
                  "\"levelid\": \"custom_level_0A1B2C3D4E5F708192A3B4C5D6E7F8091A2B3C4D\", "
                  "\"songName\": \"S\\\\1\", \"levelAuthorName\": \"M\", \"key\": \"3f9a1c\", \"difficulties\": "
                  "[{\"characteristic\": \"Standard\", \"name\": \"Hard\"}, "
                  "{\"characteristic\": \"OneSaber\", \"name\": \"Expert\"}]},\n"
                  "    {\"hash\": \"F00112233445566778899AABBCCDDEEF00112233\", "
                  "\"levelid\": \"custom_level_F00112233445566778899AABBCCDDEEF00112233\", "
                  "\"songName\": \"S2\", \"levelAuthorName\": \"\", \"difficulties\": []}\n"
                  "  ]\n"
                  "}\n"},
        // Base64's padding: one byte and two bytes over a group of three.
        TJsonCase{"NoSongsPaddedCover",
                  {"T", "A", "D", std::string("\xFF\x00\x10\x20", 4), {}},
                  "{\n  \"playlistTitle\": \"T\",\n  \"playlistAuthor\": \"A\",\n  \"playlistDescription\": \"D\",\n"
                  "  \"image\": \"/wAQIA==\",\n  \"songs\": []\n}\n"},
        TJsonCase{"NoCoverNoImage",
                  {"T", "A", "D", std::nullopt, {}},
                  "{\n  \"playlistTitle\": \"T\",\n  \"playlistAuthor\": \"A\",\n  \"playlistDescription\": \"D\",\n"
                  "  \"songs\": []\n}\n"},
        TJsonCase{"TwoPaddingBytes",
                  {"T", "A", "D", std::string("\x01\x02\x03\x04\x05", 5), {}},
                  "{\n  \"playlistTitle\": \"T\",\n  \"playlistAuthor\": \"A\",\n  \"playlistDescription\": \"D\",\n"
                  "  \"image\": \"AQIDBAU=\",\n  \"songs\": []\n}\n"}),
    [](const auto &Info) { return Info.param.Name; });

// ---------------------------------------------------------------- real maps

// Real maps lie outside the project; TENDRIXER_REAL_MAPS names the folder of them.
TEST(PlaylistSongs, RealMapsHashAndDifficulties)
{
    const char *Folder = std::getenv("TENDRIXER_REAL_MAPS");
    // The null check must come first, as a path cannot be built from a null pointer.
    if (!Folder || !std::filesystem::is_directory(Folder))
        GTEST_SKIP() << "TENDRIXER_REAL_MAPS does not name a folder";
    const std::string Base = Folder;
    // The third source is the first map again, as a folder instead of an archive, so it must be
    // recognised by its content and not by its name.
    const std::vector<TPlaylistSource> Sources{{Base + "/plane-never-lands.zip", "plane-never-lands.zip", false,
                                                "Plane", "Lekrkoekj"},
                                               {Base + "/lumenreach", "lumenreach", true, "lumenreach", "fireentity"},
                                               {Base + "/plane-never-lands", "plane-never-lands", true, "Plane",
                                                "Lekrkoekj"}};
    const TPlaylistSongs Got = GatherPlaylistSongs(Sources, PngCoverAsItIs);
    ASSERT_EQ(Got.Songs.size(), 2u);
    // Written out as a constant, so a change in how the hash is computed fails here even if the
    // program still agrees with itself.
    EXPECT_EQ(PlaylistHashText(Got.Songs[0].Hash), "3C6081F46F756D70D958F3B2789938E4B6E90EED");
    EXPECT_EQ(Got.Songs[0].Difficulties, (TDifficulties{{"Standard", "Easy"},
                                                        {"Standard", "Normal"},
                                                        {"Standard", "Hard"},
                                                        {"Standard", "Expert"},
                                                        {"Standard", "ExpertPlus"}}));
    EXPECT_EQ(PlaylistHashText(Got.Songs[1].Hash), "23F11CE659E11B511D855C97F7094CABBB1C6EEC");
    EXPECT_EQ(Got.Songs[1].Difficulties, (TDifficulties{{"Standard", "Hard"},
                                                        {"Standard", "Expert"},
                                                        {"Standard", "ExpertPlus"},
                                                        {"Lightshow", "Easy"}}));
    // Index 2 is the folder, left out in favour of source 0, the archive of the same map.
    EXPECT_EQ(Got.LeftOut, (std::vector<TLeftOut>{{2, TLeftOutWhy::SameMap, 0}}));
}

// ---------------------------------------------------------------- writing the file

int FailRename(const char *, const char *)
{
    // Fails in the manner of the system call, with -1 and errno set; the same EIO must then turn
    // up in the reported outcome.
    errno = EIO;
    return -1;
}

struct TWriteCase {
    const char *Name;
    bool Before; // a playlist of that name is there
    bool Replace;
    // Makes each call that could put the finished file under its name fail.
    bool FailLastStep;
    // The problem together with its errno; {} stands for success.
    TPlaylistWriteOutcome Expected;
    bool NewThere; // else the old bytes, or nothing
};

class WriteCases : public ::testing::TestWithParam<TWriteCase> {};

// Covers a new name and a taken one, with and without leave to replace, and a failure at the very
// end.
TEST_P(WriteCases, TheNameHoldsOldOrNewWholeAndNothingIsLeftBeside)
{
    TTestDir Dir;
    const std::string Path = Dir.File("list.bplist");
    if (GetParam().Before)
        WriteWholeFile(Path, "old");
    TMoveCalls Calls;
    // All three calls are replaced, so the test does not depend on which of them the writer picks
    // for a given Replace or tries after another has failed.
    if (GetParam().FailLastStep)
        Calls.RenameNoReplace = Calls.Link = Calls.Rename = FailRename;
    EXPECT_EQ(WritePlaylistFile(Path, "new", GetParam().Replace, Calls), GetParam().Expected);
    // With no file before and none written there is nothing to read; the list of entries below
    // then has to be empty.
    if (GetParam().NewThere || GetParam().Before) {
        EXPECT_EQ(ReadWholeFile(Path), GetParam().NewThere ? "new" : "old");
    }
    // Lists the whole folder, so a temporary file that was not removed after a failure shows up
    // here even when the playlist itself is right.
    EXPECT_EQ(Dir.Entries(), (GetParam().Before || GetParam().NewThere ? std::vector<std::string>{"list.bplist"}
                                                                       : std::vector<std::string>{}));
}

// LastStepFailsOldKept is the case that rules out writing straight into the old file: by the time
// the last step fails the old bytes would be gone. ExistsKept expects EEXIST with the real calls,
// so the refusal is reported just as a failed system call is.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteCases,
    ::testing::Values(
        TWriteCase{"New", false, false, false, {}, true}, TWriteCase{"NewWithReplace", false, true, false, {}, true},
        TWriteCase{"ExistsKept", true, false, false, {TPlaylistWriteProblem::Exists, EEXIST}, false},
        TWriteCase{"ExistsReplaced", true, true, false, {}, true},
        TWriteCase{"LastStepFailsOldKept", true, true, true, {TPlaylistWriteProblem::CannotPlace, EIO}, false},
        TWriteCase{"LastStepFailsNothingLeft", false, false, true, {TPlaylistWriteProblem::CannotPlace, EIO}, false}),
    [](const auto &Info) { return Info.param.Name; });

TEST(PlaylistFile, ReadOnlyFolderKeepsTheOldFile)
{
    TTestDir Dir;
    const std::string Path = Dir.File("list.bplist");
    WriteWholeFile(Path, "old");
    // Without the write right no entry can be added to the folder, although the old file in it can
    // still be read.
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0555), 0);
    TPlaylistWriteOutcome Outcome;
    {
        // Bound lives for this block alone, so it is gone before the folder gets its rights back.
        // The outcome is declared outside because it is compared only after that.
        TPermissionsBind Bound;
        Outcome = WritePlaylistFile(Path, "new", true);
    }
    ::chmod(Dir.Path().c_str(), 0755);
    // The failure belongs to creating the new file, not to placing it: even a replacement starts
    // with a new file in the same folder, and that is what EACCES stops.
    EXPECT_EQ(Outcome, (TPlaylistWriteOutcome{TPlaylistWriteProblem::CannotCreate, EACCES}));
    EXPECT_EQ(ReadWholeFile(Path), "old");
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"list.bplist"});
}

TEST(PlaylistFile, NeverTakesAFolderPlace)
{
    TTestDir Dir;
    const std::string Path = Dir.File("list.bplist");
    ASSERT_EQ(::mkdir(Path.c_str(), 0755), 0);
    // Leave to replace applies to a playlist file, not to a folder of that name, so both values
    // must fail.
    for (const bool Replace : {false, true}) {
        // Only the fact of a problem is fixed here, not which one, as the two ways of placing the
        // file may fail differently. The printed value tells which round failed.
        EXPECT_NE(WritePlaylistFile(Path, "new", Replace).Problem, TPlaylistWriteProblem::None) << Replace;
        EXPECT_TRUE(std::filesystem::is_directory(Path));
        EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"list.bplist"});
    }
}

TEST(PlaylistFile, GetsTheRightsOfANewFile)
{
    TTestDir Dir;
    const std::string Path = Dir.File("list.bplist");
    // The mask is set so that the expected rights do not depend on who runs the test. It applies
    // to the whole process, so it is put back right after the write, before an assertion can leave
    // the function.
    const mode_t Old = ::umask(022);
    const TPlaylistWriteOutcome Outcome = WritePlaylistFile(Path, "new", false);
    ::umask(Old);
    ASSERT_EQ(Outcome, TPlaylistWriteOutcome{});
    struct stat St {};
    ASSERT_EQ(::stat(Path.c_str(), &St), 0);
    // An ordinary new file asks for 0666, and the mask 022 takes the write right from group and
    // others, which gives 0644. A file that kept the private 0600 usual for temporary files would
    // fail here.
    EXPECT_EQ(St.st_mode & 0777, 0644u);
}

} // namespace
