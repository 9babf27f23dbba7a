// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a description is read in, told by its own top-level version alone: the values it
// gives and the files its map hash takes.
#include "maphash.h"
#include "songarchive.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

namespace {

// The same song written both ways, so that the format shows in every value and in the hash.
#define V4_PART                                                                                                  \
    R"("song":{"title":"Sledgehammer","author":"Peter Gabriel"},)"                                               \
    R"("audio":{"songFilename":"song.ogg","audioDataFilename":"AudioData.dat"},)"                                \
    R"("difficultyBeatmaps":[{"characteristic":"Standard","difficulty":"Expert",)"                               \
    R"("beatmapAuthors":{"mappers":["Undeceiver"]},"beatmapDataFilename":"Expert.dat","lightshowDataFilename":)" \
    R"("Lights.dat"}])"
#define V2_PART                                                                                     \
    R"("_songName":"Biology","_songAuthorName":"Girls Aloud","_levelAuthorName":"Kyle",)"           \
    R"("_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard","_difficultyBeatmaps":[)" \
    R"({"_difficulty":"Hard","_beatmapFilename":"Hard.dat"}]}])"

const std::vector<TZipMember> NamedFiles{
    {"AudioData.dat", R"({"version":"4.0.0","songChecksum":"","songSampleCount":0})"},
    {"Expert.dat", R"({"version":"4.0.0","colorNotes":[]})"},
    {"Lights.dat", R"({"version":"4.0.0","basicEvents":[]})"},
    {"Hard.dat", R"({"_version":"2.0.0","_notes":[]})"},
};

const TSongInfo OldValues{"Biology", "Girls Aloud", "Kyle", "Hard"};
// Read as version 4, the older keys still count where they stand, and the newer ones after them.
const TSongInfo BothValues{"Sledgehammer", "Peter Gabriel", "Undeceiver", "Hard,Expert"};

struct TFormatCase {
    const char *Name;
    std::string Info;
    TSongInfo Expected;
    // sha1 over info.dat and the files it names in hashing order, as the game takes them:
    //   python3 -c 'import hashlib,sys; print(hashlib.sha1(b"".join(open(f,"rb").read()
    //       for f in sys.argv[1:])).hexdigest())' info.dat AudioData.dat Expert.dat Lights.dat
    // for version 4, and ... info.dat Hard.dat for the older formats; "" for no hash.
    std::string Sha1;
};

void PrintTo(const TFormatCase &Case, std::ostream *Os)
{
    *Os << Case.Name;
}

class FormatVersion : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatVersion, DecidesValuesAndHash)
{
    TTestDir Files, Temp;
    TScopedEnv EnvTemp("TEMP", Temp.Path().c_str());
    const std::string Path = Files.File("27.zip");
    std::vector<TZipMember> Members = NamedFiles;
    Members.push_back({"Info.dat", GetParam().Info});
    WriteZip(Path, Members);

    EXPECT_EQ(ValuesOnly(ReadSongArchive(Path)), std::optional<TSongInfo>(GetParam().Expected));
    const std::optional<TMapHash> Hash = ComputeMapHash(Path);
    EXPECT_EQ(Hash ? MapHashText(*Hash) : std::string(), GetParam().Sha1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatVersion,
    ::testing::Values(
        // A common editor keeps a "_version" of its own in its block of a version-4 file.
        TFormatCase{"Version4WithOldVersionInEditorBlock",
                    R"({"version":"4.0.1",)" V4_PART R"(,"customData":{"editors":{"_lastEditedBy":"ChroMapper",)"
                    R"("ChroMapper":{"_version":"0.14.1000","_state":{}}}}})",
                    {"Sledgehammer", "Peter Gabriel", "Undeceiver", "Expert"},
                    "47ede16f2b5934b2fc2fcd2ddca0ebcbf156ea29"},
        TFormatCase{"Version2WithNestedVersion4",
                    R"({"_version":"2.0.0",)" V2_PART
                    R"(,"_customData":{"_editors":{"MMA2":{"version":"4.8.4"}},"song":{"title":"Remix"}}})",
                    OldValues, "2883ee2529720c19a3047e5b384308afb8dab8c0"},
        TFormatCase{"NoTopLevelVersionNestedVersion4",
                    "{" V2_PART R"(,"_customData":{"_editors":{"MMA2":{"version":"4.8.4"}},"song":{"title":"Remix"}}})",
                    OldValues, "4162ec75d7230a297d68f7266666d5ea2c60ec30"},
        // Both at the top: "version" decides wherever it stands, as the game's song loader reads it.
        TFormatCase{"BothTopLevelVersionFirst", R"({"version":"4.0.0","_version":"2.0.0",)" V2_PART "," V4_PART "}",
                    BothValues, "7ed403cb0c143d15a7a0c156e6ecae1b3be2ef3d"},
        TFormatCase{"BothTopLevelVersionLast", R"({"_version":"2.0.0",)" V2_PART "," V4_PART R"(,"version":"4.0.0"})",
                    BothValues, "ca2613b4e7ffa61ea2ed580664cc8be3fda8a47d"},
        // An empty "version" leaves the word to "_version".
        TFormatCase{"BothTopLevelVersionEmpty", R"({"version":"","_version":"2.0.0",)" V2_PART "," V4_PART "}",
                    OldValues, "a64da2fdc007b698fb20aa24a75204f21056079e"},
        TFormatCase{"NeitherKey", "{" V2_PART "," V4_PART "}", OldValues, "24391e8487dab7c6d145b62d36e821debe632e46"},
        // No JSON, so no top level: read leniently as before, and no hash.
        TFormatCase{"NotJson",
                    "{\n<<<<<<< HEAD\n  \"version\": \"4.0.1\",\n  \"song\": {\n    \"title\": \"Sledgehammer\",\n"
                    "    \"author\": \"Peter Gabriel\"\n  },\n=======\n",
                    {"Sledgehammer", "Peter Gabriel", "", ""},
                    ""},
        TFormatCase{"NotJsonWithOldVersionAnywhere",
                    "\"version\": \"4.0.1\",\n\"title\": \"Sledgehammer\",\n\"editors\": { \"_version\": \"0.14\" }\n",
                    {},
                    ""}),
    [](const ::testing::TestParamInfo<TFormatCase> &Info) { return std::string(Info.param.Name); });

} // namespace
