// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namepattern.h"
#include "newname.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The values of one row, by field; the archive is named Caption.
struct TRow {
    // The tables fill a row by position, in this order, with a fifth string replacing Caption.
    // Swapping two fields here would still compile but would feed the wrong values to the
    // patterns.
    std::string Author, Song, Mapper, Levels;
    // Six hexadecimal digits, so a row that gives no caption of its own still has a key, "3f9a1c".
    // Rows that need an empty key pass a name such as "song.zip" instead.
    std::string Caption = "3f9a1c.zip";
};

// Into: a buffer a caller naming many rows reuses, holding the last row's name.
std::string NameOf(std::string_view Pattern, const TRow &Row, size_t MaxBytes = MaxFileNameBytes,
                   std::string *Into = nullptr)
{
    // Filled in when the pattern is refused, so that a mistyped pattern in a table shows its
    // reason in the failure message.
    TPatternError Error;
    const std::optional<TNamePattern> Parsed = TNamePattern::TryParse(Pattern, &Error);
    EXPECT_TRUE(Parsed) << Pattern << " refused: " << int(Error.Kind) << " " << Error.Text;
    // The expectation above records a failure but does not stop the function, and reading an empty
    // optional below would be undefined.
    if (!Parsed)
        return {};
    // The key is worked out from the archive's name, as a row has no field for it. With the
    // caption "5d02 (S - M).zip" it is "5d02".
    const std::string Key = MapKeyOf(Row.Caption);
    TNameValues Values;
    Values[size_t(TNameField::Author)] = Row.Author;
    Values[size_t(TNameField::Song)] = Row.Song;
    Values[size_t(TNameField::Mapper)] = Row.Mapper;
    Values[size_t(TNameField::Levels)] = Row.Levels;
    Values[size_t(TNameField::Key)] = Key;
    // Both forms get the same pattern, values and limit, so a difference between the two tests
    // using this helper can come only from the form that writes into a buffer.
    if (Into) {
        ComposeNewFilename(*Into, *Parsed, Values, Row.Caption, MaxBytes);
        return *Into;
    }
    return ComposeNewFilename(*Parsed, Values, Row.Caption, MaxBytes);
}

