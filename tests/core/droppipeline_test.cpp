// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drop's reading on worker threads: results in drop order however the workers race, a
// stop at a failing archive, Cancel, and an end in the middle that leaves nothing behind. Runs
// under ThreadSanitizer too (tools/sanitize).
#include "droperror.h"
#include "droppipeline.h"
#include "namecheck.h"
#include "newname.h"
#include "songarchive.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

#include <sched.h>

namespace {

TDropPipeline::TOptions Options(unsigned Workers, bool ReportMissing)
{
    TDropPipeline::TOptions Options;
    Options.Workers = Workers;
    Options.ReportMissing = ReportMissing;
    return Options;
}

using namespace std::chrono_literals;

std::string SongJson(const std::string &Title)
{
    return R"({"_songName":")" + Title +
           R"(","_songAuthorName":"Band","_levelAuthorName":"Mapper",)"
           R"("_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Hard"}]}]})";
}

// Takes every result the way the window does: when woken, a few at a time, until the drop is
// over. After(Pipeline, Taken) runs after each take.
class TConsumer {
public:
    std::function<void()> Wake()
    {
        return [this] {
            {
                const std::lock_guard<std::mutex> Guard(Lock);
                Woken = true;
            }
            Signal.notify_one();
        };
    }

    std::vector<TDropResult> Drain(TDropPipeline &Pipeline,
                                   const std::function<void(TDropPipeline &, size_t)> &After = {})
    {
        std::vector<TDropResult> All;
        for (;;) {
            size_t Got = 0;
            do {
                Got = Pipeline.Take(All, 7);
                if (After)
                    After(Pipeline, All.size());
            } while (Got == 7);
            if (Pipeline.Finished())
                return All;
            std::unique_lock<std::mutex> Guard(Lock);
            if (!Signal.wait_for(Guard, 60s, [&] { return Woken; })) {
                ADD_FAILURE() << "the pipeline never woke its consumer after " << All.size() << " results";
                return All;
            }
            Woken = false;
        }
    }

private:
    std::mutex Lock;
    std::condition_variable Signal;
    bool Woken = false;
};

// Holds the files Holds picks until released, so that a test knows what is read when.
class TGate {
public:
    explicit TGate(std::function<bool(const std::string &)> Holds) : Holds_(std::move(Holds)) {}
    ~TGate() { Release(); }

    TSongReader Reader(TSongReader Inner = ReadSongArchive)
    {
        return [this, Inner](const std::string &Path, std::optional<TFileIdentity> *Identity) {
            ++Calls;
            if (Holds_(Path)) {
                std::unique_lock<std::mutex> Guard(Lock_);
                Open_.wait(Guard, [&] { return Released_; });
            }
            return Inner(Path, Identity);
        };
    }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> Guard(Lock_);
            Released_ = true;
        }
        Open_.notify_all();
    }

    std::atomic<int> Calls{0};

private:
    std::function<bool(const std::string &)> Holds_;
    std::mutex Lock_;
    std::condition_variable Open_;
    bool Released_ = false;
};

class DropPipeline : public ::testing::Test {
protected:
    TTestDir Files;
    TTestDir Temp;
    TScopedEnv EnvTemp{"TEMP", Temp.Path().c_str()};

    void TearDown() override { EXPECT_EQ(Temp.Entries(), std::vector<std::string>{}) << "scratch left behind"; }

    // Count archives s000.zip, ... and, at every Every-th place, a file that is no archive.
    std::vector<std::string> Songs(int Count, int Every = 0)
    {
        std::vector<std::string> Paths;
        for (int i = 0; i < Count; ++i) {
            char Name[32];
            std::snprintf(Name, sizeof Name, "s%03d", i);
            const std::string Path = Files.File(std::string(Name) + ".zip");
            if (Every && i % Every == Every - 1)
                WriteWholeFile(Path, "no archive");
            else
                WriteZip(Path, {{"info.dat", SongJson(Name)}});
            Paths.push_back(Path);
        }
        return Paths;
    }

    static std::vector<std::string> PathsOf(const std::vector<TDropResult> &Results)
    {
        std::vector<std::string> Paths;
        for (const TDropResult &Result : Results)
            Paths.push_back(Result.Path);
        return Paths;
    }
};

// A reader that takes longer for some files than for others, so that later files are often
// done first.
TSongReader Uneven()
{
    return [](const std::string &Path, std::optional<TFileIdentity> *Identity) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::hash<std::string>()(Path) % 3000));
        return ReadSongArchive(Path, Identity);
    };
}

