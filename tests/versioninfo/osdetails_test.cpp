// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_versioninfo.h"

#include "faketools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the operating-system queries against made-up input: the kernel banner, the release files,
// uname and the user-name programs are faked, and the call log shows which programs ran and in
// what order. Table-driven suites test the sources separately. The cache suite then sets up all of
// them together and changes them between calls, to tell cached answers from fresh ones. The last
// test drops the fakes and compares the answers with the machine it runs on. Fakes have to be in
// place before the query that reads them, as a filled cache does not notice later changes.
const char DebianKernel[] =
    "Linux version 6.1.0-13-amd64 (debian-kernel@lists.debian.org) (gcc-12 (Debian 12.2.0-14) 12.2.0, "
    "GNU ld (GNU Binutils for Debian) 2.40) #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)\n";

// The 64-bit type matters: tests multiply this up to 64 * GiB, which would overflow 32 bits.
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// A Unix socket: it exists, but opening it for reading fails, also for root.
void MakeUnreadable(const std::string &Path)
{
    // bind creates the socket file but not the folders above it, so these have to exist first.
    fs::create_directories(fs::path(Path).parent_path());
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on and fails
    // at its own expectation.
    ASSERT_GE(Socket, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. The strict comparison keeps one byte for the terminating
    // zero that strcpy writes, so a very long scratch path fails here instead of overrunning the
    // array.
    ASSERT_LT(Path.size(), sizeof Address.sun_path);
    std::strcpy(Address.sun_path, Path.c_str());
    ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr *>(&Address), sizeof Address), 0) << std::strerror(errno);
    // Closing the descriptor does not remove the socket file, and that file is what the tests
    // need.
    close(Socket);
}

} // namespace

// ---------------------------------------------------------------------------
// Kernel version

struct TKernelCase {
    const char *Name;
    // The whole content of the fake /proc/version, including its line break.
    const char *ProcVersion;
    // The release text expected back, or "(unknown)" if the banner lacks the marker "Linux version
    // " with its final space.
    const char *Release;
    // -1 stands for a number that could not be read. The parts are judged one by one: 6.x.3-1
    // gives 6, -1, 3.
    std::int32_t Major, Minor, Patch;
};

class KernelVersion : public FakeSystemTest, public ::testing::WithParamInterface<TKernelCase> {};

TEST_P(KernelVersion, IsReadFromProcVersion)
{
    const auto &C = GetParam();
    SystemFile("/proc/version", C.ProcVersion);
    // The outputs start with values no case expects, so the test notices if the call leaves one of
    // them untouched, also when nothing can be parsed.
    std::int32_t Major = 99, Minor = 99, Patch = 99;
    std::string Release = "stale";
    OSGetKernelVersion(Major, Minor, Patch, Release);
    EXPECT_EQ(Release, C.Release);
    EXPECT_EQ(Major, C.Major);
    EXPECT_EQ(Minor, C.Minor);
    EXPECT_EQ(Patch, C.Patch);
}

// The release ends at the first blank, but the patch text runs up to the next dash. For
// 6.1.0-13-amd64 the patch text is "0", giving 0. For "5.15.0 (builder@host)" it is "0
// (builder@host)" and more, which is not a number, so the patch is -1 although the release is
// still "5.15.0". A patch of 99999999999 does not fit into 32 bits and gives -1 too, while major
// and minor keep their values.
INSTANTIATE_TEST_SUITE_P(
    OSDetails, KernelVersion,
    ::testing::Values(
        TKernelCase{"PatchFollowedByDash", DebianKernel, "6.1.0-13-amd64", 6, 1, 0},
        TKernelCase{"SuffixWithLetters", "Linux version 6.18.44-fc-v2633 (builder@sandboxing) #1 SMP @0\n",
                    "6.18.44-fc-v2633", 6, 18, 44},
        // Without "-" in the release, the patch text runs on into the banner.
        TKernelCase{"PatchFollowedBySpaceDashLater",
                    "Linux version 5.15.0 (builder@host) (gcc version 12.2.0 (Debian 12.2.0-14)) #1 SMP\n", "5.15.0", 5,
                    15, -1},
        TKernelCase{"PatchFollowedBySpaceNoDashAtAll", "Linux version 5.15.0 (builder@host) #1 SMP\n", "5.15.0", 5, 15,
                    -1},
        TKernelCase{"MinorNotANumber", "Linux version 6.x.3-1 (b@h) #1\n", "6.x.3-1", 6, -1, 3},
        TKernelCase{"PatchTooLarge", "Linux version 6.1.99999999999-1 (b@h) #1\n", "6.1.99999999999-1", 6, 1, -1},
        TKernelCase{"CrLfFile", "Linux version 4.19.0-25-amd64 (x@y) #1\r\n", "4.19.0-25-amd64", 4, 19, 0},
        TKernelCase{"NoLinuxVersion", "FreeBSD 14.0-RELEASE\n", "(unknown)", -1, -1, -1},
        TKernelCase{"MarkerNeedsItsSpace", "Linux version\t6.1.0-1\n", "(unknown)", -1, -1, -1},
        TKernelCase{"EmptyFile", "", "(unknown)", -1, -1, -1}),
    [](const auto &Info) { return std::string(Info.param.Name); });

