// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infotextutil.h"
#include "songarchive.h"
#include "songinfo.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

namespace {

// Laid out as ChroMapper writes it: " : " and one list item per line. The first difficulty
// has two mappers (only the first counts) and a lighter; "subTitle", "beatmapAuthors" and
// "difficultyLabel" merely begin or end like the keys that count.
const char *const ChroMapperV4 = R"({
  "version" : "4.0.1",
  "song" : {
    "title" : "Neon Tide",
    "subTitle" : "Extended Mix",
    "author" : "Ana Lune"
  },
  "audio" : {
    "songFilename" : "song.ogg",
    "songDuration" : 201.5,
    "audioDataFilename" : "AudioData.dat",
    "bpm" : 128,
    "lufs" : 0,
    "previewStartTime" : 12,
    "previewDuration" : 10
  },
  "songPreviewFilename" : "song.ogg",
  "coverImageFilename" : "cover.jpg",
  "environmentNames" : [
    "WeaveEnvironment"
  ],
  "colorSchemes" : [
  ],
  "difficultyBeatmaps" : [
    {
      "characteristic" : "Standard",
      "difficulty" : "Hard",
      "beatmapAuthors" : {
        "mappers" : [
          "Kestrel",
          "Moth"
        ],
        "lighters" : [
          "Lumen"
        ]
      },
      "environmentNameIdx" : 0,
      "beatmapColorSchemeIdx" : 0,
      "noteJumpMovementSpeed" : 16,
      "noteJumpStartBeatOffset" : 0,
      "beatmapDataFilename" : "HardStandard.dat",
      "lightshowDataFilename" : "Lightshow.dat",
      "customData" : {
        "difficultyLabel" : "Tidal"
      }
    },
    {
      "characteristic" : "Standard",
      "difficulty" : "Expert",
      "beatmapAuthors" : {
        "mappers" : [
          "Wren"
        ],
        "lighters" : [
        ]
      },
      "environmentNameIdx" : 0,
      "beatmapColorSchemeIdx" : 0,
      "noteJumpMovementSpeed" : 18,
      "noteJumpStartBeatOffset" : -0.5,
      "beatmapDataFilename" : "ExpertStandard.dat",
      "lightshowDataFilename" : "Lightshow.dat"
    }
  ],
  "customData" : {
    "editors" : {
      "lastEditedBy" : "ChroMapper",
      "ChroMapper" : {
        "version" : "0.13.892"
      }
    }
  }
}
)";

// Laid out as the game's own editor writes it. Difficulty names repeat across
// characteristics (each is listed once); mapper names repeat across difficulties, and two differ
// in case only.
const char *const OfficialEditorV4 = R"({
    "version": "4.0.0",
    "song": {
        "title": "Glass Orbit",
        "subTitle": "",
        "author": "Vessel Nine"
    },
    "audio": {
        "songFilename": "song.wav",
        "songDuration": 0.0,
        "audioDataFilename": "AudioData.dat",
        "bpm": 174.0,
        "lufs": 0.0,
        "previewStartTime": 0.0,
        "previewDuration": 10.0
    },
    "songPreviewFilename": "song.wav",
    "coverImageFilename": "cover.png",
    "environmentNames": [
        "Monstercat2Environment"
    ],
    "colorSchemes": [],
    "difficultyBeatmaps": [
        {
            "characteristic": "Standard",
            "difficulty": "Easy",
            "beatmapAuthors": {
                "mappers": [
                    "Jack"
                ],
                "lighters": [
                    "Jack"
                ]
            },
            "environmentNameIdx": 0,
            "beatmapColorSchemeIdx": -1,
            "noteJumpMovementSpeed": 0.0,
            "noteJumpStartBeatOffset": 0.0,
            "lightshowDataFilename": "Common.lightshow.dat",
            "beatmapDataFilename": "Easy.beatmap.dat"
        },
        {
            "characteristic": "Standard",
            "difficulty": "Expert",
            "beatmapAuthors": {
                "mappers": [
                    "Rook"
                ],
                "lighters": []
            },
            "environmentNameIdx": 0,
            "beatmapColorSchemeIdx": -1,
            "noteJumpMovementSpeed": 0.0,
            "noteJumpStartBeatOffset": 0.0,
            "lightshowDataFilename": "Common.lightshow.dat",
            "beatmapDataFilename": "Expert.beatmap.dat"
        },
        {
            "characteristic": "OneSaber",
            "difficulty": "Expert",
            "beatmapAuthors": {
                "mappers": [
                    "Jack"
                ],
                "lighters": []
            },
            "environmentNameIdx": 0,
            "beatmapColorSchemeIdx": -1,
            "noteJumpMovementSpeed": 0.0,
            "noteJumpStartBeatOffset": 0.0,
            "lightshowDataFilename": "Common.lightshow.dat",
            "beatmapDataFilename": "ExpertOneSaber.beatmap.dat"
        },
        {
            "characteristic": "Lawless",
            "difficulty": "Expert",
            "beatmapAuthors": {
                "mappers": [
                    "jack"
                ],
                "lighters": []
            },
            "environmentNameIdx": 0,
            "beatmapColorSchemeIdx": -1,
            "noteJumpMovementSpeed": 0.0,
            "noteJumpStartBeatOffset": 0.0,
            "lightshowDataFilename": "Common.lightshow.dat",
            "beatmapDataFilename": "ExpertLawless.beatmap.dat"
        },
        {
            "characteristic": "360Degree",
            "difficulty": "ExpertPlus",
            "beatmapAuthors": {
                "mappers": [
                    "Rook"
                ],
                "lighters": []
            },
            "environmentNameIdx": 0,
            "beatmapColorSchemeIdx": -1,
            "noteJumpMovementSpeed": 0.0,
            "noteJumpStartBeatOffset": 0.0,
            "lightshowDataFilename": "Common.lightshow.dat",
            "beatmapDataFilename": "ExpertPlus360Degree.beatmap.dat"
        }
    ]
}
)";

