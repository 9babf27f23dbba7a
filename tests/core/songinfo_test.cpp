// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songinfo.h"

#include "infotextutil.h"

#include <gtest/gtest.h>

namespace {

// Checks how the text of a description becomes four values: song name, song author, level author
// and the list of difficulties. PrettyV2 is parsed as written and minified, so layout must not
// matter in valid JSON. ParseCases is one test body fed by two tables: Json, where keys and
// escapes are read as JSON has them, and NoJson, where the text is cut into pieces and quotes are
// counted. The later tests pass UTF-16 bytes made by Utf16 to Parse and check CutInfoLines on its
// own.
const char *const PrettyV2 = R"({
  "_version": "2.0.0",
  "_songName": "Title",
  "_songSubName": "",
  "_songAuthorName": "Artist",
  "_levelAuthorName": "Mapper",
  "_difficultyBeatmapSets": [
    {
      "_beatmapCharacteristicName": "Standard",
      "_difficultyBeatmaps": [
        { "_difficulty": "Easy", "_difficultyRank": 1 },
        { "_difficulty": "Normal", "_difficultyRank": 3 },
        { "_difficulty": "Expert", "_difficultyRank": 7 }
      ]
    },
    {
      "_beatmapCharacteristicName": "OneSaber",
      "_difficultyBeatmaps": [
        { "_difficulty": "Expert", "_difficultyRank": 7 }
      ]
    }
  ]
}
)";

// The empty _songSubName stands between the title and the artist in the input and must end up in
// none of the values.
TEST(InfoDat, PrettyAndMinifiedGiveTheSameValues)
{
    // Expert stands in two characteristics and is listed once.
    const TSongInfo Expected{"Title", "Artist", "Mapper", "Easy,Normal,Expert"};
    EXPECT_EQ(Parse(PrettyV2), Expected);
    EXPECT_EQ(Parse(Minify(PrettyV2)), Expected);
}

struct TParseCase {
    // Needs to be unique within its own table only: LastOccurrenceWinsEvenWhenEmpty stands in
    // both, and the prefixes Json and NoJson keep the two tests apart.
    const char *Name;
    std::string Text;
    // In the order song name, song author, level author, difficulties; {} means all four are
    // empty, which is also what unusable text gives. Difficulties are compared with their case, so
    // Hard, Easy, Hard, hard become "Hard,Easy,hard". A comma is added once the list holds text:
    // Easy followed by an empty one gives "Easy,", but an empty one followed by Easy gives "Easy".
    TSongInfo Expected;
};

class ParseCases : public ::testing::TestWithParam<TParseCase> {};

// An example from the other table: the x after the closing brace makes EscapedQuoteEndsValue
// invalid JSON, so backslashes mean nothing and quotes are just counted. The third opens the value
// and the fourth is the escaped one before hi, which leaves "say " and a backslash. In StrayBytes
// the comma in "A, B" ends the piece before a fourth quote is reached, so the author is empty.
TEST_P(ParseCases, PicksTheFourValues)
{
    EXPECT_EQ(Parse(GetParam().Text), GetParam().Expected);
}