using OSDetailsTest = FakeSystemTest;

// An absent kernel file is an error, unlike a file without the marker, which gives "(unknown)" and
// -1 for the numbers.
TEST_F(OSDetailsTest, KernelVersionWithoutProcVersionThrows)
{
    std::int32_t Major, Minor, Patch;
    std::string Release;
    EXPECT_THROW(OSGetKernelVersion(Major, Minor, Patch, Release), ESystemFileError);
}

// ---------------------------------------------------------------------------
// OSIsAtLeast against a kernel 6.1.55

struct TMinimumCase {
    // The minimum version that is asked for, not the version of the fake kernel.
    std::int32_t Major, Minor, Patch;
    bool Expected;
};

class AtLeast : public FakeSystemTest, public ::testing::WithParamInterface<TMinimumCase> {};

TEST_P(AtLeast, ComparesNumberByNumber)
{
    // With kernel 6.1.55 the first number that differs decides and the later ones no longer count.
    // Minimum 6.2.10 is false because 1 is below 2, although 55 is above 10. Minimum 6.0.99 is
    // true because 1 is above 0, although 55 is below 99.
    SystemFile("/proc/version", "Linux version 6.1.55-1-amd64 (b@h) #1 SMP\n");
    const auto &C = GetParam();
    EXPECT_EQ(OSIsAtLeast(C.Major, C.Minor, C.Patch), C.Expected)
        << "minimum " << C.Major << "." << C.Minor << "." << C.Patch;
}

std::string MinimumName(const ::testing::TestParamInfo<TMinimumCase> &Info)
{
    // GoogleTest accepts letters, digits and underscores in the names of parameterized tests, so
    // the minus sign is spelled out: -3, 0, 0 becomes Minimum_minus3_0_0.
    auto Part = [](std::int32_t V) { return V < 0 ? "minus" + std::to_string(-V) : std::to_string(V); };
    return "Minimum_" + Part(Info.param.Major) + "_" + Part(Info.param.Minor) + "_" + Part(Info.param.Patch);
}

INSTANTIATE_TEST_SUITE_P(OSDetails, AtLeast,
                         ::testing::Values(TMinimumCase{6, 1, 55, true},  // equal
                                           TMinimumCase{6, 1, 56, false}, // patch one higher
                                           TMinimumCase{6, 2, 10, false}, // higher minor, lower patch
                                           TMinimumCase{6, 0, 99, true},  // lower minor, higher patch
                                           TMinimumCase{6, 1, 54, true},  // lower patch
                                           TMinimumCase{5, 99, 99, true}, // lower major
                                           TMinimumCase{7, 0, 0, false},  // higher major
                                           TMinimumCase{-3, 0, 0, true}), // signed comparison
                         MinimumName);

class AtLeastUnknownKernel : public FakeSystemTest, public ::testing::WithParamInterface<TMinimumCase> {};

TEST_P(AtLeastUnknownKernel, IsFalseForAnyRealMinimum)
{
    // A banner without the marker makes the kernel version -1, -1, -1, and the ordinary comparison
    // then works on these numbers.
    SystemFile("/proc/version", "no kernel banner here\n");
    const auto &C = GetParam();
    EXPECT_EQ(OSIsAtLeast(C.Major, C.Minor, C.Patch), C.Expected);
}