TEST_F(DropPipeline, ResultsComeInDropOrderWhateverOrderTheyAreReadIn)
{
    const std::vector<std::string> Paths = Songs(120, 10);
    TConsumer Consumer;
    TDropPipeline Pipeline(Paths, Uneven(), Consumer.Wake(), Options(8, false));
    const std::vector<TDropResult> Results = Consumer.Drain(Pipeline);
    ASSERT_EQ(PathsOf(Results), Paths);
    for (size_t i = 0; i < Results.size(); ++i) {
        SCOPED_TRACE(Results[i].Path);
        EXPECT_FALSE(Results[i].Failure);
        EXPECT_EQ(Results[i].Info.has_value(), i % 10 != 9);
        if (Results[i].Info) {
            EXPECT_EQ(Results[i].Info->SongAuthor, "Band");
            ASSERT_TRUE(Results[i].Identity);
            EXPECT_NE(Results[i].Identity->Inode, 0u);
        }
    }
    EXPECT_TRUE(Pipeline.PassedOver().empty());
    EXPECT_EQ(Pipeline.Found(), Paths.size());
}

// Folders are read as the walk finds their archives, in the walk's order.
TEST_F(DropPipeline, FoldersGiveTheirArchivesInTheWalksOrder)
{
    ASSERT_EQ(::mkdir(Files.File("box").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Files.File("box/inner").c_str(), 0755), 0);
    for (const char *Name : {"box/b.zip", "box/a.zip", "box/inner/c.zip", "d.zip"})
        WriteZip(Files.File(Name), {{"info.dat", SongJson(Name)}});
    std::vector<std::string> Walked;
    TArchiveScan Walk({Files.File("box"), Files.File("d.zip")});
    while (Walk.Step()) {
    }
    TConsumer Consumer;
    TDropPipeline Pipeline({Files.File("box"), Files.File("d.zip")}, Uneven(), Consumer.Wake(), Options(4, false));
    std::vector<std::string> WalkedPaths;
    for (const TFoundFile &Found : Walk.Files())
        WalkedPaths.push_back(Found.Path);
    EXPECT_EQ(PathsOf(Consumer.Drain(Pipeline)), WalkedPaths);
}

// Every new result comes with the name its values propose in its folder, and whether the
// folder already holds a file of that name: the window's thread need not look.
TEST_F(DropPipeline, ResultsCarryTheirProposedNameAndWhetherItIsTaken)
{
    WriteZip(Files.File("free.zip"), {{"info.dat", SongJson("Free")}});
    WriteZip(Files.File("held.zip"), {{"info.dat", SongJson("Held")}});
    WriteWholeFile(Files.File("Band - Held (Hard).zip"), "another file");
    TConsumer Consumer;
    TDropPipeline Pipeline({Files.File("free.zip"), Files.File("held.zip")}, ReadSongArchive, Consumer.Wake(),
                           Options(2, false));
    const std::vector<TDropResult> Results = Consumer.Drain(Pipeline);
    ASSERT_EQ(Results.size(), 2u);
    EXPECT_EQ(Results[0].NewName, "Band - Free (Hard).zip");
    EXPECT_FALSE(Results[0].NameTaken);
    EXPECT_EQ(Results[1].NewName, "Band - Held (Hard).zip");
    EXPECT_TRUE(Results[1].NameTaken);
    EXPECT_EQ(Results[0].NameMax, FolderNameMax(Files.Path()));
}

// With song folders, a folder holding its description is one song, named like an archive but
// without an extension; under the map site's pattern its key is its whole name.
TEST_F(DropPipeline, SongFoldersAreReadWhereTheyLieAndNamedWithoutExtension)
{
    ASSERT_EQ(::mkdir(Files.File("CustomLevels").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Files.File("CustomLevels/3f9a1c").c_str(), 0755), 0);
    WriteWholeFile(Files.File("CustomLevels/3f9a1c/Info.dat"), SongJson("Sail"));
    WriteZip(Files.File("CustomLevels/5d02.zip"), {{"info.dat", SongJson("Zip")}});
    TDropPipeline::TOptions WithFolders = Options(2, false);
    WithFolders.SongFolders = true;
    WithFolders.Pattern = *TNamePattern::TryParse("{key} ({song} - {author})");
    TConsumer Consumer;
    TDropPipeline Pipeline({Files.File("CustomLevels")}, ReadSongArchive, Consumer.Wake(), WithFolders);
    const std::vector<TDropResult> Results = Consumer.Drain(Pipeline);
    ASSERT_EQ(Results.size(), 2u);
    EXPECT_EQ(Results[0].Path, Files.File("CustomLevels/5d02.zip"));
    EXPECT_FALSE(Results[0].SongFolder);
    EXPECT_EQ(Results[0].NewName, "5d02 (Zip - Band).zip");
    EXPECT_EQ(Results[1].Path, Files.File("CustomLevels/3f9a1c"));
    EXPECT_TRUE(Results[1].SongFolder);
    ASSERT_TRUE(Results[1].Info);
    EXPECT_EQ(Results[1].NewName, "3f9a1c (Sail - Band)");
}