// One row of a table that feeds both PatternCases tests: each case is checked once with a fresh
// name and again with a reused buffer.
struct TPatternCase {
    const char *Name;
    std::string Pattern;
    TRow Row;
    std::string Expected;
};
// GoogleTest finds this through the argument's namespace and uses it in failure messages. It has
// to stay beside the type, or the case would be printed as raw bytes.
void PrintTo(const TPatternCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class PatternCases : public ::testing::TestWithParam<TPatternCase> {};

// Runs for the tables of empty fields and of too long names alike, with the default byte limit in
// both.
TEST_P(PatternCases, NameReadsWellWhateverIsEmpty)
{
    EXPECT_EQ(NameOf(GetParam().Pattern, GetParam().Row), GetParam().Expected);
}

TEST_P(PatternCases, NameIntoAReusedBufferLeavesNothingOfTheLast)
{
    // Starts once from an empty buffer and once from 318 bytes, longer than any expected name, so
    // a tail that was not cleared would show. The returned copy is ignored, since the buffer
    // itself is what is checked.
    for (std::string Last : {std::string(), std::string(300, 'x') + " (Last - Row).zip"}) {
        NameOf(GetParam().Pattern, GetParam().Row, MaxFileNameBytes, &Last);
        EXPECT_EQ(Last, GetParam().Expected);
    }
}

// Gives author, dash, song, then the levels in brackets: "A - S (L)" when all are filled.
const std::string Default(DefaultNamePattern);
// Starts with the key, so what the caption yields decides whether anything stands before the
// bracket.
const std::string Site = "{key} ({song} - {mapper})";

// An empty value takes its surrounding text with it. In "{author} - {mapper}, {song}" without a
// mapper, " - " goes and ", " stays, giving "A, S". With the caption "song.zip" there is no key,
// so Site would leave "(S - M)" and the brackets go too. In "{song} {key}" with the song "S." and
// no key, the stem would end in a dot, which is dropped: "S.zip".
INSTANTIATE_TEST_SUITE_P(
    EmptyFields, PatternCases,
    ::testing::Values(
        TPatternCase{"DefaultAll", Default, {"A", "S", "M", "L"}, "A - S (L).zip"},
        TPatternCase{"DefaultNoAuthor", Default, {"", "S", "M", "L"}, "S (L).zip"},
        TPatternCase{"DefaultNoSong", Default, {"A", "", "M", "L"}, "A (L).zip"},
        TPatternCase{"DefaultNoLevels", Default, {"A", "S", "M", ""}, "A - S.zip"},
        TPatternCase{"SiteAll", Site, {"A", "S", "M", "L"}, "3f9a1c (S - M).zip"},
        // Brackets around the whole name set nothing apart.
        TPatternCase{"SiteNoKey", Site, {"A", "S", "M", "L", "song.zip"}, "S - M.zip"},
        TPatternCase{"SiteNoMapper", Site, {"A", "S", "", "L"}, "3f9a1c (S).zip"},
        TPatternCase{"SiteNoSong", Site, {"A", "", "M", "L"}, "3f9a1c (M).zip"},
        TPatternCase{"SquareNoMapper", "{song} [{mapper}]", {"A", "S", "", "L"}, "S.zip"},
        TPatternCase{"SquareMapper", "{author} - {song} [{mapper}]", {"A", "S", "M", "L"}, "A - S [M].zip"},
        TPatternCase{"SongFirstNoAuthor", "{song} - {author} ({levels})", {"", "S", "M", "L"}, "S (L).zip"},
        // Of the texts between two values, the one right before the next value stays.
        TPatternCase{"TextBeforeTheNextValue", "{author} - {mapper}, {song}", {"A", "S", "", ""}, "A, S.zip"},
        // A label stays with its part; bare punctuation at either end goes.
        TPatternCase{"LabelInBrackets", "{song} [by {mapper}]", {"A", "S", "M", ""}, "S [by M].zip"},
        TPatternCase{"LabelWithoutItsValue", "{song} [by {mapper}]", {"A", "S", "", ""}, "S.zip"},
        TPatternCase{"PrefixLabel", "BS {song}", {"A", "S", "", ""}, "BS S.zip"},
        TPatternCase{"PunctuationAtTheEnds", "- {song} -", {"A", "S", "", ""}, "S.zip"},
        TPatternCase{"TextBetweenWithoutValues", "{author} by {mapper}", {"A", "S", "", ""}, "A.zip"},
        TPatternCase{"NestedBrackets", "{song} ({levels} [{mapper}])", {"A", "S", "", "L"}, "S (L).zip"},
        TPatternCase{"NestedBracketsEmpty", "{song} ({levels} [{mapper}])", {"A", "S", "", ""}, "S.zip"},
        TPatternCase{"BracketsWithoutAField", "{song} (x)", {"A", "S", "", ""}, "S (x).zip"},
        // Blanks are tidied: doubled ones, at either end and just inside brackets.
        TPatternCase{"Blanks", "  {author}   -  {song}  ( {levels} )  ", {"A", "S", "", "L"}, "A - S (L).zip"},
        TPatternCase{"FieldNamesAnyCase", "{Author} - {SONG}", {"A", "S", "", ""}, "A - S.zip"},
        TPatternCase{"FieldTwice", "{song} {song}", {"A", "S", "", ""}, "S S.zip"},
        TPatternCase{"KeyOfTheSitesOwnName", "{key} {song}", {"A", "S", "", "", "5d02 (S - M).zip"}, "5d02 S.zip"},
        // The values go through the same rules as the default pattern's.
        TPatternCase{"ValuesMadeSafe", "{mapper} - {song}", {"A", "Re:Zero?", "AC/DC", ""}, "ACDC - ReZero.zip"},
        // Nothing to name it by: the archive keeps its own name, whatever the pattern.
        TPatternCase{"NoSongNoAuthor", Site, {"", "", "M", "L"}, "3f9a1c.zip"},
        TPatternCase{"TrailingDotOfTheStem", "{song} {key}", {"A", "S.", "", "", "x.zip"}, "S.zip"}),
    [](const ::testing::TestParamInfo<TPatternCase> &Info) { return std::string(Info.param.Name); });

// One character but three bytes, and the limit counts bytes. In SongCutOnce, "3f9a1c (" takes 8,
// the song 235, this 3, " - M)" 5 and ".zip" 4, which makes 255. In SongNamedTwice each place
// keeps 122 bytes: 125 + 1 + 125 + 4 is 255 again.
const std::string Ellipsis = "\xE2\x80\xA6";

// Too long for the folder: the song name gives way first, then the author, then the mapper; the
// key and the difficulties never.
INSTANTIATE_TEST_SUITE_P(
    FitsTheFolder, PatternCases,
    ::testing::Values(TPatternCase{"SongCutOnce",
                                   Site,
                                   {"A", std::string(300, 's'), "M", ""},
                                   "3f9a1c (" + std::string(235, 's') + Ellipsis + " - M).zip"},
                      // Every place the song stands gives way alike.
                      TPatternCase{"SongNamedTwice",
                                   "{song} {song}",
                                   {"A", std::string(300, 's'), "", ""},
                                   std::string(122, 's') + Ellipsis + " " + std::string(122, 's') + Ellipsis + ".zip"},
                      TPatternCase{"MapperLast",
                                   "{key} {song} {mapper}",
                                   {"A", std::string(300, 's'), std::string(300, 'm'), ""},
                                   "3f9a1c " + Ellipsis + " " + std::string(237, 'm') + Ellipsis + ".zip"}),
    [](const ::testing::TestParamInfo<TPatternCase> &Info) { return std::string(Info.param.Name); });

// Expected carries the kind of error and a text: the unknown field's name or the offending
// character, and empty for the other kinds.
struct TRefusal {
    const char *Name;
    std::string Pattern;
    TPatternError Expected;
};
void PrintTo(const TRefusal &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class Refusals : public ::testing::TestWithParam<TRefusal> {};

// Compares the error as well as the refusal, so a pattern turned down for the wrong reason fails
// too.
TEST_P(Refusals, PatternThatCannotWorkIsRefused)
{
    TPatternError Error;
    EXPECT_FALSE(TNamePattern::TryParse(GetParam().Pattern, &Error));
    EXPECT_EQ(Error, GetParam().Expected);
}

// A second "{" before the first is closed counts as an unclosed brace, not as a field called
// "so{ng", while "{}" is an unknown field with an empty name. For brackets the text tells which
// one is at fault: the opening "(" if it is left open, the closing "]" if it does not match the
// "(" before it.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(TRefusal{"UnknownField", "{artist} - {song}", {TPatternError::UnknownField, "artist"}},
                      TRefusal{"EmptyBraces", "{} {song}", {TPatternError::UnknownField, ""}},
                      TRefusal{"UnclosedBrace", "{song} - {author", {TPatternError::UnclosedBrace, ""}},
                      TRefusal{"BraceInBrace", "{so{ng}", {TPatternError::UnclosedBrace, ""}},
                      TRefusal{"StrayClosingBrace", "song} {author}", {TPatternError::StrayClosingBrace, ""}},
                      // Every archive would get the same name.
                      TRefusal{"NoField", "song", {TPatternError::NoField, ""}},
                      TRefusal{"Empty", "", {TPatternError::NoField, ""}},
                      TRefusal{"Slash", "{author}/{song}", {TPatternError::LeftOutCharacter, "/"}},
                      TRefusal{"Colon", "{author}: {song}", {TPatternError::LeftOutCharacter, ":"}},
                      TRefusal{"UnclosedBracket", "{song} ({levels}", {TPatternError::UnbalancedBracket, "("}},
                      TRefusal{"StrayBracket", "{song} {levels})", {TPatternError::UnbalancedBracket, ")"}},
                      TRefusal{"CrossedBrackets", "({song}]", {TPatternError::UnbalancedBracket, "]"}}),
    [](const ::testing::TestParamInfo<TRefusal> &Info) { return std::string(Info.param.Name); });

