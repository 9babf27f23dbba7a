// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Installing into a song folder: every case ends with the song whole or absent, nothing hidden
// left in the target and nothing written outside it.
#include "fatmount.h"
#include "hostileutil.h"
#include "permissionutil.h"
#include "rawzip.h"
#include "songinstall.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Runs TSongInstaller on real directories, through one table of ordinary and disturbed installs,
// two tests of installing what is already there, and one table of hostile archives. Each test
// starts from its own TTestDir holding a CustomLevels target, builds the source, calls Install and
// compares the outcome with what is then on disk. In both tables the directory listings are taken
// after the preparations and before the install, so a difference can only come from the install.
// The small song made of Info is shared as the map that goes in or is already there.
const std::string Info = R"({"_version":"2.0.0","_songName":"Song","_songAuthorName":"Author",)"
                         R"("_levelAuthorName":"Mapper","_difficultyBeatmapSets":[]})";
// Differs from Info only in the level author. Song name and author stay the same, so it is another
// map that wants the same folder name.
const std::string OtherInfo = R"({"_version":"2.0.0","_songName":"Song","_songAuthorName":"Author",)"
                              R"("_levelAuthorName":"Someone else","_difficultyBeatmapSets":[]})";
// The checks read the audio back as Song[1], so song.egg has to stay the second member.
const std::vector<TZipMember> Song = {{"info.dat", Info}, {"song.egg", std::string(600 * 1024, 'e')}};
const std::string Name = "Author - Song";

// The mask can only be read by setting one, so 022 is put in place for a moment and the old mask
// is set again. The mask belongs to the whole process: a file made by another thread between the
// two calls would get 022.
mode_t Umask()
{
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return Mask;
}

// Uses lstat so that a link is judged itself and not the file it points to. The mask 07777 keeps
// the set-id and sticky bits beside the permissions, and a path that cannot be looked up gives 0,
// as St starts zeroed.
mode_t ModeOf(const std::string &Path)
{
    struct stat St {};
    ::lstat(Path.c_str(), &St);
    return St.st_mode & 07777;
}

// Looks at the target's own entries, not inside the song folders, for names starting with the
// prefix.
bool NothingHidden(const std::string &Target)
{
    for (const std::string &Each : EntriesOf(Target))
        if (Each.starts_with(".tendrixer-"))
            return false;
    return true;
}

// Picks what the test prepares. Fat and DiskFillsMidway also move the target to another file
// system before the switch; Plain and Fat need nothing from the switch and take its default
// branch.
enum class TCase {
    Plain,
    FolderCopied,
    FolderInside,
    SameMapOtherName,
    TakenByOtherMap,
    TakenByFile,
    ReadOnlyTarget,
    DiskFillsMidway,
    CancelMidway,
    Fat
};

struct TInstallCase {
    const char *Label;
    TCase Case;
    TInstallCode Code;
    // The folder name the outcome must carry: the new folder, the one already holding the map or
    // the entry in the way. It is empty when the install fails, runs out of space or is cancelled.
    std::string Name;
};

class Install : public testing::TestWithParam<TInstallCase> {
protected:
    // A member of the fixture, so it outlives the locals of the test body: the mounts held there
    // are destroyed before the directory they lie in.
    TTestDir Root;
};

