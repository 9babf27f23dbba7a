// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatmount.h"
#include "renamer.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using TFiles = std::map<std::string, std::string>; // name -> bytes

const std::string First = "PK first archive bytes";
const std::string Second = "PK second archive bytes";

std::vector<std::string> EntriesOf(const std::string &Folder)
{
    std::vector<std::string> Names;
    for (const auto &E : std::filesystem::directory_iterator(Folder))
        Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Two archives in a "songs" folder of their own, so that a name escaping the folder shows up
// one level above it.
class SongsFolder : public ::testing::Test {
protected:
    TTestDir Root;
    // Holds the songs folder and nothing else: Root, or a file system mounted for the test.
    std::string Base = Root.Path();
    std::string Songs;

    void SetUp() override
    {
        Songs = Base + "/songs";
        ASSERT_EQ(::mkdir(Songs.c_str(), 0755), 0);
        WriteWholeFile(Path("a.zip"), First);
        WriteWholeFile(Path("b.zip"), Second);
    }
    std::string Path(const std::string &Name) const { return Songs + "/" + Name; }

    TFiles Contents() const
    {
        TFiles Files;
        for (const auto &E : std::filesystem::directory_iterator(Songs))
            Files[E.path().filename().string()] = ReadWholeFile(E.path().string());
        return Files;
    }
    void ExpectFiles(const TFiles &Expected) const
    {
        EXPECT_EQ(Contents(), Expected) << "a file was replaced, lost or left behind";
        EXPECT_EQ(EntriesOf(Base), std::vector<std::string>{"songs"}) << "something left the songs folder";
    }
};

const TRenameOutcome Done{true};
TRenameOutcome Refused(TRenameProblem Problem)
{
    return {false, Problem};
}

// Where a rename runs: the test's own folder, or a FAT file system mounted through FUSE, as USB
// sticks and phone cards often are, which takes neither the no-replace flag nor hard links.
enum class TFileSystem { OwnFolder, Fat };
void PrintTo(TFileSystem FileSystem, std::ostream *Out)
{
    *Out << (FileSystem == TFileSystem::Fat ? "FAT" : "the test's own folder");
}

struct TRenameResult {
    TRenameOutcome Outcome;
    TFiles After;
};

struct TRenameCase {
    const char *Name;
    std::string OldName;
    std::string NewName;
    TRenameResult Expected;
    const TRenameResult *OnFat = nullptr; // where FAT gives another result
};
void PrintTo(const TRenameCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// Each case on each file system. The FAT rows skip, saying why, where FUSE cannot be used; the
// mount never outlives the test.
class RenameCases : public SongsFolder, public ::testing::WithParamInterface<std::tuple<TFileSystem, TRenameCase>> {
protected:
    std::unique_ptr<TFatMount> Fat;

    void SetUp() override
    {
        if (std::get<TFileSystem>(GetParam()) == TFileSystem::Fat) {
            Fat = std::make_unique<TFatMount>(Root.Path());
            Base = Fat->Path();
            if (!Fat->Mounted())
                GTEST_SKIP() << Fat->Why();
        }
        SongsFolder::SetUp();
    }
    void TearDown() override
    {
        if (!Fat)
            return;
        Fat.reset();
        EXPECT_FALSE(FuseMountedOn(Base)) << "the FAT mount outlived the test";
    }
    const TRenameResult &Expected() const
    {
        const auto &[FileSystem, Case] = GetParam();
        return FileSystem == TFileSystem::Fat && Case.OnFat ? *Case.OnFat : Case.Expected;
    }
};

TEST_P(RenameCases, RenamesOnlyWhenSafe)
{
    const TRenameCase &Case = std::get<TRenameCase>(GetParam());
    EXPECT_EQ(RenameArchive(Path(Case.OldName), Case.NewName), Expected().Outcome);
    ExpectFiles(Expected().After);
}

const TFiles Untouched{{"a.zip", First}, {"b.zip", Second}};
const TRenameResult FatFindsTheNameTaken{Refused(TRenameProblem::Exists), Untouched};
const TRenameResult FatCannotHoldTheName{Refused(TRenameProblem::NotAllowedHere), Untouched};

// As a generator of its own, for each file system's rows.
auto Cases()
{
    return ::testing::Values(
        TRenameCase{"InPlace",
                    "a.zip",
                    "Artist - Title (Easy,Hard).zip",
                    {Done, {{"Artist - Title (Easy,Hard).zip", First}, {"b.zip", Second}}}},
        // fusefat stores plain ASCII names only.
        TRenameCase{"NonAsciiName",
                    "a.zip",
                    "Ünïcödé – Sóng (Expert+).zip",
                    {Done, {{"Ünïcödé – Sóng (Expert+).zip", First}, {"b.zip", Second}}},
                    &FatCannotHoldTheName},
        TRenameCase{"LongestNameTheFolderTakes",
                    "a.zip",
                    std::string(251, 'x') + ".zip",
                    {Done, {{std::string(251, 'x') + ".zip", First}, {"b.zip", Second}}}},
        TRenameCase{"ExistingTargetNeverReplaced", "a.zip", "b.zip", {Refused(TRenameProblem::Exists), Untouched}},
        // FAT compares names without regard to letter case.
        TRenameCase{"TakenInOtherLetterCase",
                    "a.zip",
                    "B.ZIP",
                    {Done, {{"B.ZIP", First}, {"b.zip", Second}}},
                    &FatFindsTheNameTaken},
        TRenameCase{"CharacterFatCannotHold",
                    "a.zip",
                    "AC:DC - Song.zip",
                    {Done, {{"AC:DC - Song.zip", First}, {"b.zip", Second}}},
                    &FatCannotHoldTheName},
        TRenameCase{"UnchangedName", "a.zip", "a.zip", {Done, Untouched}},
        TRenameCase{"UnchangedNameOfVanishedFile",
                    "gone.zip",
                    "gone.zip",
                    {Refused(TRenameProblem::NotThere), Untouched}},
        TRenameCase{"RemovedAfterDrop", "gone.zip", "new.zip", {Refused(TRenameProblem::NotThere), Untouched}},
        // fusefat refuses a name too long for it as it refuses any name it cannot store.
        TRenameCase{"NameOf300Bytes",
                    "a.zip",
                    std::string(296, 'x') + ".zip",
                    {Refused(TRenameProblem::TooLong), Untouched},
                    &FatCannotHoldTheName},
        TRenameCase{"SlashInName", "a.zip", "AC/DC - Song.zip", {Refused(TRenameProblem::NotAllowed), Untouched}},
        TRenameCase{"UpOneFolder", "a.zip", "../up.zip", {Refused(TRenameProblem::NotAllowed), Untouched}},
        TRenameCase{"LoneSlash", "a.zip", "/", {Refused(TRenameProblem::NotAllowed), Untouched}},
        // Cut at the NUL, the call would rename the archive to "c".
        TRenameCase{"NulInName", "a.zip", std::string("c\0.zip", 6), {Refused(TRenameProblem::NotAllowed), Untouched}},
        TRenameCase{"Empty", "a.zip", "", {Refused(TRenameProblem::NotAllowed), Untouched}},
        TRenameCase{"Dot", "a.zip", ".", {Refused(TRenameProblem::NotAllowed), Untouched}},
        TRenameCase{"DotDot", "a.zip", "..", {Refused(TRenameProblem::NotAllowed), Untouched}});
}

std::string CaseName(const ::testing::TestParamInfo<RenameCases::ParamType> &Info)
{
    return std::get<TRenameCase>(Info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(OwnFolder, RenameCases, ::testing::Combine(::testing::Values(TFileSystem::OwnFolder), Cases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Fat, RenameCases, ::testing::Combine(::testing::Values(TFileSystem::Fat), Cases()), CaseName);

// Stand in for system calls that a file system or kernel refuses.
template <int Err>
int Refuse(const char *, const char *)
{
    errno = Err;
    return -1;
}
template <int Err>
int RefuseCreate(const char *)
{
    errno = Err;
    return -1;
}

// The calls of a FAT-like file system: neither the no-replace flag nor hard links.
constexpr TMoveCalls NoFlagNoLinks{.RenameNoReplace = Refuse<EINVAL>, .Link = Refuse<EPERM>};

struct TFallbackCase {
    const char *Name;
    TMoveCalls Calls;
    bool TargetExists;
    TRenameOutcome Expected;
    TFiles After;
};
void PrintTo(const TFallbackCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}


class FallbackCases : public SongsFolder, public ::testing::WithParamInterface<TFallbackCase> {};

TEST_P(FallbackCases, NeverReplacesTheTarget)
{
    if (!GetParam().TargetExists)
        std::filesystem::remove(Path("b.zip"));
    EXPECT_EQ(MoveNoReplace(Path("a.zip"), Path("b.zip"), GetParam().Calls), GetParam().Expected);
    ExpectFiles(GetParam().After);
}

TMoveCalls With(TMoveCalls Calls, TRenameCall Link)
{
    Calls.Link = Link;
    return Calls;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FallbackCases,
    ::testing::Values(
        TFallbackCase{"FlagUnsupportedMoves", {.RenameNoReplace = Refuse<EINVAL>}, false, Done, {{"b.zip", First}}},
        TFallbackCase{"FlagUnsupportedKeepsTarget",
                      {.RenameNoReplace = Refuse<EINVAL>},
                      true,
                      Refused(TRenameProblem::Exists),
                      Untouched},
        TFallbackCase{"NoSyscallMoves", {.RenameNoReplace = Refuse<ENOSYS>}, false, Done, {{"b.zip", First}}},
        TFallbackCase{"NoSyscallKeepsTarget",
                      {.RenameNoReplace = Refuse<ENOSYS>},
                      true,
                      Refused(TRenameProblem::Exists),
                      Untouched},
        // Any other refusal is final: falling back would rename what the system refused to.
        TFallbackCase{"OtherErrorIsFinal",
                      {.RenameNoReplace = Refuse<EIO>},
                      false,
                      {false, TRenameProblem::System, EIO},
                      {{"a.zip", First}}},
        TFallbackCase{"RealCallKeepsTarget", {}, true, Refused(TRenameProblem::Exists), Untouched},
        // Without hard links the new name is reserved, then the archive is renamed over it.
        TFallbackCase{"NoLinksMoves", NoFlagNoLinks, false, Done, {{"b.zip", First}}},
        TFallbackCase{"NoLinksKeepsTarget", NoFlagNoLinks, true, Refused(TRenameProblem::Exists), Untouched},
        TFallbackCase{
            "LinksUnsupportedMoves", With(NoFlagNoLinks, Refuse<EOPNOTSUPP>), false, Done, {{"b.zip", First}}},
        TFallbackCase{"NoLinkSyscallKeepsTarget", With({.RenameNoReplace = Refuse<ENOSYS>}, Refuse<ENOSYS>), true,
                      Refused(TRenameProblem::Exists), Untouched},
        // A failed rename takes the reservation back.
        TFallbackCase{"RenameOverReservationFails",
                      {.RenameNoReplace = Refuse<EINVAL>, .Link = Refuse<EPERM>, .Rename = Refuse<EIO>},
                      false,
                      {false, TRenameProblem::System, EIO},
                      {{"a.zip", First}}},
        TFallbackCase{"RenameOverReservationRefusesTheName",
                      {.RenameNoReplace = Refuse<EINVAL>, .Link = Refuse<EPERM>, .Rename = Refuse<EINVAL>},
                      false,
                      Refused(TRenameProblem::NotAllowedHere),
                      {{"a.zip", First}}},
        // A character the file system cannot store (":" on vfat): EINVAL from the kernel, EPERM
        // from FUSE drivers; neither is the risk of replacing a file.
        TFallbackCase{"CreateRefusesTheName",
                      {.RenameNoReplace = Refuse<EINVAL>,
                       .Link = Refuse<EPERM>,
                       .CreateExclusive = RefuseCreate<EINVAL>},
                      false,
                      Refused(TRenameProblem::NotAllowedHere),
                      {{"a.zip", First}}},
        TFallbackCase{"CreateRefusesTheNameWithEperm",
                      {.RenameNoReplace = Refuse<EINVAL>,
                       .Link = Refuse<EPERM>,
                       .CreateExclusive = RefuseCreate<EPERM>},
                      false,
                      Refused(TRenameProblem::NotAllowedHere),
                      {{"a.zip", First}}},
        TFallbackCase{"LinkRefusesTheName",
                      With({.RenameNoReplace = Refuse<EINVAL>}, Refuse<EINVAL>),
                      false,
                      Refused(TRenameProblem::NotAllowedHere),
                      {{"a.zip", First}}},
        TFallbackCase{"NoWayToReserve",
                      {.RenameNoReplace = Refuse<EINVAL>,
                       .Link = Refuse<EPERM>,
                       .CreateExclusive = RefuseCreate<EOPNOTSUPP>},
                      false,
                      Refused(TRenameProblem::NoSafeRename),
                      {{"a.zip", First}}}),
    [](const ::testing::TestParamInfo<TFallbackCase> &Info) { return std::string(Info.param.Name); });

TEST_F(SongsFolder, FallbackReportsAVanishedFile)
{
    std::filesystem::remove(Path("a.zip"));
    EXPECT_EQ(MoveByLink(Path("a.zip"), Path("new.zip")), Refused(TRenameProblem::NotThere));
    ExpectFiles({{"b.zip", Second}});
}

TEST_F(SongsFolder, PassGoesOnAfterEveryFailure)
{
    WriteWholeFile(Path("c.zip"), "PK third");
    const std::vector<TRenameOutcome> Outcomes = RenameAll({{Path("gone.zip"), "X.zip"},
                                                            {Path("a.zip"), "A.zip"},
                                                            {Path("b.zip"), "bad/name.zip"},
                                                            {Path("c.zip"), "C.zip"}});
    EXPECT_EQ(Outcomes, (std::vector<TRenameOutcome>{Refused(TRenameProblem::NotThere), Done,
                                                     Refused(TRenameProblem::NotAllowed), Done}));
    ExpectFiles({{"A.zip", First}, {"b.zip", Second}, {"C.zip", "PK third"}});
}

TEST_F(SongsFolder, TwoRowsMappingToOneNameKeepBothArchives)
{
    const std::vector<TRenameOutcome> Outcomes =
        RenameAll({{Path("a.zip"), "Artist - Title (Hard).zip"}, {Path("b.zip"), "Artist - Title (Hard).zip"}});
    EXPECT_EQ(Outcomes, (std::vector<TRenameOutcome>{Done, Refused(TRenameProblem::Exists)}));
    ExpectFiles({{"Artist - Title (Hard).zip", First}, {"b.zip", Second}});
}

struct TTwiceCase {
    const char *Name;
    std::string SecondNewName;
};
void PrintTo(const TTwiceCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}


class SameArchiveTwice : public SongsFolder, public ::testing::WithParamInterface<TTwiceCase> {};

TEST_P(SameArchiveTwice, SecondRowLeavesTheFirstRenameAlone)
{
    const std::vector<TRenameOutcome> Outcomes =
        RenameAll({{Path("a.zip"), "Song.zip"}, {Path("a.zip"), GetParam().SecondNewName}});
    EXPECT_EQ(Outcomes, (std::vector<TRenameOutcome>{Done, Refused(TRenameProblem::RenamedByEarlierRow)}));
    ExpectFiles({{"Song.zip", First}, {"b.zip", Second}});
}

INSTANTIATE_TEST_SUITE_P(Table, SameArchiveTwice,
                         ::testing::Values(TTwiceCase{"SameNewName", "Song.zip"},
                                           TTwiceCase{"OtherNewName", "Other.zip"},
                                           TTwiceCase{"OldNameAgain", "a.zip"}),
                         [](const ::testing::TestParamInfo<TTwiceCase> &Info) { return std::string(Info.param.Name); });

// The first row moves c.zip onto the old path of a row whose own archive has gone; that row
// must neither rename nor count the other row's archive.
TEST_F(SongsFolder, ArchiveMovedOntoAnotherRowsOldPathIsNotTakenForIt)
{
    std::filesystem::remove(Path("a.zip"));
    WriteWholeFile(Path("c.zip"), "PK third");
    const std::vector<TRenameOutcome> Outcomes =
        RenameAll({{Path("c.zip"), "a.zip"}, {Path("a.zip"), "Elsewhere.zip"}, {Path("a.zip"), "a.zip"}});
    EXPECT_EQ(Outcomes, (std::vector<TRenameOutcome>{Done, Refused(TRenameProblem::NotThere),
                                                     Refused(TRenameProblem::NotThere)}));
    ExpectFiles({{"a.zip", "PK third"}, {"b.zip", Second}});
}

// Permission checks do not apply to root, so as root the rename runs in a child process that
// has become an ordinary user. Returns nullopt when that switch is not possible.
std::optional<TRenameOutcome> RenameAsOrdinaryUser(const std::string &OldPath, const std::string &NewName)
{
    if (::geteuid() != 0)
        return RenameArchive(OldPath, NewName);
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t Child = ::fork();
    if (Child < 0)
        throw std::runtime_error("fork failed");
    if (Child == 0) {
        ::close(Pipe[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(77);
        const TRenameOutcome Outcome = RenameArchive(OldPath, NewName);
        const std::string Reply = {Outcome.Renamed ? '1' : '0', static_cast<char>('A' + int(Outcome.Problem))};
        const bool Written = ::write(Pipe[1], Reply.data(), Reply.size()) == static_cast<ssize_t>(Reply.size());
        ::_exit(Written ? 0 : 1);
    }
    ::close(Pipe[1]);
    std::string Reply;
    char Buffer[256];
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Reply.append(Buffer, static_cast<size_t>(Got));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77)
        return std::nullopt;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Reply.empty())
        throw std::runtime_error("the unprivileged child failed");
    return TRenameOutcome{Reply[0] == '1', static_cast<TRenameProblem>(Reply[1] - 'A')};
}

TEST_F(SongsFolder, ReadOnlyFolderIsReportedAndChangesNothing)
{
    // The ordinary user must reach the archive but not write the folder.
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Songs.c_str(), 0555), 0);
    const std::optional<TRenameOutcome> Outcome = RenameAsOrdinaryUser(Path("a.zip"), "New.zip");
    ::chmod(Songs.c_str(), 0755);
    if (!Outcome)
        GTEST_SKIP() << "running as root without the right to become another user; root ignores folder permissions";
    EXPECT_EQ(*Outcome, Refused(TRenameProblem::NotWritable));
    ExpectFiles(Untouched);
}

// ---------------------------------------------------------------- undo

// A pass over the requests, and the steps that undo it.
std::vector<TRenameStep> Pass(const std::vector<TRenameRequest> &Requests)
{
    std::vector<std::optional<TRenameStep>> Steps;
    RenameAll(Requests, &Steps);
    std::vector<TRenameStep> Done;
    for (const std::optional<TRenameStep> &Step : Steps)
        if (Step)
            Done.push_back(*Step);
    return Done;
}

// A row's new name may be another row's old one, freed earlier in the pass: undone the other way
// round, each archive gets its own old name back.
TEST_F(SongsFolder, UndoGivesAChainOfNamesBackInReverse)
{
    const std::vector<TRenameStep> Steps = Pass({{Path("b.zip"), "c.zip"}, {Path("a.zip"), "b.zip"}});
    ASSERT_EQ(Steps.size(), 2u);
    ExpectFiles({{"b.zip", First}, {"c.zip", Second}});
    EXPECT_EQ(UndoRenames(Steps), (std::vector<TRenameOutcome>{Done, Done}));
    ExpectFiles(Untouched);
}

// Where the file system has neither the no-replace flag nor hard links (FAT through FUSE), the
// old name is reserved and the archive renamed over it, as the pass did the other way.
TEST_F(SongsFolder, UndoOnAFatLikeFileSystemReservesTheOldName)
{
    const std::vector<TRenameStep> Steps = Pass({{Path("a.zip"), "new.zip"}});
    ASSERT_EQ(Steps.size(), 1u);
    EXPECT_EQ(UndoRenames(Steps, NoFlagNoLinks), (std::vector<TRenameOutcome>{Done}));
    ExpectFiles(Untouched);
}

TEST_F(SongsFolder, UndoNeverReplacesAFileThatTookTheOldName)
{
    const std::vector<TRenameStep> Steps = Pass({{Path("a.zip"), "new.zip"}});
    WriteWholeFile(Path("a.zip"), "a newer file");
    for (const TMoveCalls &Calls : {TMoveCalls{}, NoFlagNoLinks}) {
        EXPECT_EQ(UndoRenames(Steps, Calls), (std::vector<TRenameOutcome>{Refused(TRenameProblem::Exists)}));
        ExpectFiles({{"a.zip", "a newer file"}, {"b.zip", Second}, {"new.zip", First}});
    }
}

// Only the file the pass moved is given its name back: not one put under the new name since,
// and nothing when the new name is gone.
TEST_F(SongsFolder, UndoLeavesAFileThatReplacedTheRenamedOne)
{
    const std::vector<TRenameStep> Steps = Pass({{Path("a.zip"), "new.zip"}, {Path("b.zip"), "other.zip"}});
    ASSERT_EQ(::unlink(Path("new.zip").c_str()), 0);
    WriteWholeFile(Path("new.zip"), "another file");
    ASSERT_EQ(::rename(Path("other.zip").c_str(), Path("moved.zip").c_str()), 0);
    EXPECT_EQ(UndoRenames(Steps), (std::vector<TRenameOutcome>{Refused(TRenameProblem::ReplacedSince),
                                                               Refused(TRenameProblem::ReplacedSince)}));
    ExpectFiles({{"new.zip", "another file"}, {"moved.zip", Second}});
}


// Song folders take the no-replace rename that archives take, with their files, one of them open
// meanwhile, and an undo gives the folder its old name back. Where that rename is unknown (FAT
// through FUSE) a folder is not renamed at all: a folder cannot be renamed over a reservation,
// and fusefat loses the contents of a folder it renames.
enum class TFolderWay { OwnFolder, WithoutFlagOrLinks, Fat };
void PrintTo(TFolderWay Way, std::ostream *Out)
{
    *Out << (Way == TFolderWay::Fat ? "FAT" : Way == TFolderWay::OwnFolder ? "own folder" : "no flag, no links");
}

struct TFolderCase {
    const char *Name;
    std::string Taken; // under the new name before the rename: "" nothing, "file", "folder"
    TRenameOutcome Expected;
};
void PrintTo(const TFolderCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class FolderRenames : public SongsFolder, public ::testing::WithParamInterface<std::tuple<TFolderWay, TFolderCase>> {
protected:
    std::unique_ptr<TFatMount> Fat;
    TMoveCalls Calls;

    void SetUp() override
    {
        const TFolderWay Way = std::get<TFolderWay>(GetParam());
        if (Way == TFolderWay::Fat) {
            Fat = std::make_unique<TFatMount>(Root.Path());
            Base = Fat->Path();
            if (!Fat->Mounted())
                GTEST_SKIP() << Fat->Why();
        }
        if (Way == TFolderWay::WithoutFlagOrLinks)
            Calls = NoFlagNoLinks;
        SongsFolder::SetUp();
        ASSERT_EQ(::mkdir(Path("3f9a1c").c_str(), 0755), 0);
        WriteWholeFile(Path("3f9a1c/info.dat"), "description");
    }
    void TearDown() override
    {
        if (Fat) {
            Fat.reset();
            EXPECT_FALSE(FuseMountedOn(Base)) << "the FAT mount outlived the test";
        }
    }
    // Every entry beneath the songs folder: a folder with a "/" at its end, a file with its bytes.
    TFiles Tree(const std::string &Folder = "") const
    {
        TFiles Entries;
        for (const auto &E : std::filesystem::directory_iterator(Folder.empty() ? Songs : Path(Folder))) {
            const std::string Name = (Folder.empty() ? "" : Folder + "/") + E.path().filename().string();
            if (E.is_directory()) {
                Entries[Name + "/"] = "";
                Entries.merge(Tree(Name));
            } else {
                Entries[Name] = ReadWholeFile(E.path().string());
            }
        }
        return Entries;
    }
};

TEST_P(FolderRenames, NeverReplaceAndComeBackOnUndo)
{
    const TFolderCase &Case = std::get<TFolderCase>(GetParam());
    if (Case.Taken == "file") {
        WriteWholeFile(Path("Sail"), "someone else's");
    } else if (Case.Taken == "folder") {
        ASSERT_EQ(::mkdir(Path("Sail").c_str(), 0755), 0);
        WriteWholeFile(Path("Sail/info.dat"), "another song"); // a song folder of that name
    }
    const TFiles Before = Tree();
    // A taken name is found taken before the flag is looked at, even on FAT.
    const TFolderWay Way = std::get<TFolderWay>(GetParam());
    const TRenameOutcome Expected = Way == TFolderWay::OwnFolder || (Way == TFolderWay::Fat && !Case.Taken.empty())
                                        ? Case.Expected
                                        : Refused(TRenameProblem::NoSafeFolderRename);
    const int Open = ::open(Path("3f9a1c/info.dat").c_str(), O_RDONLY | O_CLOEXEC); // a player has it open
    ASSERT_GE(Open, 0);
    EXPECT_EQ(RenameArchive(Path("3f9a1c"), "Sail", Calls), Expected);
    ::close(Open);
    if (!Expected.Renamed) {
        EXPECT_EQ(Tree(), Before) << "a folder or file was replaced, lost or left behind";
        return;
    }
    TFiles Renamed = Before;
    Renamed.erase("3f9a1c/");
    Renamed.erase("3f9a1c/info.dat");
    Renamed["Sail/"] = "";
    Renamed["Sail/info.dat"] = "description";
    EXPECT_EQ(Tree(), Renamed);
    struct stat Moved {};
    ASSERT_EQ(::lstat(Path("Sail").c_str(), &Moved), 0);
    EXPECT_EQ(UndoRenames({{Path("3f9a1c"), Path("Sail"), IdentityOf(Moved)}}, Calls),
              (std::vector<TRenameOutcome>{Done}));
    EXPECT_EQ(Tree(), Before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderRenames,
    ::testing::Combine(::testing::Values(TFolderWay::OwnFolder, TFolderWay::WithoutFlagOrLinks, TFolderWay::Fat),
                       ::testing::Values(TFolderCase{"Free", "", Done},
                                         TFolderCase{"TakenByAFile", "file", Refused(TRenameProblem::Exists)},
                                         TFolderCase{"TakenByAFolder", "folder", Refused(TRenameProblem::Exists)})),
    [](const auto &Info) {
        const TFolderWay Way = std::get<TFolderWay>(Info.param);
        return std::string(Way == TFolderWay::Fat         ? "Fat"
                           : Way == TFolderWay::OwnFolder ? "OwnFolder"
                                                          : "NoFlagNoLinks") +
               "_" + std::get<TFolderCase>(Info.param).Name;
    });

} // namespace
