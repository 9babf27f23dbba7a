// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_versioninfo.h"

#include "blockwriter.h"
#include "expected_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

std::vector<std::uint8_t> ImageBlock()
{
    const auto Block = GetImageVersionBlock();
    return {Block.begin(), Block.end()};
}

void PutWord(std::vector<std::uint8_t> &Block, long Offset, std::uint16_t Value)
{
    ASSERT_GE(Offset, 0);
    Block.at(static_cast<std::size_t>(Offset)) = static_cast<std::uint8_t>(Value);
    Block.at(static_cast<std::size_t>(Offset) + 1) = static_cast<std::uint8_t>(Value >> 8);
}

std::uint16_t GetWord(const std::vector<std::uint8_t> &Block, long Offset)
{
    return static_cast<std::uint16_t>(Block.at(Offset) | (Block.at(Offset + 1) << 8));
}

void ExpectNoTexts(const TAppDetails &D)
{
    EXPECT_EQ(D.ProductName, "");
    EXPECT_EQ(D.Comments, "");
    EXPECT_EQ(D.CompanyName, "");
    EXPECT_EQ(D.FileDescription, "");
    EXPECT_EQ(D.LegalCopyright, "");
    EXPECT_EQ(D.LegalTrademarks, "");
    EXPECT_EQ(D.ProductVersion, "");
    EXPECT_EQ(D.TargetCPU, "x86_64");
    EXPECT_EQ(D.TargetBits, 64);
}

const char ExpectedComments[] = "Filerenamer for downloaded Beatsaber Song for the Quest version of Beatsaber";

} // namespace

TEST(AppDetails, RunningImageGivesTheBuildSettings)
{
    const TAppDetails D = GetAppDetails();
    EXPECT_EQ(D.Major, ExpectedVersion[0]);
    EXPECT_EQ(D.Minor, ExpectedVersion[1]);
    EXPECT_EQ(D.Revision, ExpectedVersion[2]);
    EXPECT_EQ(D.Build, ExpectedVersion[3]);
    EXPECT_EQ(D.TargetCPU, "x86_64");
    EXPECT_EQ(D.TargetBits, 64);
    EXPECT_EQ(D.ProductName, "Tendrixer");
    EXPECT_EQ(D.Comments, ExpectedComments);
    EXPECT_EQ(D.FileDescription, ExpectedComments);
    EXPECT_EQ(D.CompanyName, ExpectedCompanyName);
    EXPECT_EQ(D.LegalCopyright, ExpectedLegalCopyright);
    EXPECT_EQ(D.LegalTrademarks, ExpectedLegalTrademarks);
    // The fixed part says 0.0.0.0, but the text is what counts.
    EXPECT_EQ(D.ProductVersion, "");
}

TEST(AppDetails, ReleaseIsVersionZeroNineZeroFive)
{
    const TAppDetails D = GetAppDetails();
    EXPECT_EQ((std::vector<int>{D.Major, D.Minor, D.Revision, D.Build}), (std::vector<int>{0, 9, 0, 5}));
    EXPECT_FALSE(std::string(ExpectedLegalCopyright).empty());
}

TEST(AppDetails, ImageBlockIsTheBuildLayout)
{
    EXPECT_EQ(ImageBlock(), EncodeBlock(BuildBlockLayout()));
}

TEST(AppDetails, NonAsciiTextsSurviveTheRoundTrip)
{
    TBlockLayout L = BuildBlockLayout();
    L.Tables[0].Strings[1].Value = ToUtf16("B\xC3\xA9la \xE2\x84\xA2 \xF0\x9F\x8E\xB5"); // é ™ and a non-BMP note
    EXPECT_EQ(ParseAppDetails(EncodeBlock(L)).CompanyName, "B\xC3\xA9la \xE2\x84\xA2 \xF0\x9F\x8E\xB5");
}

// ---------------------------------------------------------------------------
// Damaged copies of the build's block: the texts go, nothing is thrown.

struct TDamage {
    const char *Name;
    std::function<void(std::vector<std::uint8_t> &)> Apply;
    bool FixedPartStillRead;
};

class DamagedBlock : public ::testing::TestWithParam<TDamage> {};

