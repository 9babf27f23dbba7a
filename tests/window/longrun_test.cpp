// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Three drops of 10,000 archives into one window with Clear List between them: a leak per
// archive or per row would show as resident memory growing from round to round.
#include "rawzip.h"
#include "windowtestutil.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int Archives = 10000;
constexpr int Rounds = 3;

long ResidentKiB()
{
    std::ifstream Statm("/proc/self/statm");
    long Size = 0, Resident = 0;
    Statm >> Size >> Resident;
    return Resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Deferred deletions and other posted work count against the round that caused them.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(LongRun, ThreeDropsOfTenThousandArchivesKeepMemoryFlat)
{
    TTestDir Files;
    TTestDir Temp;
    TScopedEnv Env("TEMP", Temp.Path().c_str());
    QStringList Paths;
    for (int i = 0; i < Archives; ++i) {
        TRawMember Cover, Info;
        Cover.Name = "cover.jpg";
        Cover.Data = std::string(64, 'c');
        Info.Name = "Info.dat";
        Info.Data = SongJson({"Song " + std::to_string(i), "Artist " + std::to_string(i % 97), "Mapper",
                              i % 2 ? "Easy,Hard" : "Expert"});
        Info.Deflate = true;
        const std::string Path = Files.File("song-" + std::to_string(i) + ".zip");
        WriteWholeFile(Path, RawZip({Cover, Info}));
        Paths << QString::fromStdString(Path);
    }

    TScriptedForm Form;
    std::vector<long> Rss;
    for (int Round = 1; Round <= Rounds; ++Round) {
        DropAndWait(*Form, Paths);
        Settle();
        ASSERT_EQ(RowCount(Form->lsFiles), Archives);
        Rss.push_back(ResidentKiB());
        std::cout << "round " << Round << ": " << Archives << " rows, resident " << Rss.back() << " KiB" << std::endl;
        ::testing::Test::RecordProperty("resident_kib_round_" + std::to_string(Round), std::to_string(Rss.back()));
        Form->btnClearList->click();
        Settle();
        ASSERT_EQ(RowCount(Form->lsFiles), 0);
    }
    EXPECT_TRUE(Form.Messages.empty());
    EXPECT_TRUE(Temp.Entries().empty());
    EXPECT_LE(Rss.back(), Rss.front() + Rss.front() / 20)
        << "resident memory grew by more than 5 % from the first round to the last";
}

} // namespace
