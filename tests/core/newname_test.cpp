// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "newname.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TNameCase {
    const char *Name;
    std::string Author, Song, Levels, Caption, Expected;
    size_t MaxBytes = MaxFileNameBytes;
};

class NewFilenameCases : public ::testing::TestWithParam<TNameCase> {};

TEST_P(NewFilenameCases, ComposesAuthorSongLevelsAndExtension)
{
    const TNameCase &c = GetParam();
    EXPECT_EQ(ComposeNewFilename(c.Author, c.Song, c.Levels, c.Caption, c.MaxBytes), c.Expected);
}

// A row's parts are made once and then serve pattern after pattern: every pattern names it from
// them as it would from its values, whichever pattern came before.
TEST_P(NewFilenameCases, PartsMadeOnceServeEveryPattern)
{
    const TNameCase &c = GetParam();
    const TNameValues Values = NameValues(c.Author, c.Song, "Map*per  one", c.Levels, "3f9a1c");
    TNameParts Parts;
    Parts.Make(Values, c.Caption);
    EXPECT_EQ(Parts.HasValues(), HasNameValues(c.Author, c.Song));
    std::string Name = "a longer name left from the row before";
    for (int Round = 0; Round < 2; ++Round)
        for (const std::string_view Text : NamePatternPresets) {
            const TNamePattern Pattern = *TNamePattern::TryParse(Text);
            ComposeNewFilename(Name, Pattern, Parts, c.Caption, c.MaxBytes);
            EXPECT_EQ(Name, ComposeNewFilename(Pattern, Values, c.Caption, c.MaxBytes)) << Text;
        }
}

std::string Times(int Count, std::string_view Piece)
{
    std::string Out;
    for (int i = 0; i < Count; ++i)
        Out += Piece;
    return Out;
}

const std::string Laugh = "\xE7\xAC\x91";    // 笑, three bytes
const std::string Note = "\xF0\x9F\x8E\xB5"; // 🎵, four bytes
const std::string Ellipsis = "\xE2\x80\xA6"; // …

INSTANTIATE_TEST_SUITE_P(
    Composed, NewFilenameCases,
    ::testing::Values(TNameCase{"Full", "Artist", "Title", "Easy,Hard", "abc.zip", "Artist - Title (Easy,Hard).zip"},
                      TNameCase{"NoLevels", "Artist", "Title", "", "abc.zip", "Artist - Title.zip"},
                      TNameCase{"NoExtension", "Artist", "Title", "Easy", "abc", "Artist - Title (Easy)"},
                      // A name starting with " - " hides in file managers and some cloud folders refuse it.
                      TNameCase{"NoSongAuthorStartsWithTheSong", "", "T", "Hard", "x.zip", "T (Hard).zip"},
                      TNameCase{"NoSongNameLeavesNoDash", "Mili", "", "Hard", "x.zip", "Mili (Hard).zip"},
                      TNameCase{"LeadingDotIsNoExtension", "A", "T", "", ".zip", "A - T"},
                      TNameCase{"LastDotStartsExtension", "A", "T", "", "a.b.c.ZIP", "A - T.ZIP"}),
    [](const ::testing::TestParamInfo<TNameCase> &Info) { return std::string(Info.param.Name); });