TEST_P(DamagedBlock, GivesSevenEmptyTexts)
{
    auto Block = ImageBlock();
    GetParam().Apply(Block);
    TAppDetails D;
    ASSERT_NO_THROW(D = ParseAppDetails(Block));
    ExpectNoTexts(D);
    if (GetParam().FixedPartStillRead) {
        EXPECT_EQ(D.Minor, ExpectedVersion[1]);
        EXPECT_EQ(D.Build, ExpectedVersion[3]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AppDetails, DamagedBlock,
    ::testing::Values(
        TDamage{"Empty", [](auto &B) { B.clear(); }, false},
        TDamage{"ShorterThanAHeader", [](auto &B) { B.resize(5); }, false},
        TDamage{"TruncatedInTheStrings", [](auto &B) { B.resize(B.size() / 2); }, false},
        TDamage{"TruncatedByOneByte", [](auto &B) { B.pop_back(); }, false},
        TDamage{"RootLongerThanTheData", [](auto &B) { PutWord(B, 0, static_cast<std::uint16_t>(B.size() + 4)); },
                false},
        TDamage{"RootKeyWrong", [](auto &B) { B.at(6) = 'W'; }, false},
        TDamage{"StringFileInfoLongerThanTheRoot",
                [](auto &B) { PutWord(B, FindNodeWithKey(B, u"StringFileInfo"), 0xFFF0); }, true},
        TDamage{"TableLengthBelowAHeader", [](auto &B) { PutWord(B, FindNodeWithKey(B, u"040904E4"), 4); }, true},
        TDamage{"TableLongerThanItsParent",
                [](auto &B) {
                    const long T = FindNodeWithKey(B, u"040904E4");
                    PutWord(B, T, static_cast<std::uint16_t>(GetWord(B, T) + 8));
                },
                true},
        TDamage{"StringValueLongerThanItsNode",
                [](auto &B) { PutWord(B, FindNodeWithKey(B, u"ProductName") + 2, 200); }, true},
        TDamage{"StringLengthCutsItsKey", [](auto &B) { PutWord(B, FindNodeWithKey(B, u"ProductName"), 10); }, true},
        TDamage{"VarFileInfoLongerThanTheRoot", [](auto &B) { PutWord(B, FindNodeWithKey(B, u"VarFileInfo"), 0x4000); },
                true}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(AppDetails, TextsOfADamagedBlockMakeTheFallbackTitle)
{
    auto Block = ImageBlock();
    PutWord(Block, FindNodeWithKey(Block, u"040904E4"), 4);
    EXPECT_EQ(ComposeWindowAppCaption(ParseAppDetails(Block), 2025, 2020, "", true, true),
              "No Productname v0.9.0 build 5 - \xC2\xA9"
              "2020-2025");
}

// ---------------------------------------------------------------------------
// Choice of the string table through the translation list.

namespace {

TBlockLayout TwoTables(std::u16string FirstName, std::u16string SecondName)
{
    TBlockLayout L = BuildBlockLayout();
    L.Tables = {{std::move(FirstName), {{u"ProductName", u"First"}, {u"Comments", u"one"}}},
                {std::move(SecondName), {{u"ProductName", u"Second"}, {u"LegalCopyright", u"two"}}}};
    return L;
}

} // namespace

struct TTableChoice {
    const char *Name;
    TBlockLayout Layout;
    const char *ProductName;
};

class TableChoice : public ::testing::TestWithParam<TTableChoice> {};

TEST_P(TableChoice, PicksTheTable)
{
    EXPECT_EQ(ParseAppDetails(EncodeBlock(GetParam().Layout)).ProductName, GetParam().ProductName);
}

namespace {

TBlockLayout WithTranslations(TBlockLayout L, std::vector<std::pair<std::uint16_t, std::uint16_t>> T)
{
    L.Translations = std::move(T);
    return L;
}

TBlockLayout WithoutVarFileInfo(TBlockLayout L)
{
    L.HasVarFileInfo = false;
    return L;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    AppDetails, TableChoice,
    ::testing::Values(
        TTableChoice{"TranslationNamesSecond", TwoTables(u"040704B0", u"040904E4"), "Second"},
        TTableChoice{"NameDiffersInCase", TwoTables(u"040704B0", u"040904e4"), "Second"},
        TTableChoice{"OnlyFirstTranslationCounts",
                     WithTranslations(TwoTables(u"040904E4", u"040704B0"), {{0x0407, 0x04B0}, {0x0409, 0x04E4}}),
                     "Second"},
        TTableChoice{"TranslationNamesNoTable", TwoTables(u"040704B0", u"041104B0"), "First"},
        TTableChoice{"EmptyTranslationList", WithTranslations(TwoTables(u"040704B0", u"040904E4"), {}), "First"},
        TTableChoice{"NoVarFileInfo", WithoutVarFileInfo(TwoTables(u"040704B0", u"040904E4")), "First"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(AppDetails, KeysMissingFromTheTableAreEmptyAlone)
{
    const TAppDetails D = ParseAppDetails(EncodeBlock(TwoTables(u"040704B0", u"040904E4")));
    EXPECT_EQ(D.ProductName, "Second");
    EXPECT_EQ(D.LegalCopyright, "two");
    EXPECT_EQ(D.Comments, ""); // only in the table not chosen
    EXPECT_EQ(D.CompanyName, "");
    EXPECT_EQ(D.Build, ExpectedVersion[3]);
}

TEST(AppDetails, NoStringFileInfoGivesEmptyTexts)
{
    TBlockLayout L = BuildBlockLayout();
    L.Tables.clear();
    ExpectNoTexts(ParseAppDetails(EncodeBlock(L)));
}

TEST(AppDetails, BlockWithoutTranslationStillReadsItsTable)
{
    auto Block = ImageBlock();
    const long VarFileInfo = FindNodeWithKey(Block, u"VarFileInfo");
    ASSERT_GT(VarFileInfo, 0);
    Block.resize(static_cast<std::size_t>(VarFileInfo));
    PutWord(Block, 0, static_cast<std::uint16_t>(Block.size()));
    EXPECT_EQ(ParseAppDetails(Block).ProductName, "Tendrixer");
}

// ---------------------------------------------------------------------------

struct TFolderCase {
    const char *ExecutablePath;
    const char *Folder;
};

class ApplicationFolder : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(ApplicationFolder, KeepsEverythingUpToTheLastSlash)
{
    EXPECT_EQ(ApplicationFolderOf(GetParam().ExecutablePath), GetParam().Folder);
}

INSTANTIATE_TEST_SUITE_P(AppDetails, ApplicationFolder,
                         ::testing::Values(TFolderCase{"/Tendrixer", "/"},
                                           TFolderCase{"/usr/local/bin/Tendrixer", "/usr/local/bin/"},
                                           TFolderCase{"/opt/my apps/Tendrixer", "/opt/my apps/"},
                                           TFolderCase{"Tendrixer", ""}, TFolderCase{"", ""}));

TEST(AppDetails, ApplicationPathIsTheTestProgramsFolder)
{
    const std::string Expected = std::filesystem::canonical(VERSIONINFO_TESTS_DIR).string() + "/";
    EXPECT_EQ(GetApplicationPath(), Expected);
}
