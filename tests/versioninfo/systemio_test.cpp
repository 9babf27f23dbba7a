// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_versioninfo.h"

#include "faketools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Running programs

using RunCommandTest = FakeSystemTest;

// Checks the layer below the operating-system queries: running a program, reading a text file and
// rounding the memory size. The program tests run scripts made by FakeSystemTest and look at the
// captured output, the success flag and what a run leaves behind, while the file tests read from a
// scratch folder or from /proc. Failures come in two forms: a program that cannot run or ends
// badly gives an unsuccessful result that keeps its output, whereas a file that cannot be read
// gives an exception.
TEST_F(RunCommandTest, CapturesStandardOutputOnly)
{
    Program("tool", "line one\nline two\n");
    const TCommandRun Run = RunCommand("tool", {});
    EXPECT_TRUE(Run.Succeeded);
    EXPECT_EQ(Run.Output, "line one\nline two\n"); // the fake's stderr noise is not in it
}

TEST_F(RunCommandTest, OutputLargerThanAPipeIsWhole)
{
    // 5000 lines of 40 digits and a line break make 205000 bytes, more than the usual 64 KiB of a
    // Linux pipe. The output therefore has to be read while the program runs: waiting for its end
    // first would leave both sides blocked.
    ProgramScript("chatty", "i=0\nwhile [ $i -lt 5000 ]; do printf '%s\\n' "
                            "'0123456789012345678901234567890123456789'; i=$((i+1)); done");
    const TCommandRun Run = RunCommand("chatty", {});
    EXPECT_TRUE(Run.Succeeded);
    EXPECT_EQ(Run.Output.size(), 5000u * 41u);
}

TEST_F(RunCommandTest, ArgumentsArriveVerbatimWithoutAShell)
{
    // This file appears only if a shell interprets one of the arguments, so its absence is checked
    // at the end.
    const std::string Marker = Root() + "/pwned";
    // The angle brackets make the borders of the arguments visible, so an empty one shows as <>
    // and "two words" stays one item.
    ProgramScript("echoargs", "for a in \"$@\"; do printf '<%s>' \"$a\"; done");
    const std::vector<std::string> Arguments =
        {"two words", "a;touch " + Marker, "$(touch " + Marker + ")", "'quoted'", "", "*"};
    const TCommandRun Run = RunCommand("echoargs", Arguments);
    std::string Expected;
    for (const auto &A : Arguments)
        Expected += "<" + A + ">";
    EXPECT_EQ(Run.Output, Expected);
    EXPECT_FALSE(fs::exists(Marker));
}

struct TRunFailure {
    const char *Name;
    const char *Script; // nullptr: no such program
    bool Executable;
    const char *Output;
};

class RunCommandFailure : public FakeSystemTest, public ::testing::WithParamInterface<TRunFailure> {};

TEST_P(RunCommandFailure, IsAFailedRun)
{
    const auto &P = GetParam();
    if (P.Script) {
        ProgramScript("tool", P.Script);
        // ProgramScript makes the file executable, so the permission has to be taken away
        // afterwards.
        if (!P.Executable)
            chmod(ProgramPath("tool").c_str(), 0644);
    }
    const TCommandRun Run = RunCommand("tool", {"x"});
    EXPECT_FALSE(Run.Succeeded);
    EXPECT_EQ(Run.Output, P.Output);
}