// Every mapper list is empty; a lighter's name follows the first one and must not be taken.
const char *const NoMappersV4 = R"({
  "version" : "4.0.1",
  "song" : {
    "title" : "Quiet Room",
    "subTitle" : "",
    "author" : "Fern"
  },
  "difficultyBeatmaps" : [
    {
      "characteristic" : "Standard",
      "difficulty" : "Normal",
      "beatmapAuthors" : {
        "mappers" : [
        ],
        "lighters" : [
          "Lumen"
        ]
      },
      "beatmapDataFilename" : "NormalStandard.dat"
    },
    {
      "characteristic" : "Standard",
      "difficulty" : "Hard",
      "beatmapAuthors" : {
        "mappers" : [
        ],
        "lighters" : [
        ]
      },
      "beatmapDataFilename" : "HardStandard.dat"
    }
  ]
}
)";

// An older-format file whose custom data happens to use the newer key names, saved by MMA2,
// which records its own version 4.x under "version".
const char *const OldFormatWithNewKeyNames = R"({
  "_version": "2.0.0",
  "_songName": "Old Song",
  "_songSubName": "",
  "_songAuthorName": "Old Artist",
  "_levelAuthorName": "Old Mapper",
  "_difficultyBeatmapSets": [
    {
      "_beatmapCharacteristicName": "Standard",
      "_difficultyBeatmaps": [
        {
          "_difficulty": "Hard",
          "_difficultyRank": 5,
          "_beatmapFilename": "HardStandard.dat",
          "_customData": {
            "_difficultyLabel": "Night",
            "title": "Night Remix",
            "author": "Guest",
            "difficulty": "Insane",
            "mappers": ["Guest"]
          }
        }
      ]
    }
  ],
  "_customData": {
    "_editors": {
      "_lastEditedBy": "MMA2",
      "MMA2": {
        "version": "4.8.4"
      }
    }
  }
}
)";

// A row whose text is a whole info file; the same expected values must come out of both the
// laid-out and the minified form.
struct TFileCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char *Name;
    // Only a pointer is kept. The samples are constants made from string literals, so they are
    // ready when the table is built and outlive every test.
    const char *Text;
    // Filled by position: song name, song author, mappers, difficulties. Mappers are joined with a
    // comma and a space, difficulties with a bare comma, so "Kestrel, Wren" and "Hard,Expert" are
    // both exact.
    TSongInfo Expected;
};

// Kept apart from Version4Cases because these texts are complete JSON and keep their meaning when
// the line breaks go; some texts in the other table depend on theirs.
class LaidOutFiles : public ::testing::TestWithParam<TFileCase> {};