TEST_P(Install, EndsWholeOrAbsent)
{
    const TInstallCase &Param = GetParam();
    std::string Target = Root.File("CustomLevels");
    // Both mounts are held to the end of the body, because the checks after the install still read
    // the target on them. Where mounting is not possible the case is skipped, not failed.
    std::unique_ptr<TFatMount> Fat;
    std::unique_ptr<TTinyTmpfs> Small;
    if (Param.Case == TCase::Fat) {
        Fat = std::make_unique<TFatMount>(Root.Path());
        if (!Fat->Mounted())
            GTEST_SKIP() << Fat->Why();
        Target = Fat->Path() + "/CustomLevels";
    } else if (Param.Case == TCase::DiskFillsMidway) {
        // The 600 KiB song would fit into 2 MiB, so the space runs out because of the filler
        // written during the install.
        Small = std::make_unique<TTinyTmpfs>(Root.File("small"), "size=2m,mode=0755");
        if (!Small->Mounted())
            GTEST_SKIP() << Small->Why();
        Target = Root.File("small/CustomLevels");
    }
    ASSERT_EQ(::mkdir(Target.c_str(), 0755), 0);
    // The archive is written even for the cases that change Source to a folder below. It lies in
    // Root before the listing is taken, so it does not count as something the install left.
    std::string Source = Root.File("song.zip");
    WriteZip(Source, Song);
    // The options hold a pointer to this flag and the callbacks capture it by reference, so it is
    // declared before the installer and outlives it.
    std::atomic<bool> Cancel = false;
    TInstallOptions Options;
    Options.Cancel = &Cancel;
    switch (Param.Case) {
    case TCase::FolderCopied:
        Source = Root.File("Song folder");
        WriteSongFolder(Source, Song);
        {
            // Sets access and modification time to a moment long past, so a copy merely stamped
            // with the current time fails the check at the end. It has to follow WriteSongFolder,
            // as writing the file would set a new time.
            const timespec Times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (Source + "/info.dat").c_str(), Times, 0), 0);
        }
        break;
    case TCase::FolderInside:
        // The source is itself a folder of the target. The expected answer is AlreadyInstalled
        // under its present name, with no second copy made under the name asked for.
        Source = Target + "/Installed before";
        WriteSongFolder(Source, Song);
        break;
    case TCase::SameMapOtherName:
        // Has the same contents under a name that was not asked for, so the match can only come
        // from the map itself.
        WriteSongFolder(Target + "/Installed before", Song);
        break;
    case TCase::TakenByOtherMap:
        WriteSongFolder(Target + "/" + Name, {{"info.dat", OtherInfo}});
        break;
    case TCase::TakenByFile:
        WriteWholeFile(Target + "/" + Name, "mine");
        break;
    case TCase::ReadOnlyTarget:
        // The mode changes only after mkdir and as the last preparation, since nothing could be
        // added to the target afterwards. It is set back to 0755 before the checks.
        ASSERT_EQ(::chmod(Target.c_str(), 0555), 0);
        break;
    case TCase::DiskFillsMidway:
        // Progress is called from within Install, so the disk fills once the work has begun and
        // whatever was started has to be cleared away.
        Options.Progress = [&](uint64_t) {
            if (!Cancel.load())
                FillUp(Root.File("small/filler"));
        };
        break;
    case TCase::CancelMidway:
        // Sets the flag at the first progress report, so the install starts normally and meets the
        // cancel on its way.
        Options.Progress = [&](uint64_t) { Cancel = true; };
        break;
    default:
        break;
    }
    // EntriesOf lists one level: a song installed in CustomLevels leaves Root's list as it was,
    // while anything put beside CustomLevels shows.
    const std::vector<std::string> RootBefore = EntriesOf(Root.Path());
    const std::vector<std::string> TargetBefore = EntriesOf(Target);
    TInstallOutcome Outcome;
    {
        // Declared before the installer, so it is destroyed after it, and both are gone before the
        // mode is restored and the results are checked.
        std::unique_ptr<TPermissionsBind> Bind;
        if (Param.Case == TCase::ReadOnlyTarget)
            Bind = std::make_unique<TPermissionsBind>();
        TSongInstaller Installer(Target, Options);
        Outcome = Installer.Install(Source, Name, "Song", "Author");
    }
    ::chmod(Target.c_str(), 0755);
    EXPECT_EQ(Outcome.Code, Param.Code) << Outcome.Errno;
    EXPECT_EQ(Outcome.Name, Param.Name);
    EXPECT_TRUE(NothingHidden(Target)) << testing::PrintToString(EntriesOf(Target));
    EXPECT_EQ(EntriesOf(Root.Path()), RootBefore) << "nothing outside the target";
    if (Param.Case == TCase::FolderCopied || Param.Case == TCase::FolderInside) {
        EXPECT_EQ(ReadWholeFile(Source + "/info.dat"), Info) << "the source stays";
    }
    // Goes by the expected code, not the one returned, so a wrong outcome still has its files
    // checked.
    if (Param.Code == TInstallCode::Installed) {
        const std::string Made = Target + "/" + Name;
        EXPECT_EQ(ReadWholeFile(Made + "/info.dat"), Info);
        EXPECT_EQ(ReadWholeFile(Made + "/song.egg"), Song[1].Data);
        // FAT stores no Unix modes, so there is nothing of the install's to compare on that mount.
        if (!Fat) {
            // The modes follow the process's mask: under 022 the folder is 0755 and the file 0644,
            // under 077 they are 0700 and 0600.
            EXPECT_EQ(ModeOf(Made), 0755 & ~Umask());
            EXPECT_EQ(ModeOf(Made + "/info.dat"), 0644 & ~Umask());
        }
        if (Param.Case == TCase::FolderCopied) {
            struct stat St {};
            ASSERT_EQ(::stat((Made + "/info.dat").c_str(), &St), 0);
            EXPECT_EQ(St.st_mtim.tv_sec, 1000000000);
        }
    } else {
        EXPECT_EQ(EntriesOf(Target), TargetBefore) << "nothing added, nothing replaced";
        if (Param.Case == TCase::TakenByFile) {
            EXPECT_EQ(ReadWholeFile(Target + "/" + Name), "mine");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Install,
    testing::Values(
        TInstallCase{"Plain", TCase::Plain, TInstallCode::Installed, Name},
        TInstallCase{"FolderCopied", TCase::FolderCopied, TInstallCode::Installed, Name},
        TInstallCase{"FolderInside", TCase::FolderInside, TInstallCode::AlreadyInstalled, "Installed before"},
        TInstallCase{"SameMapOtherName", TCase::SameMapOtherName, TInstallCode::AlreadyInstalled, "Installed before"},
        TInstallCase{"TakenByOtherMap", TCase::TakenByOtherMap, TInstallCode::NameTaken, Name},
        TInstallCase{"TakenByFile", TCase::TakenByFile, TInstallCode::NameTaken, Name},
        TInstallCase{"ReadOnlyTarget", TCase::ReadOnlyTarget, TInstallCode::Failed, ""},
        TInstallCase{"DiskFillsMidway", TCase::DiskFillsMidway, TInstallCode::NoSpace, ""},
        TInstallCase{"CancelMidway", TCase::CancelMidway, TInstallCode::Cancelled, ""},
        TInstallCase{"Fat", TCase::Fat, TInstallCode::Installed, Name}),
    [](const testing::TestParamInfo<TInstallCase> &Info) { return std::string(Info.param.Label); });

// Two installs into one target: the second finds the first by its hash.
TEST(InstallTwice, SecondIsAlreadyInstalled)
{
    TTestDir Root;
    const std::string Target = Root.File("CustomLevels");
    ASSERT_EQ(::mkdir(Target.c_str(), 0755), 0);
    WriteZip(Root.File("song.zip"), Song);
    // One installer serves both calls, so the second has to notice what the same object added to
    // the target after it was made.
    TSongInstaller Installer(Target);
    EXPECT_EQ(Installer.Install(Root.File("song.zip"), Name, "Song", "Author").Code, TInstallCode::Installed);
    // Asks for a different name, so a comparison of names would not find the first install; the
    // outcome gives the folder that is there.
    const TInstallOutcome Again = Installer.Install(Root.File("song.zip"), "Another name", "Song", "Author");
    EXPECT_EQ(Again.Code, TInstallCode::AlreadyInstalled);
    EXPECT_EQ(Again.Name, Name);
}

// A CustomLevels large enough to be read on several threads: the same map is found wherever it
// lies among folders of the same song name and author, in either spelling of info.dat.
TEST(InstallIntoManySongs, FindsTheSameMapAmongThem)
{
    TTestDir Root;
    const std::string Target = Root.File("CustomLevels");
    ASSERT_EQ(::mkdir(Target.c_str(), 0755), 0);
    for (int Each = 0; Each < 1200; ++Each) {
        // Gives each folder a song name of its own, such as "Song 12". Folders 7, 107 and so on up
        // to 1107, twelve in all, get OtherInfo instead, and the odd numbers spell the file
        // Info.dat.
        const std::string Another = R"({"_version":"2.0.0","_songName":"Song )" + std::to_string(Each) +
                                    R"(","_songAuthorName":"Author","_difficultyBeatmapSets":[]})";
        // Now and then the same song by another mapper: a different map of the same name.
        WriteSongFolder(Target + "/" + std::to_string(Each),
                        {{Each % 2 ? "Info.dat" : "info.dat", Each % 100 == 7 ? OtherInfo : Another}});
    }
    WriteSongFolder(Target + "/1187 the one", Song);
    WriteZip(Root.File("song.zip"), Song);
    const TInstallOutcome Outcome = TSongInstaller(Target).Install(Root.File("song.zip"), Name, "Song", "Author");
    EXPECT_EQ(Outcome.Code, TInstallCode::AlreadyInstalled);
    EXPECT_EQ(Outcome.Name, "1187 the one");
}

