// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vdf.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A tree in one line: key=value; and key{...}; in order; "broken" for no tree.
std::string Shape(const TVdfNode &Block)
{
    // The root's own key is not printed, so an empty but valid text gives "" while a text that
    // fails to parse gives "broken"; the Empty case relies on that difference.
    std::string Out;
    // Recursion keeps the nesting visible: a block "l" holding "0" with path=/a prints as
    // l{0{path=/a;}}, and a block with no children as l{}.
    for (const TVdfNode &Child : Block.Children)
        Out += Child.IsBlock ? Child.Key + "{" + Shape(Child) + "}" : Child.Key + "=" + Child.Value + ";";
    return Out;
}

std::string Shape(const std::optional<TVdfNode> &Root)
{
    return Root ? Shape(*Root) : "broken";
}

// One row of the table: the input text and the one-line shape its tree must have.
struct TVdfCase {
    const char *Name;
    const char *Text;
    const char *Shape;
};

class VdfText : public ::testing::TestWithParam<TVdfCase> {};

TEST_P(VdfText, ReadsAsValveWritesIt)
{
    // The input is added to the failure message because the shape alone does not show which
    // quoting or spacing led to it.
    EXPECT_EQ(Shape(ParseVdf(GetParam().Text)), GetParam().Shape) << GetParam().Text;
}

// In Escapes the raw string keeps its backslashes for the parser: \\, \", \n and \t are decoded,
// while the unknown \x keeps its backslash. A [condition] is dropped after a value and also
// between a key and its block.
INSTANTIATE_TEST_SUITE_P(
    Cases, VdfText,
    ::testing::Values(
        TVdfCase{"Empty", "", ""}, TVdfCase{"Pairs", "\"a\" \"1\"\n\"b\"\t\"two words\"", "a=1;b=two words;"},
        TVdfCase{"Escapes", R"("k" "a\\b\"c\nd\te\x")", "k=a\\b\"c\nd\te\\x;"},
        TVdfCase{"EscapedQuoteDoesNotEndValue", R"("k" "\"" "n" "v")", "k=\";n=v;"},
        TVdfCase{"Comments", "// head\n\"a\" \"1\" // tail \"b\" \"2\"\r\n\"c\" \"3\"//end", "a=1;c=3;"},
        TVdfCase{"SlashesInsideQuotes", "\"path\" \"//srv/share\"", "path=//srv/share;"},
        TVdfCase{"Nesting", "\"l\" { \"0\" { \"path\" \"/a\" \"apps\" { \"620980\" \"1\" } } \"1\" {} }",
                 "l{0{path=/a;apps{620980=1;}}1{}}"},
        TVdfCase{"BareTokens", "libraryfolders{0{path /mnt/games}}", "libraryfolders{0{path=/mnt/games;}}"},
        TVdfCase{"Conditions", "\"k\" \"v\" [$WIN32]\n\"b\" [$LINUX] { }", "k=v;b{}"},
        TVdfCase{"EmptyValue", "\"k\" \"\"", "k=;"}, TVdfCase{"UnterminatedQuote", "\"a\" { \"path\" \"/mnt", "broken"},
        TVdfCase{"UnterminatedBlock", "\"a\" { \"b\" \"1\"", "broken"},
        TVdfCase{"CloseTooMany", "\"a\" \"1\" }", "broken"}, TVdfCase{"KeyWithoutValue", "\"a\" { \"b\" }", "broken"},
        TVdfCase{"KeyAtEnd", "\"a\"", "broken"}, TVdfCase{"BlockAsKey", "{ \"a\" \"1\" }", "broken"},
        TVdfCase{"ConditionUnclosed", "\"a\" \"1\" [$WIN", "broken"}),
    [](const ::testing::TestParamInfo<TVdfCase> &Info) { return std::string(Info.param.Name); });

// The blocks are never closed, so no tree is right at any depth; the depth itself checks that
// parsing returns instead of running out of stack.
TEST(VdfNesting, HostileDepthIsBrokenNotACrash)
{
    std::string Deep;
    for (int i = 0; i < 100000; ++i)
        Deep += "\"k\" { ";
    EXPECT_FALSE(ParseVdf(Deep));
}

TEST(VdfFind, MatchesKeysInAnyCaseFirstOneWins)
{
    const std::optional<TVdfNode> Root = ParseVdf("\"AppState\" { \"InstallDir\" \"A\" \"installdir\" \"B\" }");
    ASSERT_TRUE(Root);
    const TVdfNode *State = Root->Find("appstate");
    // ASSERT ends the test here, before a null State is dereferenced below.
    ASSERT_NE(State, nullptr);
    ASSERT_NE(State->Find("installdir"), nullptr);
    EXPECT_EQ(State->Find("installdir")->Value, "A");
    EXPECT_EQ(State->Find("name"), nullptr);
}

TEST(VdfFile, MissingUnreadableOrFolderIsNoTree)
{
    TTestDir Dir;
    WriteWholeFile(Dir.File("good.vdf"), "\"a\" \"1\"");
    // If this failed, the folder would merely be missing and its check below would pass for the
    // wrong reason.
    ASSERT_EQ(::mkdir(Dir.File("folder.vdf").c_str(), 0755), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test.
    ASSERT_EQ(::mkfifo(Dir.File("fifo.vdf").c_str(), 0644), 0);
    EXPECT_EQ(Shape(ReadVdfFile(Dir.File("good.vdf"))), "a=1;");
    EXPECT_FALSE(ReadVdfFile(Dir.File("missing.vdf")));
    EXPECT_FALSE(ReadVdfFile(Dir.File("folder.vdf")));
    EXPECT_FALSE(ReadVdfFile(Dir.File("fifo.vdf"))); // and does not wait for a writer
}

} // namespace
