// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The words the user reads for what the core reports as codes, in English as written.
#include "texts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace {

std::string Of(const QString &Text)
{
    return Text.toStdString();
}

// ---------------------------------------------------------------- the rename report

std::string Tail()
{
    return "\n\nWould you like to clear the selected files from the list?\n(eg. remove the checked files from the lists)";
}

std::vector<TRenameFailure> NumberedFailures(int Count)
{
    std::vector<TRenameFailure> Failures;
    for (int i = 1; i <= Count; ++i)
        Failures.push_back({QString("f%1.zip").arg(i), RenameProblemText({false, TRenameProblem::NotThere})});
    return Failures;
}

std::string NumberedLines(int Count)
{
    std::string Lines;
    for (int i = 1; i <= Count; ++i)
        Lines += "\nf" + std::to_string(i) + ".zip was not renamed: the file is no longer there";
    return Lines;
}

struct TReportCase {
    const char *Name;
    int RenamedCount;
    std::vector<TRenameFailure> Failures;
    std::string Expected;
};
void PrintTo(const TReportCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ReportCases : public ::testing::TestWithParam<TReportCase> {};

TEST_P(ReportCases, TextIsExact)
{
    EXPECT_EQ(Of(RenameReportText(GetParam().RenamedCount, GetParam().Failures)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportCases,
    ::testing::Values(
        TReportCase{"OneStaysPlural",
                    1,
                    {},
                    "1 Files have been renamed.\n\nWould you like to clear the selected files from the list?\n"
                    "(eg. remove the checked files from the lists)"},
        TReportCase{"NoDigitGrouping", 1234, {}, "1234 Files have been renamed." + Tail()},
        TReportCase{"OneFailure",
                    2,
                    {{"b.zip", RenameProblemText({false, TRenameProblem::Exists})}},
                    "2 Files have been renamed.\nb.zip was not renamed: a file with that name already exists" + Tail()},
        TReportCase{"AllFailedAsksNothing",
                    0,
                    {{"a.zip", RenameProblemText({false, TRenameProblem::NotAllowed})},
                     {"b.zip", RenameProblemText({false, TRenameProblem::TooLong})}},
                    "0 Files have been renamed.\na.zip was not renamed: the new name is not allowed"
                    "\nb.zip was not renamed: the new name is too long"},
        TReportCase{"TenListedInFull", 3, NumberedFailures(10),
                    "3 Files have been renamed." + NumberedLines(10) + Tail()},
        TReportCase{"ElevenSummedUp", 0, NumberedFailures(11),
                    "0 Files have been renamed." + NumberedLines(10) + "\nand 1 more"},
        TReportCase{"ManySummedUp", 5, NumberedFailures(42),
                    "5 Files have been renamed." + NumberedLines(10) + "\nand 32 more" + Tail()},
        // A name that looks like a placeholder is written as it is.
        TReportCase{"PercentInAName",
                    1,
                    {{"%1 %2.zip", "why"}},
                    "1 Files have been renamed.\n%1 %2.zip was not renamed: why" + Tail()}),
    [](const ::testing::TestParamInfo<TReportCase> &Info) { return std::string(Info.param.Name); });

TEST(RenameProblems, EachHasItsWords)
{
    const std::pair<TRenameOutcome, std::string> Cases[] = {
        {{false, TRenameProblem::NotThere}, "the file is no longer there"},
        {{false, TRenameProblem::Exists}, "a file with that name already exists"},
        {{false, TRenameProblem::TooLong}, "the new name is too long"},
        {{false, TRenameProblem::NotWritable}, "the folder is not writable"},
        {{false, TRenameProblem::NotAllowed}, "the new name is not allowed"},
        {{false, TRenameProblem::RenamedByEarlierRow}, "an earlier row has already renamed this file"},
        {{false, TRenameProblem::NoSafeRename}, "the file system here cannot rename without risk of replacing a file"},
        {{false, TRenameProblem::NotAllowedHere}, "the new name is not allowed here"},
        {{false, TRenameProblem::System, EIO}, std::strerror(EIO)},
        {{false, TRenameProblem::NotWritable, 0, TRenameLeftover::AlsoNewName},
         "the folder is not writable; it now also carries the new name"},
        {{false, TRenameProblem::NotAllowedHere, 0, TRenameLeftover::EmptyNewFile},
         "the new name is not allowed here; an empty file of the new name is left"},
    };
    for (const auto &[Outcome, Words] : Cases)
        EXPECT_EQ(Of(RenameProblemText(Outcome)), Words);
}

TEST(RenameProblems, NothingCheckedIsTold)
{
    EXPECT_EQ(
        Of(NothingCheckedText()),
        "You have not checked any files you would like to rename.\n\nPlease check at least one file and try again.");
}

// ---------------------------------------------------------------- a drop's messages

TEST(PassedOver, ReportListsTenAndCountsTheRest)
{
    std::vector<TPassedOver> Many{{"/m/locked", EACCES}, {"/m/gone", ENOENT}, {"/m/asked.zip", ENOENT, true}};
    for (int i = 0; i < 10; ++i)
        Many.push_back({"/m/x" + std::to_string(i), EIO});
    const std::string Text = Of(PassedOverText(Many));
    EXPECT_EQ(Text.rfind("Some of what was dropped could not be looked through; the song archives in it were not "
                         "read:\n/m/locked: no permission to read it\n",
                         0),
              0u)
        << Text;
    EXPECT_NE(Text.find("\n/m/gone: it vanished or changed while it was being looked through\n"), std::string::npos)
        << Text;
    EXPECT_NE(Text.find("\n/m/asked.zip: no such file or folder\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("/m/x6: " + std::string(std::strerror(EIO))), std::string::npos) << Text;
    EXPECT_EQ(Text.find("/m/x7"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\nand 3 more"), std::string::npos) << Text;
}

TEST(DropStopped, SaysWhereAndWhy)
{
    const std::pair<TDropError, std::string> Cases[] = {
        {TDropError(TDropError::TempFolderIsDanglingLink, "/tmp/x/", EEXIST, "/gone"),
         "The temporary folder /tmp/x/ is a symbolic link to /gone, which is not an existing folder"},
        {TDropError(TDropError::TempFolderNotCreated, "/tmp/x/", EACCES),
         "The temporary folder /tmp/x/ could not be created: " + std::string(std::strerror(EACCES))},
        {TDropError(TDropError::CopyNotRead, "/tmp/t-1/info.dat", EIO),
         "The extracted copy /tmp/t-1/info.dat could not be read: " + std::string(std::strerror(EIO))},
        {TDropError::Unforeseen("std::bad_alloc"), "std::bad_alloc"},
    };
    for (const auto &[Error, Why] : Cases)
        EXPECT_EQ(Of(DropStoppedText("/songs/a.zip", Error)),
                  "Reading the dropped files stopped at \"/songs/a.zip\".\n\n" + Why);
}

// The terminal's paths were typed, not dropped: its words must not send a user looking for a window.
TEST(GivenPaths, TheTerminalSpeaksOfGivenPaths)
{
    const std::string PassedOver = Of(PassedOverText({{"/no/such/path", ENOENT, true}}, TPathsCame::Given));
    EXPECT_EQ(PassedOver, "Some of the paths given could not be looked through; the song archives in them were not "
                          "read:\n/no/such/path: no such file or folder");
    const std::string Stopped =
        Of(DropStoppedText("/songs/a.zip", TDropError::Unforeseen("std::bad_alloc"), TPathsCame::Given));
    EXPECT_EQ(Stopped, "Reading the given paths stopped at \"/songs/a.zip\".\n\nstd::bad_alloc");
}

// ---------------------------------------------------------------- counts in English

// A text with a count says "1 song" and "2 songs" in English as written, with no translation
// loaded; the application is what has it so.
TEST(EnglishPlurals, TheCountPicksTheForm)
{
    int Argc = 1;
    char Name[] = "texts_tests";
    char *Argv[] = {Name, nullptr};
    const QCoreApplication App(Argc, Argv);
    const std::pair<std::vector<TInstallNote>, std::string> Reports[] = {
        {{}, "Installed 1 song into /f."},
        {{{"b.zip", "not installed: cancelled"}}, "Installed 1 song into /f.\n\nb.zip: not installed: cancelled"},
    };
    for (const auto &[Notes, Text] : Reports)
        EXPECT_EQ(Of(InstallReportText("/f", 1, 0, Notes)), Text);
    EXPECT_EQ(Of(InstallReportText("/f", 0, 2,
                                   {{"a.zip", "Already installed as A"}, {"c.zip", "Already installed as C"}})),
              "Installed 0 songs into /f.\nAlready there: 2 songs.\n\na.zip: Already installed as A\nc.zip: Already "
              "installed as C");
    EXPECT_EQ(Of(InstallReportText("/f", 12, 1, {{"a.zip", "Already installed as A"}})),
              "Installed 12 songs into /f.\nAlready there: 1 song.\n\na.zip: Already installed as A");
    EXPECT_EQ(Of(InstallUndoReportText(1, {}, 0)), "Moved 1 song folder of the last install to the trash.");
    EXPECT_EQ(Of(InstallUndoReportText(0, {{"A", "it is no longer there"}}, 1)),
              "Moved 0 song folders of the last install to the trash.\n\nA: it is no longer there\n\nCancelled: "
              "Undo Install can still move 1 more song folder to the trash.");
    // A text without a count, or with "(s)" in a name put into it, is left as it is.
    EXPECT_EQ(Of(InstallReportText("/song(s)", 2, 0, {})), "Installed 2 songs into /song(s).");
}

} // namespace