// A failure that stops the drop: what came before stays, what was read after it is thrown
// away (and its scratch folders were removed by its own reading).
TEST_F(DropPipeline, AFailureStopsTheDropAtThatArchive)
{
    const std::vector<std::string> Paths = Songs(80);
    std::atomic<int> After{0};
    const TSongReader Failing = [&](const std::string &Path, std::optional<TFileIdentity> *Identity) {
        if (Path == Paths[30])
            throw TDropError(TDropError::TempFolderNotCreated, "/gone/", ENOENT);
        if (Path > Paths[30])
            ++After;
        return Uneven()(Path, Identity);
    };
    TConsumer Consumer;
    TDropPipeline Pipeline(Paths, Failing, Consumer.Wake(), Options(6, false));
    const std::vector<TDropResult> Results = Consumer.Drain(Pipeline);
    ASSERT_EQ(Results.size(), 31u);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(Results[i].Path, Paths[i]);
        EXPECT_TRUE(Results[i].Info);
    }
    EXPECT_EQ(Results[30].Path, Paths[30]);
    ASSERT_TRUE(Results[30].Failure);
    EXPECT_EQ(Results[30].Failure->Kind, TDropError::TempFolderNotCreated);
    EXPECT_EQ(Results[30].Failure->Path, "/gone/");
    EXPECT_TRUE(Pipeline.Finished());
    EXPECT_LT(After.load(), 50) << "the workers went on reading after the failure";
}

// Cancel with later files still being read: what was read before the first file not read yet
// stays to be taken, nothing after it comes, and the workers stop.
TEST_F(DropPipeline, CancelKeepsWhatWasReadBeforeTheFirstFileNotReadYet)
{
    const std::vector<std::string> Paths = Songs(60);
    TGate Gate([&](const std::string &Path) { return Path >= Paths[20]; });
    TConsumer Consumer;
    std::thread Releaser;
    {
        TDropPipeline Pipeline(Paths, Gate.Reader(), Consumer.Wake(), Options(4, false));
        const std::vector<TDropResult> Results = Consumer.Drain(Pipeline, [&](TDropPipeline &P, size_t Taken) {
            if (Taken == 20 && !Releaser.joinable()) {
                P.Cancel();
                // Those held are let go only now: what they read comes after the cancel.
                Releaser = std::thread([&] {
                    std::this_thread::sleep_for(20ms);
                    Gate.Release();
                });
            }
        });
        EXPECT_EQ(PathsOf(Results), std::vector<std::string>(Paths.begin(), Paths.begin() + 20));
        EXPECT_TRUE(Pipeline.Finished());
    }
    Releaser.join();
    EXPECT_LE(Gate.Calls.load(), 20 + 4) << "more files were started after the cancel than there are workers";
}

// Cancel while the folders are still being walked, before anything is read.
TEST_F(DropPipeline, CancelBeforeReadingReadsNothing)
{
    Songs(5);
    TGate Gate([](const std::string &) { return true; });
    TConsumer Consumer;
    TDropPipeline Pipeline({Files.Path()}, Gate.Reader(), Consumer.Wake(), Options(3, false));
    Pipeline.Cancel();
    Gate.Release();
    EXPECT_TRUE(Consumer.Drain(Pipeline).empty());
}

// The window closed in the middle: the workers end the archives they read, each removing its
// own scratch folder, and none reads on afterwards.
TEST_F(DropPipeline, EndingInTheMiddleStopsEveryWorkerAndLeavesNothingBehind)
{
    const std::vector<std::string> Paths = Songs(300);
    std::atomic<int> Calls{0};
    const TSongReader Counting = [&](const std::string &Path, std::optional<TFileIdentity> *Identity) {
        ++Calls;
        return Uneven()(Path, Identity);
    };
    {
        TConsumer Consumer;
        TDropPipeline Pipeline(Paths, Counting, Consumer.Wake(), Options(8, false));
        std::vector<TDropResult> Some;
        while (Some.size() < 10)
            Pipeline.Take(Some, 10);
    }
    const int AtTheEnd = Calls.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(Calls.load(), AtTheEnd);
    EXPECT_LT(AtTheEnd, 300);
}

