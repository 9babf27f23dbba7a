// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_versioninfo.h"

#include "expected_settings.h"

#include <gtest/gtest.h>

namespace {

#define COPYRIGHT_SIGN "\xC2\xA9"

TAppDetails Details(std::string ProductName = "Tendrixer", std::string LegalCopyright = "Jane Doe")
{
    TAppDetails D;
    D.Major = 0;
    D.Minor = 9;
    D.Revision = 0;
    D.Build = 5;
    D.ProductName = std::move(ProductName);
    D.LegalCopyright = std::move(LegalCopyright);
    return D;
}

struct TCaptionCase {
    const char *Name;
    TAppDetails AppDetails;
    std::int32_t CurrentYear;
    std::int32_t StartYear;
    const char *WindowCaption;
    bool ShowCopyrightYears;
    bool ShowBuild;
    const char *Expected;
};

class Caption : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(Caption, IsComposedPieceByPiece)
{
    const auto &C = GetParam();
    EXPECT_EQ(ComposeWindowAppCaption(C.AppDetails, C.CurrentYear, C.StartYear, C.WindowCaption, C.ShowCopyrightYears,
                                      C.ShowBuild),
              C.Expected);
}

TAppDetails LongNumbers()
{
    TAppDetails D = Details();
    D.Major = 10;
    D.Minor = 0;
    D.Revision = 65535;
    D.Build = 1200;
    return D;
}

INSTANTIATE_TEST_SUITE_P(
    Caption, Caption,
    ::testing::Values(TCaptionCase{"LaterYearGivesSpan", Details(), 2025, 2020, "", true, true,
                                   "Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2020-2025 Jane Doe"},
                      TCaptionCase{"StartYearIsThisYear", Details(), 2020, 2020, "", true, true,
                                   "Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2020 Jane Doe"},
                      TCaptionCase{"StartYearInTheFutureStillSpans", Details(), 2024, 2026, "", true, true,
                                   "Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2026-2024 Jane Doe"},
                      TCaptionCase{"NoCopyrightYears", Details(), 2025, 2020, "", false, true,
                                   "Tendrixer v0.9.0 build 5"},
                      TCaptionCase{"NoBuild", Details(), 2025, 2020, "", true, false,
                                   "Tendrixer v0.9.0 - " COPYRIGHT_SIGN "2020-2025 Jane Doe"},
                      TCaptionCase{"NoBuildNoYears", Details(), 2025, 2020, "", false, false, "Tendrixer v0.9.0"},
                      TCaptionCase{"SubtitleBeforeYears", Details(), 2025, 2020, "Batch", true, true,
                                   "Tendrixer v0.9.0 build 5 - Batch - " COPYRIGHT_SIGN "2020-2025 Jane Doe"},
                      TCaptionCase{"SubtitleWithoutYears", Details(), 2025, 2020, "Batch", false, true,
                                   "Tendrixer v0.9.0 build 5 - Batch"},
                      TCaptionCase{"NoProductName", Details(""), 2025, 2020, "", true, true,
                                   "No Productname v0.9.0 build 5 - " COPYRIGHT_SIGN "2020-2025 Jane Doe"},
                      TCaptionCase{"NoCopyrightHolderEndsAtTheYear", Details("Tendrixer", ""), 2025, 2020, "", true,
                                   true, "Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2020-2025"},
                      TCaptionCase{"NothingKnown", Details("", ""), 2020, 2020, "", true, true,
                                   "No Productname v0.9.0 build 5 - " COPYRIGHT_SIGN "2020"},
                      TCaptionCase{"NumbersWithoutPadding", LongNumbers(), 2025, 2020, "", false, true,
                                   "Tendrixer v10.0.65535 build 1200"},
                      TCaptionCase{"UnicodeSubtitleAndHolder", Details("Tendrixer", "J\xC3\xBCrgen"), 2031, 2020,
                                   "\xE2\x99\xAA", true, true,
                                   "Tendrixer v0.9.0 build 5 - \xE2\x99\xAA - " COPYRIGHT_SIGN "2020-2031 J\xC3\xBC"
                                   "rgen"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// GetWindowAppCaption reads the running image and a clock the test pins.
class CaptionFromImage : public ::testing::Test {
protected:
    static inline std::int32_t PinnedYear = 0;
    static std::int32_t Pinned() { return PinnedYear; }
    void SetUp() override { Previous = ZelVersionInfoTesting::SetCurrentYearSource(Pinned); }
    void TearDown() override { ZelVersionInfoTesting::SetCurrentYearSource(Previous); }
    ZelVersionInfoTesting::TCurrentYearSource Previous = nullptr;
};

TEST_F(CaptionFromImage, FirstYearOfCopyright)
{
    PinnedYear = 2020;
    EXPECT_EQ(GetWindowAppCaption(2020, "", true, true),
              std::string("Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2020 ") + ExpectedLegalCopyright);
}

TEST_F(CaptionFromImage, LaterYear)
{
    PinnedYear = 2031;
    EXPECT_EQ(GetWindowAppCaption(2020, "", true, true),
              std::string("Tendrixer v0.9.0 build 5 - " COPYRIGHT_SIGN "2020-2031 ") + ExpectedLegalCopyright);
}

TEST_F(CaptionFromImage, WithoutYearsAndBuild)
{
    PinnedYear = 2031;
    EXPECT_EQ(GetWindowAppCaption(2020, "Edit", false, false), "Tendrixer v0.9.0 - Edit");
}

TEST(CaptionClock, RealClockGivesAFourDigitYear)
{
    const std::string Caption = GetWindowAppCaption(1999, "", true, false);
    const std::string Prefix = "Tendrixer v0.9.0 - " COPYRIGHT_SIGN "1999-";
    ASSERT_EQ(Caption.substr(0, Prefix.size()), Prefix);
    const std::string Year = Caption.substr(Prefix.size(), 4);
    EXPECT_GE(std::stoi(Year), 2024);
    EXPECT_EQ(Caption.substr(Prefix.size() + 4), std::string(" ") + ExpectedLegalCopyright);
}

} // namespace