struct THostileCase {
    const char *Label;
    // Added after a good info.dat, so a refusal is owed to these members and not to a missing
    // description.
    std::vector<TRawMember> Members;
    TInstallCode Code;
    std::string Member;              // UnsafeMember: the one named
    std::vector<std::string> Inside; // Installed: the song folder's entries
};

// Mode is a whole st_mode, type bits included: 0120777 is a symbolic link, 0010644 a pipe, 0020644
// a character device, and 0106755 a regular file with both set-id bits. The member is taken by
// value, so the caller's stays as it was.
TRawMember WithMode(TRawMember Member, uint32_t Mode)
{
    Member.ExternalAttributes = UnixAttributes(Mode);
    return Member;
}

// Unpacks to 3 MiB while declaring 100 bytes. The test allows 1 MiB, so the declared size passes
// and only counting the bytes that really come out finds it too large.
TRawMember Bomb()
{
    TRawMember Member = RawMember("big.dat", std::string(3 * 1024 * 1024, '\0'));
    Member.DeclaredSize = 100; // the header lies
    return Member;
}

class HostileInstall : public testing::TestWithParam<THostileCase> {};

TEST_P(HostileInstall, RefusedOrCleaned)
{
    const THostileCase &Param = GetParam();
    TTestDir Root;
    const std::string Target = Root.File("CustomLevels");
    ASSERT_EQ(::mkdir(Target.c_str(), 0755), 0);
    std::vector<TRawMember> Members = {RawMember("info.dat", Info)};
    Members.insert(Members.end(), Param.Members.begin(), Param.Members.end());
    WriteWholeFile(Root.File("song.zip"), RawZip(Members));
    // Together with the look into the target below, this covers both levels a member could climb
    // to: "a/b/../../../evil" goes two folders down and three up, ending one above where it
    // started.
    const std::vector<std::string> RootBefore = EntriesOf(Root.Path());

    TInstallOptions Options;
    Options.MaxSongBytes = 1024 * 1024;
    const TInstallOutcome Outcome =
        TSongInstaller(Target, Options).Install(Root.File("song.zip"), Name, "Song", "Author");
    EXPECT_EQ(Outcome.Code, Param.Code) << Outcome.Errno;
    // The name must come back exactly as the archive spells it, backslashes and dots included; the
    // other outcomes leave it empty.
    EXPECT_EQ(Outcome.Member, Param.Member);
    EXPECT_EQ(EntriesOf(Root.Path()), RootBefore);
    if (Param.Code == TInstallCode::Installed) {
        EXPECT_EQ(EntriesOf(Target), std::vector<std::string>{Name});
        EXPECT_EQ(EntriesOf(Target + "/" + Name), Param.Inside);
        // Checks set-user-id, set-group-id and sticky: run.sh is packed with 06755, which would
        // leave 06000 here if the mode were taken over unchanged.
        for (const std::string &Each : Param.Inside)
            EXPECT_EQ(ModeOf(Target + "/" + Name + "/" + Each) & 07000, 0u) << Each;
    } else {
        EXPECT_TRUE(EntriesOf(Target).empty()) << testing::PrintToString(EntriesOf(Target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInstall,
    testing::Values(
        THostileCase{"Absolute", {RawMember("/tmp/evil", "x")}, TInstallCode::UnsafeMember, "/tmp/evil", {}},
        THostileCase{"DotDot", {RawMember("../evil", "x")}, TInstallCode::UnsafeMember, "../evil", {}},
        THostileCase{
            "DotDotDeeper", {RawMember("a/b/../../../evil", "x")}, TInstallCode::UnsafeMember, "a/b/../../../evil", {}},
        THostileCase{"DriveLetter", {RawMember("C:evil", "x")}, TInstallCode::UnsafeMember, "C:evil", {}},
        THostileCase{
            "Backslashes", {RawMember("a\\..\\..\\evil", "x")}, TInstallCode::UnsafeMember, "a\\..\\..\\evil", {}},
        THostileCase{"BackslashAbsolute", {RawMember("\\evil", "x")}, TInstallCode::UnsafeMember, "\\evil", {}},
        THostileCase{"Link",
                     {WithMode(RawMember("cover.jpg", "/etc/passwd", false), 0120777)},
                     TInstallCode::UnsafeMember,
                     "cover.jpg",
                     {}},
        THostileCase{"Pipe", {WithMode(RawMember("pipe", "", false), 0010644)}, TInstallCode::UnsafeMember, "pipe", {}},
        THostileCase{"Device", {WithMode(RawMember("dev", "", false), 0020644)}, TInstallCode::UnsafeMember, "dev", {}},
        THostileCase{
            "FileTwice", {RawMember("a.dat", "1"), RawMember("a.dat", "2")}, TInstallCode::UnsafeMember, "a.dat", {}},
        THostileCase{"MacCompanions",
                     {RawMember("__MACOSX/", ""), RawMember("__MACOSX/._info.dat", "x"), RawMember("._cover", "x"),
                      RawMember(".DS_Store", "x")},
                     TInstallCode::Installed,
                     "",
                     {"info.dat"}},
        THostileCase{"Bomb", {Bomb()}, TInstallCode::TooLarge, "", {}},
        THostileCase{"SetId",
                     {WithMode(RawMember("run.sh", "#!/bin/sh\n"), 0106755)},
                     TInstallCode::Installed,
                     "",
                     {"info.dat", "run.sh"}},
        THostileCase{
            "NotUtf8", {RawMember("caf\xe9.dat", "x")}, TInstallCode::Installed, "", {"caf\xe9.dat", "info.dat"}}),
    [](const testing::TestParamInfo<THostileCase> &Info) { return std::string(Info.param.Label); });

} // namespace