// What Windows refuses, and control characters, are left out of the name; white space is tidied.
INSTANTIATE_TEST_SUITE_P(
    WorksEverywhere, NewFilenameCases,
    ::testing::Values(TNameCase{"Slash", "AC/DC", "Thunder", "Hard", "x.zip", "ACDC - Thunder (Hard).zip"},
                      TNameCase{"Backslash", "AC\\DC", "T", "", "x.zip", "ACDC - T.zip"},
                      TNameCase{"Colon", "A", "Re:Zero", "", "x.zip", "A - ReZero.zip"},
                      TNameCase{"Star", "A", "*Star*", "", "x.zip", "A - Star.zip"},
                      TNameCase{"QuestionMark", "A", "Why?", "Easy", "x.zip", "A - Why (Easy).zip"},
                      TNameCase{"Quote", "A", "\"Q\"", "", "x.zip", "A - Q.zip"},
                      TNameCase{"AngleBrackets", "A", "<3>", "", "x.zip", "A - 3.zip"},
                      TNameCase{"Bar", "A|B", "T", "", "x.zip", "AB - T.zip"},
                      TNameCase{"ControlCharacters", std::string("A\x01\x1F\x7F", 4) + std::string(1, '\0') + "B", "T",
                                "", "x.zip", "AB - T.zip"},
                      TNameCase{"LeftOutWithBlanksAround", "AC / DC", "T", "", "x.zip", "AC DC - T.zip"},
                      TNameCase{"InLevels", "A", "T", "Easy,Hard?", "x.zip", "A - T (Easy,Hard).zip"},
                      TNameCase{"InExtension", "A", "T", "", "x.z:i*p", "A - T.zip"},
                      TNameCase{"BlanksTrimmedAndJoined", "  A \t B ", "\nT\r\n  U  ", " Easy ", "x.zip",
                                "A B - T U (Easy).zip"},
                      TNameCase{"TrailingDotOfStem", "A", "lulu.", "", "x.zip", "A - lulu.zip"},
                      TNameCase{"TrailingDotsAndSpacesOfStem", "A", "T . . ", "", "x.zip", "A - T.zip"},
                      TNameCase{"DotBeforeLevelsStays", "Mrs. Green Apple", "lulu.", "ExpertPlus", "x.zip",
                                "Mrs. Green Apple - lulu. (ExpertPlus).zip"},
                      // Nothing to name it by: the archive keeps its own name, often the map's key.
                      TNameCase{"NoValuesKeepTheOwnName", "", "", "", "3f9a1c.zip", "3f9a1c.zip"},
                      TNameCase{"NoValuesBesideTheLevels", "", "", "Hard", "3f9a1c.zip", "3f9a1c.zip"},
                      TNameCase{"ValuesOfLeftOutCharactersOnly", "???", " / ", "Hard", "3f9a1c.zip", "3f9a1c.zip"},
                      TNameCase{"NameNeverEndsInDot", "A", "T", "", "trailing.", "A - T"},
                      TNameCase{"LevelsOfLeftOutCharactersOnly", "A", "T", "???", "x.zip", "A - T.zip"}),
    [](const ::testing::TestParamInfo<TNameCase> &Info) { return std::string(Info.param.Name); });

// Too long for the folder: the song name gives way first, then the song author; both end in "…"
// and are cut between characters.
INSTANTIATE_TEST_SUITE_P(
    FitsTheFolder, NewFilenameCases,
    ::testing::Values(
        // "A - " + "… (Easy)" + ".zip" leaves 237 bytes: 79 three-byte characters.
        TNameCase{"SongOf300BytesThreeByteLetters", "A", Times(100, Laugh), "Easy", "x.zip",
                  "A - " + Times(79, Laugh) + Ellipsis + " (Easy).zip"},
        // 237 bytes hold 59 four-byte characters and one byte that starts none.
        TNameCase{"SongOf300BytesFourByteLetters", "A", Times(75, Note), "Easy", "x.zip",
                  "A - " + Times(59, Note) + Ellipsis + " (Easy).zip"},
        TNameCase{"ExactlyAtTheLimit", "A", Times(247, "x"), "", "x.zip", "A - " + Times(247, "x") + ".zip"},
        TNameCase{"OneByteOver", "A", Times(248, "x"), "", "x.zip", "A - " + Times(244, "x") + Ellipsis + ".zip"},
        TNameCase{"CutNeverLeavesABlankBeforeEllipsis", "Artist", "Song Title Here", "Easy", "x.zip",
                  "Artist - Song" + Ellipsis + " (Easy).zip", 28},
        TNameCase{"AuthorCutWhenSongAloneIsNotEnough", Times(300, "a"), Times(300, "s"), "Easy", "x.zip",
                  Times(235, "a") + Ellipsis + " - " + Ellipsis + " (Easy).zip"},
        TNameCase{"AuthorCutWithEmptySong", Times(300, "a"), "", "", "x.zip", Times(248, "a") + Ellipsis + ".zip"},
        TNameCase{"SmallerFolderLimit", "Artist", "Title", "Hard", "x.zip", "Artist - T" + Ellipsis + " (Hard).zip",
                  24},
        // The difficulties and the extension are never cut: this name cannot fit.
        TNameCase{"ExtensionAloneTooLong", "A", "T", "Easy", "x." + Times(260, "e"),
                  Ellipsis + " - " + Ellipsis + " (Easy)." + Times(260, "e")}),
    [](const ::testing::TestParamInfo<TNameCase> &Info) { return std::string(Info.param.Name); });

TEST(NameSafeValue, KeepsLettersOfEveryScript)
{
    const std::string Value = "Caf\xC3\xA9 \xE7\xAC\x91 \xF0\x9F\x8E\xB5 [x] (y) {z} & 'q' ! # % + , ; = @ ~";
    EXPECT_EQ(NameSafeValue(Value), Value);
}

} // namespace