TEST(Presets, AllWorkAndTheFirstIsTheDefault)
{
    // Parsed without an error argument, which may be left out when the reason does not matter.
    for (const std::string_view Preset : NamePatternPresets)
        EXPECT_TRUE(TNamePattern::TryParse(Preset)) << Preset;
    // The order of the presets matters: putting another one first breaks this.
    EXPECT_EQ(NamePatternPresets.front(), DefaultNamePattern);
    // A pattern made without any text must be the default one, both by its own answer and by the
    // text it gives back.
    EXPECT_TRUE(TNamePattern().IsDefault());
    EXPECT_EQ(TNamePattern().Text(), DefaultNamePattern);
}

// IsFolder decides how a dot is read: a file name loses its extension before the key is looked
// for, a folder name does not.
struct TKeyCase {
    const char *Name;
    std::string FileName;
    bool IsFolder;
    std::string Key;
};
void PrintTo(const TKeyCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class MapKeys : public ::testing::TestWithParam<TKeyCase> {};

// The key keeps the case it was written in, and an empty string stands for no key.
TEST_P(MapKeys, AreTakenFromTheFileName)
{
    EXPECT_EQ(MapKeyOf(GetParam().FileName, GetParam().IsFolder), GetParam().Key);
}

// Two to six hexadecimal digits pass here, and seven or a 40-digit hash do not. After the digits
// the name may end or go on with a space and an opening bracket: "3f9a1c (x - y)" has a key, "cafe
// babe" has none although both words are hexadecimal. "3f9a1c.v2" as a folder has none, because
// ".v2" is part of its name.
INSTANTIATE_TEST_SUITE_P(
    Table, MapKeys,
    ::testing::Values(TKeyCase{"SixDigits", "3f9a1c.zip", false, "3f9a1c"},
                      TKeyCase{"Capitals", "5D02.ZIP", false, "5D02"}, TKeyCase{"TwoDigits", "29.zip", false, "29"},
                      TKeyCase{"SitesOwnName", "3f9a1c (x - y).zip", false, "3f9a1c"},
                      TKeyCase{"Hash", "c1c8e2b9a7d6f5e4c3b2a1908f7e6d5c4b3a2918.zip", false, ""},
                      TKeyCase{"TwoWords", "cafe babe.zip", false, ""},
                      TKeyCase{"SevenDigits", "1234567.zip", false, ""}, TKeyCase{"NotHex", "song.zip", false, ""},
                      TKeyCase{"NoBracketAfterTheSpace", "3f9a1c x.zip", false, ""},
                      TKeyCase{"Folder", "3f9a1c", true, "3f9a1c"}, TKeyCase{"FolderWithADot", "3f9a1c.v2", true, ""},
                      TKeyCase{"SitesOwnFolderName", "3f9a1c (Sail - Kival)", true, "3f9a1c"}),
    [](const ::testing::TestParamInfo<TKeyCase> &Info) { return std::string(Info.param.Name); });

} // namespace
