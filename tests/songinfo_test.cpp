/*
 * Checks how song values are read from description texts and how a new file name is composed from
 * such values. Parse turns raw bytes into lines and then into a TSongInfo, which is compared with
 * an expected one; the inputs range from plain JSON through odd quoting and line ends to UTF-16
 * bytes built by Utf16. CutInfoLines and ComposeNewFilename are called directly. The tests share
 * only constants, so their order does not matter.
 */
#include "songinfo.h"

#include "infotextutil.h"

#include <gtest/gtest.h>

namespace {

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

// Difficulties of both sets are joined in file order with duplicates kept, so Expert appears
// twice. Minify leaves no line breaks, so the second check rests on cutting at commas and opening
// braces alone.
TEST(InfoDat, PrettyAndMinifiedGiveTheSameValues)
{
    const TSongInfo Expected{"Title", "Artist", "Mapper", "Easy,Normal,Expert,Expert"};
    EXPECT_EQ(Parse(PrettyV2), Expected);
    EXPECT_EQ(Parse(Minify(PrettyV2)), Expected);
}

// Expected is filled by position: title, artist, mapper, joined difficulties. Name becomes part of
// the GoogleTest name, so it must be unique within the table.
struct TParseCase {
    const char *Name;
    std::string Text;
    TSongInfo Expected;
};

class ParseCases : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseCases, PicksTheFourValues)
{
    EXPECT_EQ(Parse(GetParam().Text), GetParam().Expected);
}

// The results fit one rule: a line is cut at commas and opening braces, a piece counts if it holds
// a key with both quotes, and the value stands between that piece's third and fourth quote. So an
// escaped quote ends the value with its backslash kept, three quotes before _songName make the key
// itself the value, and a value cut at a comma lacks its fourth quote and is empty. A difficulty
// adds a comma once the list is non-empty, even when it is empty itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCases,
    ::testing::Values(
        TParseCase{"Empty", "", {}},
        TParseCase{"MissingLevelAuthor", R"({"_songName":"T","_songAuthorName":"A"})", {"T", "A", "", ""}},
        TParseCase{"CommaCutsValue", R"({"_songName":"Dandelion Girls, Dandelion Boys","_songAuthorName":"Mili"})",
                   {"", "Mili", "", ""}},
        TParseCase{"BraceCutsValue", R"({"_songName":"a{b","_songAuthorName":"x"})", {"", "x", "", ""}},
        TParseCase{"ClosingBraceColonAndBracketStay", R"({"_songName":"a}b:c[d]"})", {"a}b:c[d]", "", "", ""}},
        TParseCase{"EscapedQuoteEndsValue", R"({"_songName":"say \"hi\" now"})", {"say \\", "", "", ""}},
        TParseCase{"UnicodeEscapeStaysRaw", R"({"_songName":"caf\u00e9"})", {"caf\\u00e9", "", "", ""}},
        TParseCase{"NonStringValueIsEmpty", R"({"_songName":42,"_songAuthorName":null,"_levelAuthorName":true})",
                   {"", "", "", ""}},
        TParseCase{"OtherKeyNamesIgnored", R"({"songName":"T","_SongName":"U","_songNameX":"V"})", {}},
        TParseCase{"LongerDifficultyKeyDoesNotCount",
                   R"({"_difficultyRank":"9","_difficultyLabel":"Hard+","_difficulty":"Hard"})", {"", "", "", "Hard"}},
        TParseCase{"EmptyDifficultyAfterOthersAddsComma", R"([{"_difficulty":"Easy"},{"_difficulty":""}])",
                   {"", "", "", "Easy,"}},
        TParseCase{"EmptyDifficultyFirstAddsNothing", R"([{"_difficulty":""},{"_difficulty":"Easy"}])",
                   {"", "", "", "Easy"}},
        TParseCase{"LastOccurrenceWinsEvenWhenEmpty", "\"_songName\": \"First\"\n\"_songName\": \"\"\n",
                   {"", "", "", ""}},
        // Keys are tried in a fixed order and the first one found decides; the line is not
        // tried for the later keys, so the author stays empty here.
        TParseCase{"FirstKeyInOrderDecides", "\"_songAuthorName\": \"A\" \"_songName\"", {"A", "", "", ""}},
        TParseCase{"KeyMayStandAnywhereInTheLine", "xx \"_songName\": \"T\"", {"T", "", "", ""}},
        TParseCase{"KeyRightAfterOtherQuotes", "\"\"\"_songName\": \"T\"", {"_songName", "", "", ""}},
        TParseCase{"CrLfLines", "{\r\n\"_songName\": \"T\"\r\n\"_songAuthorName\": \"A\"\r\n}", {"T", "A", "", ""}},
        TParseCase{"CrOnlyLines", "{\r\"_songName\": \"T\"\r\"_songAuthorName\": \"A\"\r}", {"T", "A", "", ""}},
        TParseCase{"Utf8BomDropped", "\xEF\xBB\xBF{\"_songName\":\"T\"}", {"T", "", "", ""}}),
    [](const ::testing::TestParamInfo<TParseCase> &Info) { return std::string(Info.param.Name); });