// Text that is JSON: each value is the whole string after its key, escapes decoded.
INSTANTIATE_TEST_SUITE_P(
    Json, ParseCases,
    ::testing::Values(
        TParseCase{"MissingLevelAuthor", R"({"_songName":"T","_songAuthorName":"A"})", {"T", "A", "", ""}},
        TParseCase{"CommaStaysInValue",
                   R"({"_songName":"Dandelion Girls, Dandelion Boys","_songAuthorName":"Mili"})",
                   {"Dandelion Girls, Dandelion Boys", "Mili", "", ""}},
        TParseCase{"BracesBracketsAndColonsStayInValue",
                   R"({"_songName":"a{b}c[d]e:f","_songAuthorName":"x"})",
                   {"a{b}c[d]e:f", "x", "", ""}},
        TParseCase{"EscapedQuote", R"({"_songName":"The \"Best\" Song"})", {"The \"Best\" Song", "", "", ""}},
        TParseCase{"EscapedBackslashAndSlash", R"({"_songName":"AC\\DC \/ x"})", {"AC\\DC / x", "", "", ""}},
        TParseCase{"ControlEscapes", R"({"_songName":"a\bb\fc\nd\re\tf"})", {"a\bb\fc\nd\re\tf", "", "", ""}},
        TParseCase{"UnicodeEscape", R"({"_songName":"Caf\u00e9 \u7B11"})", {"Caf\xC3\xA9 \xE7\xAC\x91", "", "", ""}},
        TParseCase{"SurrogatePairJoined", R"({"_songName":"\ud83c\udfb5"})", {"\xF0\x9F\x8E\xB5", "", "", ""}},
        TParseCase{"NulEscape", R"({"_songName":"a\u0000b"})", {std::string("a\0b", 3), "", "", ""}},
        // An escape that cannot be decoded stays as written; what follows is still decoded.
        TParseCase{"LoneHighSurrogateStays", R"({"_songName":"a\ud800\u0041"})", {"a\\ud800A", "", "", ""}},
        TParseCase{"LoneLowSurrogateStays", R"({"_songName":"\udfb5\ud83c"})", {"\\udfb5\\ud83c", "", "", ""}},
        TParseCase{"BadHexStays", R"({"_songName":"\u12G4 \u00e"})", {"\\u12G4 \\u00e", "", "", ""}},
        TParseCase{"UnknownEscapeStays", R"({"_songName":"a\xb\"c"})", {"a\\xb\"c", "", "", ""}},
        TParseCase{"EscapedKeyCounts", R"({"_song\u004eame":"T"})", {"T", "", "", ""}},
        // Only a member's key counts: a key's text inside a value does not.
        TParseCase{"KeyInsideValueIsNoKey",
                   R"({"_songName":"Right","_songSubName":"x \"_songName\": \"Wrong\""})",
                   {"Right", "", "", ""}},
        TParseCase{"NonStringValueIsEmpty",
                   R"({"_songName":42,"_songAuthorName":null,"_levelAuthorName":true})",
                   {"", "", "", ""}},
        TParseCase{"ListOrObjectIsNoValue", R"({"_songName":["T"],"_songAuthorName":{"_x":"A"}})", {"", "", "", ""}},
        TParseCase{"OtherKeyNamesIgnored", R"({"songName":"T","_SongName":"U","_songNameX":"V"})", {}},
        TParseCase{"LongerDifficultyKeyDoesNotCount",
                   R"({"_difficultyRank":"9","_difficultyLabel":"Hard+","_difficulty":"Hard"})",
                   {"", "", "", "Hard"}},
        TParseCase{"EachDifficultyOnceInOrderOfFirstAppearance",
                   R"([{"_difficulty":"Hard"},{"_difficulty":"Easy"},{"_difficulty":"Hard"},{"_difficulty":"hard"}])",
                   {"", "", "", "Hard,Easy,hard"}},
        TParseCase{"EmptyDifficultyAfterOthersAddsComma",
                   R"([{"_difficulty":"Easy"},{"_difficulty":""}])",
                   {"", "", "", "Easy,"}},
        TParseCase{"EmptyDifficultyFirstAddsNothing",
                   R"([{"_difficulty":""},{"_difficulty":"Easy"}])",
                   {"", "", "", "Easy"}},
        TParseCase{"LastOccurrenceWinsEvenWhenEmpty",
                   R"({"_songName":"First","x":{"_songName":""}})",
                   {"", "", "", ""}},
        TParseCase{"Utf8BomDropped", "\xEF\xBB\xBF{\"_songName\":\"T\"}", {"T", "", "", ""}}),
    [](const ::testing::TestParamInfo<TParseCase> &Info) { return std::string(Info.param.Name); });

// Text that is no JSON gives the values it always gave: each key's value is what stands between
// the third and fourth double quote of its piece, and a comma or "{" ends a piece. Only a
// difficulty named again is no longer listed again.
INSTANTIATE_TEST_SUITE_P(
    NoJson, ParseCases,
    ::testing::Values(
        TParseCase{"Empty", "", {}},
        TParseCase{"CutShort", R"({"_songName":"T","_songAuthorName":"Ivy, Oak","_difficulty":"Ea)", {"T", "", "", ""}},
        TParseCase{"TrailingComma",
                   R"({"_songName":"a{b","_songAuthorName":"A","_difficulty":"Easy",})",
                   {"", "A", "", "Easy"}},
        TParseCase{"StrayBytes",
                   "{\"_songName\":\"caf\\u00e9\",\"_songAuthorName\":\"A, B\"}\x01",
                   {"caf\\u00e9", "", "", ""}},
        TParseCase{"EscapedQuoteEndsValue", R"({"_songName":"say \"hi\" now"} x)", {"say \\", "", "", ""}},
        TParseCase{"LineBreakInsideString", "{\"_songName\":\"a\nb\",\"_songAuthorName\":\"A\"}", {"", "A", "", ""}},
        TParseCase{"DifficultyNamedAgainListedOnce",
                   "\"_difficulty\": \"Hard\"\n\"_difficulty\": \"Easy\"\n"
                   "\"_difficulty\": \"Hard\"\n",
                   {"", "", "", "Hard,Easy"}},
        TParseCase{"LastOccurrenceWinsEvenWhenEmpty",
                   "\"_songName\": \"First\"\n\"_songName\": \"\"\n",
                   {"", "", "", ""}},
        // Keys are tried in a fixed order and the first one found decides; the line is not
        // tried for the later keys, so the author stays empty here.
        TParseCase{"FirstKeyInOrderDecides", "\"_songAuthorName\": \"A\" \"_songName\"", {"A", "", "", ""}},
        TParseCase{"KeyMayStandAnywhereInTheLine", "xx \"_songName\": \"T\"", {"T", "", "", ""}},
        TParseCase{"KeyRightAfterOtherQuotes", "\"\"\"_songName\": \"T\"", {"_songName", "", "", ""}},
        TParseCase{"CrLfLines", "{\r\n\"_songName\": \"T\"\r\n\"_songAuthorName\": \"A\"\r\n}", {"T", "A", "", ""}},
        TParseCase{"CrOnlyLines", "{\r\"_songName\": \"T\"\r\"_songAuthorName\": \"A\"\r}", {"T", "A", "", ""}}),
    [](const ::testing::TestParamInfo<TParseCase> &Info) { return std::string(Info.param.Name); });