// Minimum 0, -5, -5 is false because -1 is below 0 at the major number, so the lower minor and
// patch do not help. Minimum -1, -1, -1 equals the unknown version and is therefore true.
INSTANTIATE_TEST_SUITE_P(OSDetails, AtLeastUnknownKernel,
                         ::testing::Values(TMinimumCase{0, 0, 0, false}, TMinimumCase{0, -5, -5, false},
                                           TMinimumCase{3, 0, 0, false}, TMinimumCase{-1, -1, -1, true}),
                         MinimumName);

TEST_F(OSDetailsTest, AtLeastFillsTheCacheOnceAndThenOnlyReadsIt)
{
    SystemFile("/proc/version", "Linux version 6.1.55-1 (b@h) #1\n");
    Program("uname", "x86_64\n");
    EXPECT_TRUE(OSIsAtLeast(6, 1, 0));
    const std::string CallsAfterFill = Calls();
    // The fill gathers more than the version asked for, which is why uname appears in the log.
    EXPECT_NE(CallsAfterFill.find("uname"), std::string::npos);
    // Read again, this banner would make the next answer false. A true answer with an unchanged
    // log therefore means that the cache was used.
    SystemFile("/proc/version", "Linux version 2.0.0-1 (b@h) #1\n");
    EXPECT_TRUE(OSIsAtLeast(6, 1, 0));
    EXPECT_EQ(Calls(), CallsAfterFill);
}

// ---------------------------------------------------------------------------
// Word size and host name from uname

struct TUnameCase {
    const char *Name;
    const char *Output; // nullptr: no uname at all
    int ExitCode;
    // 64 if the text printed for -m contains x86_64, ignoring case, and 32 for anything else, so
    // that even aarch64 counts as 32.
    std::int32_t Bits;
    // The trimmed text printed for -n, or "(unknown)" if nothing was printed.
    const char *HostName;
};

class Uname : public FakeSystemTest, public ::testing::WithParamInterface<TUnameCase> {};

TEST_P(Uname, GivesBitsAndHostName)
{
    const auto &C = GetParam();
    // The fake prints the same text for -m and -n, so one Output drives both the word size and the
    // host name.
    if (C.Output)
        Program("uname", C.Output, C.ExitCode);
    EXPECT_EQ(OSGetBits(), C.Bits);
    EXPECT_EQ(GetOSHostName(), C.HostName);
    if (C.Output) {
        // Each query runs uname once with its own option. With no uname there is no script to
        // write the log, so the check is skipped.
        EXPECT_EQ(Calls(), "uname [-m]\nuname [-n]\n");
    }
}