// Surrogates are written as they stand. The unit 00E9 becomes E9 00 in little-endian order and 00
// E9 in big-endian order.
std::string Utf16(std::u16string_view Text, bool BigEndian, bool Bom)
{
    std::string Out;
    auto Put = [&](char16_t u) {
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
    // The note sign lies above U+FFFF, so its surrogate pair D83C DFB5 must be joined into the
    // single sequence F0 9F 8E B5.
    const std::u16string Text = u"{\r\n\"_songName\": \"Caf\u00e9 \U0001F3B5\",\r\n\"_songAuthorName\": \"\u7b11\"\r\n}";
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
    std::string Bytes = Utf16(u"\"_songName\":\"a", false, true);
    // The length is given because the first byte is NUL, which would end a plain C string.
    Bytes += std::string("\x00\xD8", 2); // lone high surrogate
    Bytes += Utf16(u"b\"", false, false);
    Bytes += 'x'; // odd trailing byte
    // The literal is split because b is a hex digit and would be read as part of the escape before
    // it.
    EXPECT_EQ(Parse(Bytes).SongName, "a\xEF\xBF\xBD"
                                     "b");
}

TEST(InfoDat, CutKeepsEmptyAndUntrimmedPieces)
{
    const std::vector<std::string> Lines{" a ,b{c", "", "{,"};
    // The blanks around a stay, and the last two lines together yield three empty pieces.
    EXPECT_EQ(CutInfoLines(Lines), (std::vector<std::string>{" a ", "b", "c", "", "", ""}));
}

struct TNameCase {
    const char *Author, *Song, *Levels, *Caption, *Expected;
};

class NewFilenameCases : public ::testing::TestWithParam<TNameCase> {};

TEST_P(NewFilenameCases, ComposesAuthorSongLevelsAndExtension)
{
    const TNameCase &c = GetParam();
    EXPECT_EQ(ComposeNewFilename(c.Author, c.Song, c.Levels, c.Caption), c.Expected);
}

// Empty levels drop the parentheses, but an empty author or song keeps the dash. The extension
// runs from the last dot with its case kept, so a.b.c.ZIP gives .ZIP, while a caption whose only
// dot comes first, such as .zip, has none. Slashes and blanks pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, NewFilenameCases,
    ::testing::Values(TNameCase{"Artist", "Title", "Easy,Hard", "abc.zip", "Artist - Title (Easy,Hard).zip"},
                      TNameCase{"Artist", "Title", "", "abc.zip", "Artist - Title.zip"},
                      TNameCase{"Artist", "Title", "Easy", "abc", "Artist - Title (Easy)"},
                      TNameCase{"", "", "", "3f9a1c.zip", " - .zip"}, TNameCase{"", "T", "", "x.zip", " - T.zip"},
                      TNameCase{"A", "T", "", ".zip", "A - T"}, TNameCase{"A", "T", "", "a.b.c.ZIP", "A - T.ZIP"},
                      TNameCase{"A/B", " T ", "", "x.zip", "A/B -  T .zip"},
                      TNameCase{"A", "T", "", "trailing.", "A - T."}));

} // namespace