INSTANTIATE_TEST_SUITE_P(
    RunCommand, RunCommandFailure,
    ::testing::Values(TRunFailure{"Missing", nullptr, true, ""},
                      TRunFailure{"NotExecutable", "printf 'never'", false, ""},
                      // What a failing program printed is kept: callers that ignore the status use it.
                      TRunFailure{"NonZeroExit", "printf 'partial'; exit 3", true, "partial"},
                      TRunFailure{"KilledBySignal", "printf 'dying'; kill -9 $$", true, "dying"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(RunCommandTest, ProgramReadingInputDoesNotWait)
{
    // Nobody supplies a line, so "got:" with nothing after it means that the program met the end
    // of its input at once instead of waiting for a terminal.
    ProgramScript("reader", "read line; printf 'got:%s' \"$line\"");
    EXPECT_EQ(RunCommand("reader", {}).Output, "got:");
}

namespace {

std::size_t OpenDescriptors()
{
    std::size_t Count = 0;
    // The iterator holds a descriptor of its own while it counts. It is included in every count
    // and so cancels out when two counts are compared.
    for ([[maybe_unused]] const auto &Entry : fs::directory_iterator("/proc/self/fd"))
        ++Count;
    return Count;
}

} // namespace

TEST_F(RunCommandTest, LeavesNoChildrenAndNoDescriptors)
{
    Program("good", "ok\n");
    Program("bad", "no\n", 1);
    RunCommand("good", {}); // let any lazily opened descriptors settle first
    const std::size_t Before = OpenDescriptors();
    // The three runs cover success, a failing exit and a program that cannot be started. Repeating
    // them turns even one lost descriptor per round into a clear difference.
    for (int I = 0; I < 20; ++I) {
        RunCommand("good", {});
        RunCommand("bad", {});
        RunCommand("missing", {});
    }
    EXPECT_EQ(OpenDescriptors(), Before);
    errno = 0;
    // -1 with ECHILD means that no child is left, not even a finished one that nobody has waited
    // for. A child still running would give 0.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// ---------------------------------------------------------------------------
// Reading system files

struct TJoinCase {
    const char *Name;
    std::string Raw;
    std::string Joined;
};

class ReadJoined : public ::testing::TestWithParam<TJoinCase> {};

TEST_P(ReadJoined, SplitsAtAnyLineBreakAndEndsEveryLine)
{
    TTestDir Dir;
    const std::string Path = Dir.Path() + "/text";
    WriteFile(Path, GetParam().Raw);
    EXPECT_EQ(ReadTextFileJoined(Path), GetParam().Joined);
}

// A carriage return directly followed by a line feed is one break, and otherwise each of them
// counts alone. So "a\r\r\n" has two breaks and gives "a\n\n", and "a\n\rb" gets an empty line in
// the middle. Text without a final break gains one, but an empty file stays empty. The explicit
// lengths in the last case keep std::string from stopping at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    SystemFile, ReadJoined,
    ::testing::Values(TJoinCase{"Empty", "", ""}, TJoinCase{"NoFinalBreak", "a", "a\n"},
                      TJoinCase{"Lf", "a\nb\n", "a\nb\n"}, TJoinCase{"CrLf", "a\r\nb\r\n", "a\nb\n"},
                      TJoinCase{"Cr", "a\rb\rc", "a\nb\nc\n"}, TJoinCase{"EmptyLineKept", "a\n\nb", "a\n\nb\n"},
                      TJoinCase{"CrThenCrLf", "a\r\r\n", "a\n\n"}, TJoinCase{"LfCrIsTwoBreaks", "a\n\rb", "a\n\nb\n"},
                      TJoinCase{"OnlyABreak", "\r\n", "\n"},
                      TJoinCase{"NulKept", std::string("a\0b", 3), std::string("a\0b\n", 4)}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(SystemFile, MissingFileThrows)
{
    TTestDir Dir;
    EXPECT_THROW(ReadTextFileJoined(Dir.Path() + "/absent"), ESystemFileError);
}

TEST(SystemFile, UnreadableFileThrowsARuntimeErrorNamingIt)
{
    TTestDir Dir; // a folder opens, but cannot be read, even for root
    try {
        // ESystemFileError has to be catchable as std::runtime_error, and its message has to
        // contain the path.
        ReadTextFileJoined(Dir.Path());
        FAIL() << "no error";
    } catch (const std::runtime_error &Error) {
        EXPECT_NE(std::string(Error.what()).find(Dir.Path()), std::string::npos) << Error.what();
    }
}

TEST(SystemFile, ReadsProcFilesOfSizeZero)
{
    // Files in /proc report a size of zero, so a reader that goes by the reported size would
    // return nothing here.
    EXPECT_NE(ReadTextFileJoined("/proc/self/status").find("Name:"), std::string::npos);
}

// ---------------------------------------------------------------------------

struct TMemoryCase {
    const char *Name;
    std::uint64_t Bytes;
    double GB;
};

class MemoryRounding : public ::testing::TestWithParam<TMemoryCase> {};

TEST_P(MemoryRounding, ToOneDecimalHalfToEven)
{
    EXPECT_DOUBLE_EQ(PhysicalMemoryGBFromBytes(GetParam().Bytes), GetParam().GB);
}

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// Quarters of a GiB are exact in binary, so the halfway cases are true ties: 8.25 is 82.5 tenths
// and goes to the even 82, 8.75 is 87.5 tenths and goes to the even 88. The neighbours 8.14 and
// 8.16 are no ties and go to the nearer tenth, 8.1 and 8.2.
INSTANTIATE_TEST_SUITE_P(
    OSDetails, MemoryRounding,
    ::testing::Values(TMemoryCase{"ExactlyEight", 8 * GiB, 8.0}, TMemoryCase{"Nothing", 0, 0.0},
                      TMemoryCase{"HalfwayRoundsDownToEven", 8 * GiB + GiB / 4, 8.2},   // 82.5 tenths
                      TMemoryCase{"HalfwayRoundsUpToEven", 8 * GiB + 3 * GiB / 4, 8.8}, // 87.5 tenths
                      TMemoryCase{"NearerLowerTenth", 8 * GiB + GiB * 14 / 100, 8.1},
                      TMemoryCase{"NearerUpperTenth", 8 * GiB + GiB * 16 / 100, 8.2},
                      TMemoryCase{"SlightlyBelowEight", 8 * GiB - 1024 * 1024, 8.0},
                      TMemoryCase{"Large", 1536 * GiB + GiB / 2, 1536.5}),
    [](const auto &Info) { return std::string(Info.param.Name); });