TEST_F(DropPipeline, MissingPathsArePassedOverOnlyWhenAskedFor)
{
    const std::string Missing = Files.File("gone.zip");
    const std::vector<std::string> Paths{Songs(1)[0], Missing};
    for (const bool Report : {false, true}) {
        SCOPED_TRACE(Report);
        TConsumer Consumer;
        TDropPipeline Pipeline(Paths, ReadSongArchive, Consumer.Wake(), Options(2, Report));
        const std::vector<TDropResult> Results = Consumer.Drain(Pipeline);
        if (Report) {
            EXPECT_EQ(PathsOf(Results), std::vector<std::string>{Paths[0]});
            EXPECT_EQ(Pipeline.PassedOver(), (std::vector<TPassedOver>{{Missing, ENOENT, true}}));
        } else {
            // Read like any dropped file that is no archive: no row, no message.
            ASSERT_EQ(PathsOf(Results), Paths);
            EXPECT_FALSE(Results[1].Info);
            EXPECT_TRUE(Pipeline.PassedOver().empty());
        }
    }
}

TEST_F(DropPipeline, ADropOfNothingEndsAtOnce)
{
    ASSERT_EQ(::mkdir(Files.File("empty").c_str(), 0755), 0);
    TConsumer Consumer;
    TDropPipeline Pipeline({Files.File("empty")}, ReadSongArchive, Consumer.Wake(), Options(2, false));
    EXPECT_TRUE(Consumer.Drain(Pipeline).empty());
    EXPECT_TRUE(Pipeline.Finished());
}

// One pool serves drop after drop, on its own threads.
TEST_F(DropPipeline, APoolServesOneDropAfterAnother)
{
    const std::vector<std::string> Paths = Songs(40);
    TWorkerPool Pool(3);
    std::mutex Lock;
    std::set<std::thread::id> PoolThreads, Readers;
    Pool.Start(
        [&](unsigned) {
            const std::lock_guard<std::mutex> Guard(Lock);
            PoolThreads.insert(std::this_thread::get_id());
        },
        3);
    Pool.Wait();
    const TSongReader Noting = [&](const std::string &Path, std::optional<TFileIdentity> *Identity) {
        {
            const std::lock_guard<std::mutex> Guard(Lock);
            Readers.insert(std::this_thread::get_id());
        }
        return Uneven()(Path, Identity);
    };
    for (int Round = 0; Round < 2; ++Round) {
        TConsumer Consumer;
        TDropPipeline Pipeline(Paths, Noting, Consumer.Wake(), Options(3, false), &Pool);
        EXPECT_EQ(PathsOf(Consumer.Drain(Pipeline)), Paths);
        EXPECT_EQ(Pipeline.Workers(), 3u);
    }
    EXPECT_EQ(PoolThreads.size(), 3u);
    for (const std::thread::id &Thread : Readers)
        EXPECT_TRUE(PoolThreads.contains(Thread)) << "a drop ran on a thread of its own";
}

TEST(WorkerPool, RunsATaskOnAsManyThreadsAsAskedAndWaitsForThem)
{
    TWorkerPool Pool(4);
    std::atomic<int> Ran{0};
    std::atomic<unsigned> Indexes{0};
    Pool.Start(
        [&](unsigned Index) {
            std::this_thread::sleep_for(5ms);
            Indexes |= 1u << Index;
            ++Ran;
        },
        3);
    Pool.Wait();
    EXPECT_EQ(Ran.load(), 3);
    EXPECT_EQ(Indexes.load(), 0b111u);
    Pool.Start([&](unsigned) { ++Ran; }, 10); // never more than the pool has
    Pool.Wait();
    EXPECT_EQ(Ran.load(), 7);
}

// A process held to some cores, as taskset or a container's cpuset holds it, reads with workers
// for those cores, not for every core of the machine.
TEST(DropWorkers, FollowTheCoresTheProcessMayUse)
{
    cpu_set_t Before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof Before, &Before), 0);
    cpu_set_t One;
    CPU_ZERO(&One);
    for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu) {
        if (CPU_ISSET(Cpu, &Before)) {
            CPU_SET(Cpu, &One);
            break;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof One, &One), 0);
    const unsigned Held = DefaultDropWorkers();
    ASSERT_EQ(::sched_setaffinity(0, sizeof Before, &Before), 0);
    EXPECT_EQ(Held, 2u);
    EXPECT_EQ(DefaultDropWorkers(), std::min(static_cast<unsigned>(CPU_COUNT(&Before)) + 1, 64u));
}

} // namespace