// Builds the bytes of a UTF-16 file by hand, so their order follows BigEndian and not the machine
// the test runs on. A character above U+FFFF is already two units in Text, and these are written
// one after the other.
std::string Utf16(std::u16string_view Text, bool BigEndian, bool Bom)
{
    std::string Out;
    auto Put = [&](char16_t u) {
        // For U+7B11 Hi is 7B and Lo is 11, so the bytes are 7B 11 in big-endian order and 11 7B
        // in little-endian order.
        const char Hi = static_cast<char>(u >> 8), Lo = static_cast<char>(u & 0xFF);
        Out += BigEndian ? Hi : Lo;
        Out += BigEndian ? Lo : Hi;
    };
    if (Bom)
        Put(u'\xFEFF');
    for (char16_t u : Text)
        Put(u);
    return Out;
}

TEST(InfoDat, Utf16WithByteOrderMarkIsDecodedToUtf8)
{
    const std::u16string Text =
        u"{\r\n\"_songName\": \"Caf\u00e9 \U0001F3B5\",\r\n\"_songAuthorName\": \"\u7b11\"\r\n}";
    // U+1F3B5 is a surrogate pair in the input and must come out as the one four-byte sequence F0
    // 9F 8E B5, not as two separately converted halves.
    const TSongInfo Expected{"Caf\xC3\xA9 \xF0\x9F\x8E\xB5", "\xE7\xAC\x91", "", ""};
    EXPECT_EQ(Parse(Utf16(Text, false, true)), Expected);
    EXPECT_EQ(Parse(Utf16(Text, true, true)), Expected);
}

TEST(InfoDat, Utf16WithoutByteOrderMarkIsTakenAsBytes)
{
    // Without a mark nothing is guessed: the NUL bytes stay and no key matches.
    EXPECT_EQ(Parse(Utf16(u"{\"_songName\":\"T\"}", false, false)), TSongInfo{});
}

TEST(InfoDat, BrokenUtf16IsReplacedNotDropped)
{
    // Put together from parts because the broken unit goes in as raw bytes. The mark belongs to
    // the first part alone; in the middle of the text it would be a character of its own. There
    // are no braces, so the name is found by counting quotes.
    std::string Bytes = Utf16(u"\"_songName\":\"a", false, true);
    // The length is given because the literal starts with a NUL and would otherwise make an empty
    // string. In little-endian order 00 D8 is the unit D800.
    Bytes += std::string("\x00\xD8", 2); // lone high surrogate
    Bytes += Utf16(u"b\"", false, false);
    // Half a unit, placed after the closing quote so that it cannot change the song name, whatever
    // it is turned into.
    Bytes += 'x'; // odd trailing byte
    // D800 becomes U+FFFD, which is EF BF BD in UTF-8, and the letters on both sides survive. The
    // literal is split because b is a hex digit and would be read as part of the escape \xBD.
    EXPECT_EQ(Parse(Bytes).SongName, "a\xEF\xBF\xBD"
                                     "b");
}

TEST(InfoDat, CutKeepsEmptyAndUntrimmedPieces)
{
    const std::vector<std::string> Lines{" a ,b{c", "", "{,"};
    // The first line gives " a ", "b" and "c": the comma and the brace are dropped, the spaces are
    // kept. The other two lines hold no text besides such separators, and together they add three
    // empty pieces.
    EXPECT_EQ(CutInfoLines(Lines), (std::vector<std::string>{" a ", "b", "c", "", "", ""}));
}

} // namespace