TEST_P(LaidOutFiles, PrettyAndMinifiedGiveTheseValues)
{
    // In the laid-out form a list's key and its first name stand on different lines, so the reader
    // has to carry the "mappers" key over to the line below.
    EXPECT_EQ(Parse(GetParam().Text), GetParam().Expected);
    // Minified, the same keys and values are packed together. Comparing with the same expected
    // values shows that the result does not hang on spacing or line breaks.
    EXPECT_EQ(Parse(Minify(GetParam().Text)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaidOutFiles,
    ::testing::Values(
        TFileCase{"ChroMapper", ChroMapperV4, {"Neon Tide", "Ana Lune", "Kestrel, Wren", "Hard,Expert"}},
        TFileCase{"SeveralCharacteristics",
                  OfficialEditorV4,
                  {"Glass Orbit", "Vessel Nine", "Jack, Rook, jack", "Easy,Expert,ExpertPlus"}},
        TFileCase{"NoMappers", NoMappersV4, {"Quiet Room", "Fern", "", "Normal,Hard"}},
        TFileCase{"OldFormatReadAsBefore", OldFormatWithNewKeyNames, {"Old Song", "Old Artist", "Old Mapper", "Hard"}}),
    [](const ::testing::TestParamInfo<TFileCase> &Info) { return std::string(Info.param.Name); });

// A row for one rule at a time, with a text just large enough to show it; unlike TFileCase it owns
// its text.
struct TParseCase {
    const char *Name;
    std::string Text;
    // A plain {} stands for a result with nothing picked, as in the rows where the newer keys must
    // be ignored.
    TSongInfo Expected;
};

// Carries no state of its own; it ties the test body below to its table of small texts.
class Version4Cases : public ::testing::TestWithParam<TParseCase> {};

// Each text is parsed just once and exactly as written, since several rows are not valid JSON and
// test what happens line by line.
TEST_P(Version4Cases, PicksTheFourValues)
{
    EXPECT_EQ(Parse(GetParam().Text), GetParam().Expected);
}

// OldKeysKeepTheirMeaning shows old and new difficulty keys feeding one list: "_difficulty" gives
// Easy, "difficulty" gives Hard. In CommaStaysInMapper the lists give "Kyle" and "Liam, Riz",
// which join to "Kyle, Liam, Riz", while Moth is second and dropped. The expected text in
// EscapedMapperDecoded is split after \xB8 because the "e" that follows is a hex digit and would
// be read as part of the escape. DifficultyOnceAcrossCharacteristics gives "Expert,Easy": the
// order is that of the file, not of difficulty.
INSTANTIATE_TEST_SUITE_P(
    Table, Version4Cases,
    ::testing::Values(
        // Whether the file is version 4 is settled before any line is read for values.
        TParseCase{"VersionAfterTheSong",
                   R"({"song":{"title":"T","author":"A"},"version":"4.0.0"})",
                   {"T", "A", "", ""}},
        TParseCase{"NoVersionIgnoresNewKeys", R"({"song":{"title":"T","author":"A"}})", {}},
        TParseCase{"OtherVersionIgnoresNewKeys", R"({"version":"3.3.0","song":{"title":"T"}})", {}},
        TParseCase{"NumericVersionIsNoVersion", R"({"version":4,"song":{"title":"T"}})", {}},
        TParseCase{"OldVersionKeyIsNotTheNewOne", R"({"_version":"4.0.0","song":{"title":"T"}})", {}},
        TParseCase{"OldKeysKeepTheirMeaning",
                   R"({"version":"4.0.0","_songName":"S","_songAuthorName":"A","_levelAuthorName":"L",)"
                   R"("difficultyBeatmaps":[{"_difficulty":"Easy"},{"difficulty":"Hard"}]})",
                   {"S", "A", "L", "Easy,Hard"}},
        // Not valid JSON, but a hand-edited line may hold an old and a new key at once.
        TParseCase{"OldKeyDecidesBeforeNewOnOneLine",
                   "\"version\": \"4.0.0\"\n"
                   "\"_songAuthorName\": \"A\" \"title\"\n",
                   {"", "A", "", ""}},
        TParseCase{"CommaStaysInAuthor",
                   R"({"version":"4.0.0","song":{"title":"T","author":"Ivy, Oak and Ash"}})",
                   {"T", "Ivy, Oak and Ash", "", ""}},
        TParseCase{"CommaStaysInMapper",
                   R"({"version":"4.0.0","difficultyBeatmaps":[{"beatmapAuthors":{"mappers":["Kyle"]}},)"
                   R"({"beatmapAuthors":{"mappers":["Liam, Riz","Moth"]}}]})",
                   {"", "", "Kyle, Liam, Riz", ""}},
        TParseCase{"EscapedMapperDecoded",
                   R"({"version":"4.0.0","difficultyBeatmaps":[{"beatmapAuthors":{"mappers":["Ph\u00f8enix"]}}]})",
                   {"", "",
                    "Ph\xC3\xB8"
                    "enix",
                    ""}},
        // Only a list's first element counts, and only when it is a name.
        TParseCase{"MapperListStartingWithNoName",
                   R"({"version":"4.0.0","difficultyBeatmaps":[{"beatmapAuthors":{"mappers":[["Kyle"],"Moth"]}},)"
                   R"({"beatmapAuthors":{"mappers":[{"name":"Liam"}]}},{"beatmapAuthors":{"mappers":[]}}]})",
                   {"", "", "", ""}},
        TParseCase{"DifficultyOnceAcrossCharacteristics",
                   R"({"version":"4.0.0","difficultyBeatmaps":[{"characteristic":"Standard","difficulty":"Expert"},)"
                   R"({"characteristic":"Lawless","difficulty":"Expert"},)"
                   R"({"characteristic":"Lawless","difficulty":"Easy"}]})",
                   {"", "", "", "Expert,Easy"}},
        // Not JSON: read by pieces, where a comma ends a name, and a name cut by its comma is no
        // name: it adds nothing, not even a separator.
        TParseCase{"CommaCutsMapperWhereTextIsNoJson",
                   "\"version\": \"4.0.0\",\n\"mappers\": [\n  \"Liam, Riz\",\n  \"Kyle\"\n],\n"
                   "\"mappers\": [\n  \"Kyle\"\n]\n",
                   {"", "", "Kyle", ""}},
        // The name taken from the line below the list's key is a value, not a key line.
        TParseCase{"MapperNamedLikeAKey",
                   "\"version\": \"4.0.0\",\n"
                   "\"author\": \"A\",\n"
                   "\"mappers\": [\n"
                   "  \"author\"\n"
                   "]\n",
                   {"", "A", "author", ""}},
        TParseCase{"EmptyMapperNameIsNoName",
                   R"({"version":"4.0.0","difficultyBeatmaps":[{"beatmapAuthors":{"mappers":["Kyle"]}},)"
                   R"({"beatmapAuthors":{"mappers":[""]}}]})",
                   {"", "", "Kyle", ""}}),

    [](const ::testing::TestParamInfo<TParseCase> &Info) { return std::string(Info.param.Name); });

// Takes the ChroMapper sample through a real zip file and on to the proposed file name, where the
// tables above test only the parsing of text.
TEST(Version4Archive, GivesARowValuesAndProposedName)
{
    // Two separate folders: one holds the archive, the other serves as the temporary folder while
    // it is read. Both are declared before EnvTemp, so they are destroyed after it and the
    // variable's guard ends while its folder object still exists.
    TTestDir Files, Temp;
    // Must be in place before ReadSongArchive runs, so that a lookup of TEMP during the read finds
    // the test's own folder.
    TScopedEnv EnvTemp("TEMP", Temp.Path().c_str());
    // The name shares nothing with the song's title or author, so the name composed at the end can
    // only owe them to the values read from the archive.
    const std::string Path = Files.File("3f9a1c.zip");
    // Info.dat carries the values. The sample also names ExpertStandard.dat, song.ogg and
    // cover.jpg, which are not put into the zip, so reading has to succeed without them.
    WriteZip(Path, {{"Info.dat", ChroMapperV4}, {"HardStandard.dat", "{}"}});

    const std::optional<TSongInfo> Info = ReadSongArchive(Path);
    // Has to be an ASSERT: the lines below dereference Info, which must not happen when the
    // archive gave no result.
    ASSERT_TRUE(Info);
    // The same four values as in the ChroMapper row of the first table. The parentheses around
    // TSongInfo{...} are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(*ValuesOnly(Info), (TSongInfo{"Neon Tide", "Ana Lune", "Kestrel, Wren", "Hard,Expert"}));
    // The arguments go author first, then song name, the reverse of their order in TSongInfo. The
    // difficulties land in the brackets unchanged, commas included, the mappers are not passed at
    // all, and the result ends in .zip like the old name.
    EXPECT_EQ(ComposeNewFilename(Info->SongAuthor, Info->SongName, Info->Levels, "3f9a1c.zip"),
              "Ana Lune - Neon Tide (Hard,Expert).zip");
}

} // namespace