// Printing nothing and printing blanks are different cases: "" gives the host name "(unknown)",
// whereas " \t\n" counts as output and is trimmed to an empty name.
INSTANTIATE_TEST_SUITE_P(
    OSDetails, Uname,
    ::testing::Values(TUnameCase{"X86_64", "x86_64\n", 0, 64, "x86_64"},
                      TUnameCase{"UpperCase", "X86_64\n", 0, 64, "X86_64"},
                      TUnameCase{"InsideLongerText", "  machine x86_64 \n", 0, 64, "machine x86_64"},
                      TUnameCase{"Other64BitMachine", "aarch64\n", 0, 32, "aarch64"},
                      TUnameCase{"I686", "i686\n", 0, 32, "i686"}, TUnameCase{"PrintsNothing", "", 0, 32, "(unknown)"},
                      // Whether uname succeeded is not examined, only what it printed.
                      TUnameCase{"FailsButPrints", "x86_64\n", 1, 64, "x86_64"},
                      TUnameCase{"FailsSilently", "", 2, 32, "(unknown)"}, TUnameCase{"OnlyBlanks", " \t\n", 0, 32, ""},
                      TUnameCase{"Missing", nullptr, 0, 32, "(unknown)"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Distribution name

struct TOSNameCase {
    const char *Name;
    // Maps a path below the fake root to its content. A path that is not listed does not exist.
    std::map<std::string, std::string> Files;
    // The full result, including the "Linux " prefix where one is added. A bare "Linux " with its
    // trailing blank means that a release file was found but gave no usable name.
    const char *Expected;
};

class OSName : public FakeSystemTest, public ::testing::WithParamInterface<TOSNameCase> {};

TEST_P(OSName, ComesFromTheFirstReleaseFileThatExists)
{
    // Several files may be present at once. Both lsb-release and initrd-release take precedence
    // over os-release, and the file chosen is final: if it has no usable name, os-release is not
    // tried.
    for (const auto &[Path, Content] : GetParam().Files)
        SystemFile(Path, Content);
    EXPECT_EQ(GetOSName(), GetParam().Expected);
}

// This text also serves as a decoy behind other release files: if its name turns up there, the
// search went on too far.
const char OsRelease[] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                         "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n";

// Markers are found as plain text, so NAME=" also matches inside CPE_NAME=" and the earlier value
// wins. An initrd-release without PRETTY_NAME needs both NAME and VERSION, but the version value
// is looked for after the name: VERSION 1, NAME Xos, VERSION 2 gives "Linux Xos 2", a version that
// stands only before the name gives "Linux Xos", and no version at all gives "Linux ". In
// os-release the name alone is enough and VERSION is ignored. The prefix is left out if the name
// already contains "linux" in any mix of case tested here.
INSTANTIATE_TEST_SUITE_P(
    OSDetails, OSName,
    ::testing::Values(
        TOSNameCase{"NoReleaseFile", {}, "Linux"},
        TOSNameCase{"LsbDescription",
                    {{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_DESCRIPTION=\"Ubuntu 22.04.3 LTS\"\n"},
                     {"/etc/os-release", OsRelease}},
                    "Linux Ubuntu 22.04.3 LTS"},
        TOSNameCase{"LsbWithoutMarkerHidesOsRelease",
                    {{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\n"}, {"/etc/os-release", OsRelease}},
                    "Linux "},
        TOSNameCase{"LsbValueWithoutClosingQuote", {{"/etc/lsb-release", "DISTRIB_DESCRIPTION=\"Broken\n"}}, "Linux "},
        TOSNameCase{"InitrdPrettyName",
                    {{"/etc/initrd-release", "NAME=\"x\"\nPRETTY_NAME=\"Initrd OS 1\"\n"},
                     {"/etc/os-release", OsRelease}},
                    "Linux Initrd OS 1"},
        TOSNameCase{"InitrdNameAndVersion",
                    {{"/etc/initrd-release", "NAME=\"Gentoo\"\nVERSION=\"2.14\"\n"}},
                    "Linux Gentoo 2.14"},
        TOSNameCase{"InitrdVersionAfterTheName",
                    {{"/etc/initrd-release", "VERSION=\"1\"\nNAME=\"Xos\"\nVERSION=\"2\"\n"}},
                    "Linux Xos 2"},
        TOSNameCase{"InitrdVersionOnlyBeforeTheName",
                    {{"/etc/initrd-release", "VERSION=\"1\"\nNAME=\"Xos\"\n"}},
                    "Linux Xos"},
        TOSNameCase{"InitrdNameWithoutVersion",
                    {{"/etc/initrd-release", "NAME=\"Xos\"\n"}, {"/etc/os-release", OsRelease}},
                    "Linux "},
        TOSNameCase{"OsReleasePrettyName", {{"/etc/os-release", OsRelease}}, "Debian GNU/Linux 12 (bookworm)"},
        TOSNameCase{"OsReleaseNameIgnoresVersion",
                    {{"/etc/os-release", "NAME=\"Fedora Linux\"\nVERSION=\"39 (Workstation Edition)\"\n"}},
                    "Fedora Linux"},
        TOSNameCase{"NameMarkerInsideAnotherKey",
                    {{"/etc/os-release", "CPE_NAME=\"cpe:/o:acme\"\nNAME=\"Acme\"\n"}},
                    "Linux cpe:/o:acme"},
        TOSNameCase{"LinuxInLowerCaseGetsNoPrefix",
                    {{"/etc/os-release", "PRETTY_NAME=\"Alpine linux v3.19\"\n"}},
                    "Alpine linux v3.19"},
        TOSNameCase{"LinuxInUpperCaseGetsNoPrefix",
                    {{"/etc/os-release", "PRETTY_NAME=\"ACME LINUX\"\n"}},
                    "ACME LINUX"},
        TOSNameCase{"CrLfReleaseFile", {{"/etc/os-release", "PRETTY_NAME=\"Arch\"\r\nNAME=\"x\"\r\n"}}, "Linux Arch"},
        TOSNameCase{"NoMarkerAtAll", {{"/etc/os-release", "ID=void\n"}}, "Linux "}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(OSDetailsTest, ReleaseFileReachedThroughASymlink)
{
    SystemFile("/usr/lib/os-release", "PRETTY_NAME=\"Linked Linux\"\n");
    fs::create_directories(Root() + "/etc");
    // The relative target is resolved from the folder of the link, so ../usr/lib stays inside the
    // fake root. An absolute target would point into the real system.
    fs::create_symlink("../usr/lib/os-release", Root() + "/etc/os-release");
    EXPECT_EQ(GetOSName(), "Linked Linux");
}

TEST_F(OSDetailsTest, DanglingSymlinkCountsAsNoFile)
{
    fs::create_directories(Root() + "/etc");
    // The link exists but its target does not. Existence has to be judged by the target, so that
    // the search moves on to os-release.
    fs::create_symlink("nowhere", Root() + "/etc/lsb-release");
    SystemFile("/etc/os-release", "PRETTY_NAME=\"Behind Linux\"\n");
    EXPECT_EQ(GetOSName(), "Behind Linux");
}

TEST_F(OSDetailsTest, UnreadableReleaseFileThrows)
{
    // A file that exists but cannot be read is not treated like an absent one: the query has to
    // throw, although a readable os-release is there.
    MakeUnreadable(Root() + "/etc/lsb-release");
    SystemFile("/etc/os-release", OsRelease);
    EXPECT_THROW(GetOSName(), ESystemFileError);
}

// ---------------------------------------------------------------------------
// User names

struct TFakeProgram {
    std::string Output;
    // Defaults to success, so a table entry can give the output alone.
    int ExitCode = 0;
};

struct TUserCase {
    const char *Name;
    std::map<std::string, TFakeProgram> Programs; // others are missing
    const char *LoginName;
    const char *FullName;
    // The exact log expected. It fixes the order of the programs and also shows that the later
    // ones in the chain were not run.
    const char *Calls;
};

class UserName : public FakeSystemTest, public ::testing::WithParamInterface<TUserCase> {};

TEST_P(UserName, FollowsTheFallbackChain)
{
    // A program that is not listed is not on the private PATH, so an attempt to run it leaves no
    // line in the log. That is why some expected logs begin with who.
    for (const auto &[Name, P] : GetParam().Programs)
        Program(Name, P.Output, P.ExitCode);
    std::string Login = "stale", Full = "stale";
    GetUserName(Login, Full);
    EXPECT_EQ(Login, GetParam().LoginName);
    EXPECT_EQ(Full, GetParam().FullName);
    EXPECT_EQ(Calls(), GetParam().Calls);
}

// Both names stand on the first line, and the blank after the full name has to be trimmed.
const char FingerAlice[] = "Login: alice          \t\t\tName: Alice Smith \nDirectory: /home/alice\n";
// Here the full name follows "In real life:", so this output needs a different marker from the one
// for finger.
const char PinkyBob[] = "Login name: bob                         In real life:  Bob Builder\nDirectory: /home/bob\n";

// The login name comes from whoami if that succeeds and prints something, otherwise from the first
// word of who, which must be followed by a space: "frank\n" gives "(unknown)". Without a login
// name neither finger nor pinky is run. The full name comes from the first line of finger. pinky
// is asked if finger is absent, fails or prints nothing, but not if finger answered without a
// name. In the last case the single pair of brackets in the log shows that the whole login name
// arrived as one argument.
INSTANTIATE_TEST_SUITE_P(
    OSDetails, UserName,
    ::testing::Values(
        TUserCase{"WhoamiAndFinger",
                  {{"whoami", {"alice\n"}}, {"finger", {FingerAlice}}, {"pinky", {PinkyBob}}},
                  "alice",
                  "Alice Smith",
                  "whoami\nfinger [alice]\n"},
        TUserCase{"WhoamiFailsWhoListsFirstUser",
                  {{"whoami", {"", 1}},
                   {"who", {"bob      pts/0        2024-01-01 10:00 (:0)\ncarol    pts/1\n"}},
                   {"pinky", {PinkyBob}}},
                  "bob",
                  "Bob Builder",
                  "whoami\nwho\npinky [-l] [bob]\n"},
        TUserCase{"WhoamiPrintsNothing",
                  {{"whoami", {""}}, {"who", {"dora pts/0\n"}}, {"finger", {FingerAlice}}},
                  "dora",
                  "Alice Smith",
                  "whoami\nwho\nfinger [dora]\n"},
        TUserCase{"WhoamiFailsWithOutput",
                  {{"whoami", {"ghost\n", 1}}, {"who", {"eve pts/0\n"}}},
                  "eve",
                  "(unknown)",
                  "whoami\nwho\n"},
        TUserCase{"NobodyFoundRunsNoMore",
                  {{"who", {""}}, {"finger", {FingerAlice}}, {"pinky", {PinkyBob}}},
                  "(unknown)",
                  "(unknown)",
                  "who\n"},
        TUserCase{
            "WhoWithoutSpace", {{"who", {"frank\n"}}, {"finger", {FingerAlice}}}, "(unknown)", "(unknown)", "who\n"},
        TUserCase{"FingerWithoutNameDoesNotLeadToPinky",
                  {{"whoami", {"alice\n"}}, {"finger", {"finger: alice: no such user.\n"}}, {"pinky", {PinkyBob}}},
                  "alice",
                  "(unknown)",
                  "whoami\nfinger [alice]\n"},
        TUserCase{"FingerNameOnlyOnSecondLine",
                  {{"whoami", {"alice\n"}}, {"finger", {"Login: alice\nName: Alice\n"}}, {"pinky", {PinkyBob}}},
                  "alice",
                  "(unknown)",
                  "whoami\nfinger [alice]\n"},
        TUserCase{"FingerInLowerCase",
                  {{"whoami", {"alice\n"}}, {"finger", {"login: alice   name:  alice b\n"}}},
                  "alice",
                  "alice b",
                  "whoami\nfinger [alice]\n"},
        TUserCase{"FingerFailsThenPinky",
                  {{"whoami", {"bob\n"}}, {"finger", {FingerAlice, 1}}, {"pinky", {PinkyBob}}},
                  "bob",
                  "Bob Builder",
                  "whoami\nfinger [bob]\npinky [-l] [bob]\n"},
        TUserCase{"FingerSilentThenPinky",
                  {{"whoami", {"bob\n"}}, {"finger", {""}}, {"pinky", {PinkyBob}}},
                  "bob",
                  "Bob Builder",
                  "whoami\nfinger [bob]\npinky [-l] [bob]\n"},
        TUserCase{"PinkyWithoutRealLife",
                  {{"whoami", {"bob\n"}}, {"pinky", {"Login name: bob\n"}}},
                  "bob",
                  "(unknown)",
                  "whoami\npinky [-l] [bob]\n"},
        TUserCase{"PinkyWithEmptyRealLife",
                  {{"whoami", {"bob\n"}}, {"pinky", {"Login name: bob    In real life:  \n"}}},
                  "bob",
                  "(unknown)",
                  "whoami\npinky [-l] [bob]\n"},
        TUserCase{"LoginNameIsOneArgumentNeverACommand",
                  {{"whoami", {"  x; touch pwned $(id) \n"}}, {"finger", {""}}, {"pinky", {""}}},
                  "x; touch pwned $(id)",
                  "(unknown)",
                  "whoami\nfinger [x; touch pwned $(id)]\npinky [-l] [x; touch pwned $(id)]\n"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// GetOSDetails and its cache

class OSDetailsCache : public FakeSystemTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the folders and the private PATH that the fakes
        // below need, and it sets the sysinfo figures to zero, which would undo the values
        // assigned at the end.
        FakeSystemTest::SetUp();
        // The script looks at its option so that word size and host name get different answers.
        // Program would print one text for both and could not reveal a mix-up.
        ProgramScript("uname", "case \"$1\" in -m) printf 'x86_64\\n';; -n) printf 'fakehost\\n';; esac");
        Program("whoami", "alice\n");
        Program("finger", "Login: alice\tName: Alice Smith\n");
        SystemFile("/proc/version", DebianKernel);
        SystemFile("/etc/os-release", OsRelease);
        SysinfoUptime = 1234;
        SysinfoRam = 8 * GiB;
    }
};

TEST_F(OSDetailsCache, FirstCallGathersEverything)
{
    const TOSDetails D = GetOSDetails();
    // The processor count has no fake, so it is compared with what the running machine reports.
    EXPECT_EQ(D.CPUCount, sysconf(_SC_NPROCESSORS_CONF));
    EXPECT_DOUBLE_EQ(D.PhysicalMemoryGB, 8.0);
    EXPECT_EQ(D.OSBits, 64);
    EXPECT_DOUBLE_EQ(D.SecondsUptime, 1234.0);
    EXPECT_EQ(D.OSVersion_String, "6.1.0-13-amd64");
    EXPECT_EQ(D.OSVersion_Major, 6);
    EXPECT_EQ(D.OSVersion_Minor, 1);
    EXPECT_EQ(D.OSVersion_Patch, 0);
    EXPECT_EQ(D.OSName, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(D.HostName, "fakehost");
    EXPECT_EQ(D.UserName, "alice");
    EXPECT_EQ(D.FullUserName, "Alice Smith");
    EXPECT_TRUE(D.Initialized);
    // uname runs twice because word size and host name are separate queries, and finger comes
    // after whoami because it needs the login name as its argument.
    EXPECT_EQ(Calls(), "uname [-m]\nuname [-n]\nwhoami\nfinger [alice]\n");
}

TEST_F(OSDetailsCache, SecondCallRefreshesOnlyTheUptime)
{
    // A copy of the filled record, kept as the yardstick for the second call.
    const TOSDetails First = GetOSDetails();
    const std::string CallsAfterFirst = Calls();
    // Everything changes under the cache.
    Program("whoami", "mallory\n");
    SystemFile("/proc/version", "Linux version 9.9.9-9 (x@y) #1\n");
    SystemFile("/etc/os-release", "PRETTY_NAME=\"Other Linux\"\n");
    SysinfoUptime = 5678;
    SysinfoRam = 64 * GiB;

    TOSDetails Second = GetOSDetails();
    // The uptime is the one figure that has to follow the fake. The memory size changed in the
    // same sysinfo source but is expected to keep its cached value.
    EXPECT_DOUBLE_EQ(Second.SecondsUptime, 5678.0);
    EXPECT_EQ(Calls(), CallsAfterFirst);
    Second.SecondsUptime = First.SecondsUptime;
    EXPECT_EQ(Second.PhysicalMemoryGB, First.PhysicalMemoryGB);
    EXPECT_EQ(Second.OSVersion_String, First.OSVersion_String);
    EXPECT_EQ(Second.OSVersion_Major, First.OSVersion_Major);
    EXPECT_EQ(Second.OSName, First.OSName);
    EXPECT_EQ(Second.UserName, First.UserName);
    EXPECT_EQ(Second.HostName, First.HostName);
    EXPECT_EQ(Second.CPUCount, First.CPUCount);
}

TEST_F(OSDetailsCache, SysinfoFailingLaterKeepsTheCachedUptime)
{
    GetOSDetails();
    // The first call stores 1234 and the second one 2000. With sysinfo failing in the third call,
    // the answer 2000 shows that a refresh is written to the cache and not just returned.
    SysinfoUptime = 2000;
    GetOSDetails();
    SysinfoWorks = false;
    EXPECT_DOUBLE_EQ(GetOSDetails().SecondsUptime, 2000.0);
}

TEST_F(OSDetailsCache, SysinfoFailingOnTheFirstFillGivesZeros)
{
    // A failing sysinfo is no error during the fill: both of its figures become zero and the
    // record still counts as initialized.
    SysinfoWorks = false;
    const TOSDetails D = GetOSDetails();
    EXPECT_DOUBLE_EQ(D.SecondsUptime, 0.0);
    EXPECT_DOUBLE_EQ(D.PhysicalMemoryGB, 0.0);
    EXPECT_TRUE(D.Initialized);
}

TEST_F(OSDetailsCache, MemoryIsRoundedToATenth)
{
    SysinfoRam = 8 * GiB + GiB / 4; // 8.25: halfway, to the even tenth
    EXPECT_DOUBLE_EQ(GetOSDetails().PhysicalMemoryGB, 8.2);
}

TEST_F(OSDetailsCache, FailedFillLeavesTheCacheUnfilled)
{
    fs::remove(Root() + "/proc/version");
    fs::create_directories(Root() + "/proc/version"); // exists, cannot be read
    EXPECT_THROW(GetOSDetails(), ESystemFileError);
    // The second query has to fail as well. Had the failed fill marked the cache as filled, this
    // call would answer from incomplete data instead of throwing.
    EXPECT_THROW(OSIsAtLeast(0, 0, 0), ESystemFileError);

    // fs::remove also deletes an empty folder. It has to go before a file of the same name can be
    // written.
    fs::remove(Root() + "/proc/version");
    SystemFile("/proc/version", "Linux version 5.10.0-1 (x@y) #1\n");
    // The failed fills may have logged calls of their own, so just the part of the log after this
    // point is compared.
    const std::string CallsBefore = Calls();
    const TOSDetails D = GetOSDetails();
    EXPECT_TRUE(D.Initialized);
    EXPECT_EQ(D.OSVersion_Major, 5);
    // The complete sequence shows that the new fill starts from the beginning and does not resume
    // where the failed one stopped.
    EXPECT_EQ(Calls().substr(CallsBefore.size()), "uname [-m]\nuname [-n]\nwhoami\nfinger [alice]\n");
    EXPECT_TRUE(OSIsAtLeast(5, 10, 0));
}

TEST_F(OSDetailsCache, UnreadableReleaseFileEndsTheFill)
{
    // The readable os-release from SetUp does not help, because initrd-release takes precedence
    // and its read error ends the fill.
    MakeUnreadable(Root() + "/etc/initrd-release");
    EXPECT_THROW(GetOSDetails(), ESystemFileError);
    fs::remove(Root() + "/etc/initrd-release");
    // Removing the obstacle is enough: the next call fills the cache without a reset in between.
    EXPECT_EQ(GetOSDetails().OSName, "Debian GNU/Linux 12 (bookworm)");
}

TEST_F(OSDetailsCache, NoProgramsAtAllGiveTheFallbacks)
{
    // who and pinky were never created, so with these three gone no program is left on the PATH.
    // The fill is still expected to complete, as absent programs lead to fallback values whereas
    // unreadable files lead to an exception.
    fs::remove(ProgramPath("uname"));
    fs::remove(ProgramPath("whoami"));
    fs::remove(ProgramPath("finger"));
    const TOSDetails D = GetOSDetails();
    EXPECT_EQ(D.OSBits, 32);
    EXPECT_EQ(D.HostName, "(unknown)");
    EXPECT_EQ(D.UserName, "(unknown)");
    EXPECT_EQ(D.FullUserName, "(unknown)");
}

// ---------------------------------------------------------------------------

// The real machine, without any fakes.
TEST(OSDetailsRealMachine, AnswersArePlausible)
{
    // There is no fixture here to reset the cache, so the test does it itself and makes sure that
    // the figures come from the real machine.
    ZelVersionInfoTesting::ResetOSDetailsCache();
    const TOSDetails D = GetOSDetails();
    EXPECT_TRUE(D.Initialized);
    EXPECT_GE(D.CPUCount, 1);
    EXPECT_GT(D.PhysicalMemoryGB, 0.0);
    // A value rounded to one decimal becomes a whole number when multiplied by ten. The tolerant
    // comparison is needed because a value such as 8.2 has no exact binary form.
    EXPECT_DOUBLE_EQ(D.PhysicalMemoryGB * 10, std::round(D.PhysicalMemoryGB * 10));
    EXPECT_EQ(D.OSBits, 64); // the build is x86_64 only
    EXPECT_GT(D.SecondsUptime, 0.0);
    // Uptime is expected in whole seconds, although the field is a double.
    EXPECT_DOUBLE_EQ(D.SecondsUptime, std::floor(D.SecondsUptime));
    EXPECT_NE(D.OSVersion_String, "(unknown)");
    EXPECT_GE(D.OSVersion_Major, 3);
    EXPECT_GE(D.OSVersion_Minor, 0);
    EXPECT_TRUE(OSIsAtLeast(3, 0, 0));
    // One above the machine's own major number has to be refused whatever kernel the test runs on.
    EXPECT_FALSE(OSIsAtLeast(D.OSVersion_Major + 1, 0, 0));
    // Leaving out the first letter lets both "Linux" and "linux" match.
    EXPECT_NE(D.OSName.find("inux"), std::string::npos) << D.OSName;
    char Host[256] = {};
    // The array is zeroed and its last byte is withheld from the call, so the name is terminated
    // even if it fills the space.
    gethostname(Host, sizeof Host - 1);
    EXPECT_EQ(D.HostName, Host);
    EXPECT_FALSE(D.UserName.empty());
    // This needs a machine where whoami or who can name the user.
    EXPECT_NE(D.UserName, "(unknown)");
    EXPECT_FALSE(D.FullUserName.empty());
    // Clears the real figures again, so that they do not reach a later test.
    ZelVersionInfoTesting::ResetOSDetailsCache();
}
