// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile drops through the whole window: crafted archives and file-system faults, seen as the
// rows and messages the user gets. The temporary folder holds nothing afterwards.
#include "hostilecases.h"
#include "hostileutil.h"
#include "songarchive.h"
#include "windowtestutil.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> Std(const QStringList &List)
{
    std::vector<std::string> Out;
    for (const QString &s : List)
        Out.push_back(s.toStdString());
    return Out;
}

class HostileDrop : public ::testing::Test {
protected:
    TTestDir Files;
    TTestDir Root;
    std::string Temp = Root.File("temp");
    std::unique_ptr<TScopedEnv> Env;
    TScriptedForm Form;

    void SetUp() override
    {
        ASSERT_EQ(::mkdir(Temp.c_str(), 0700), 0);
        Env = std::make_unique<TScopedEnv>("TEMP", Temp.c_str());
    }
    void TearDown() override { EXPECT_TRUE(EntriesOf(Temp).empty()); }

    QString Song(const std::string &Name, const std::string &SongName)
    {
        return MakeSongArchive(Files, Name, {SongName, "Artist", "Mapper", "Easy"});
    }
    void Drop(const QStringList &Paths) { DropAndWait(*Form, Paths); }
    std::vector<std::string> Column(int Col) { return Std(ColumnTexts(Form->lsFiles, Col)); }
};

TEST_F(HostileDrop, OneDropOfEveryCraftedArchiveGivesExactlyTheReadableRows)
{
    QStringList Paths{Song("first.zip", "First")};
    std::vector<std::string> Names{"first.zip"}, Songs{"First"};
    for (const THostileCase &Case : HostileCases()) {
        const std::string Name = std::string(Case.Name) + ".zip";
        WriteWholeFile(Files.File(Name), Case.Bytes());
        Paths << QString::fromStdString(Files.File(Name));
        if (Case.Expected) {
            Names.push_back(Name);
            Songs.push_back(Case.Expected->SongName);
        }
    }
    // Two that the reader's own tests cover, here as part of one drop: half an archive, and a
    // description one byte over the size limit.
    const std::string Halved = Files.File("halved.zip");
    WriteZip(Halved, {{"info.dat", HostileJson}});
    WriteWholeFile(Halved, ReadWholeFile(Halved).substr(0, ReadWholeFile(Halved).size() / 2));
    const std::string Oversize = Files.File("oversize.zip");
    WriteZip(Oversize, {{"info.dat", HostileJson + std::string(MaxInfoFileSize + 1 - HostileJson.size(), ' ')}});
    Paths << QString::fromStdString(Halved) << QString::fromStdString(Oversize) << Song("last.zip", "Last");
    Names.push_back("last.zip");
    Songs.push_back("Last");

    Drop(Paths);

    EXPECT_EQ(Column(colFilename), Names);
    EXPECT_EQ(Column(colSongName), Songs);
    EXPECT_TRUE(Form.Messages.empty());
    EXPECT_TRUE(Form->btnClearList->isEnabled()) << "the buttons were not recomputed after the drop";
}

TEST_F(HostileDrop, FilesThatVanishAfterTheDropAreSkipped)
{
    const QString A = Song("a.zip", "A"), B = Song("b.zip", "B");
    QStringList Gone;
    for (const char *Name : {"removed.zip", "now-folder.zip", "now-dangling-link.zip"})
        Gone << Song(Name, "Gone");
    ASSERT_EQ(::unlink(Gone[0].toStdString().c_str()), 0);
    ASSERT_EQ(::unlink(Gone[1].toStdString().c_str()), 0);
    ASSERT_EQ(::mkdir(Gone[1].toStdString().c_str(), 0755), 0);
    ASSERT_EQ(::unlink(Gone[2].toStdString().c_str()), 0);
    ASSERT_EQ(::symlink(Files.File("nothing-here").c_str(), Gone[2].toStdString().c_str()), 0);

    Drop(QStringList{A} + Gone + QStringList{B});

    EXPECT_EQ(Column(colFilename), (std::vector<std::string>{"a.zip", "b.zip"}));
    EXPECT_TRUE(Form.Messages.empty());
}

TEST_F(HostileDrop, TemporaryFolderLinkedToAFolderWorks)
{
    const std::string Link = Root.File("temp-link");
    ASSERT_EQ(::symlink(Temp.c_str(), Link.c_str()), 0);
    TScopedEnv LinkEnv("TEMP", Link.c_str());

    Drop({Song("a.zip", "A")});

    EXPECT_EQ(Column(colSongName), std::vector<std::string>{"A"});
    EXPECT_TRUE(Form.Messages.empty());
}

TEST_F(HostileDrop, TemporaryFolderLinkedToNothingStopsTheDropWithItsReason)
{
    Drop({Song("before.zip", "Before")});
    const std::string Gone = Root.File("gone");
    const std::string Link = Root.File("temp-link");
    ASSERT_EQ(::symlink(Gone.c_str(), Link.c_str()), 0);
    TScopedEnv LinkEnv("TEMP", Link.c_str());
    const QString B = Song("b.zip", "B");

    Drop({B, Song("c.zip", "C")});

    ASSERT_EQ(Form.Messages.size(), 1u);
    const std::string Text = Form.Messages[0].Text.toStdString();
    EXPECT_EQ(Form.Messages[0].Kind, QMessageBox::Critical);
    EXPECT_NE(Text.find(B.toStdString()), std::string::npos) << Text;
    EXPECT_NE(Text.find("symbolic link to " + Gone), std::string::npos) << Text;
    EXPECT_EQ(Column(colSongName), std::vector<std::string>{"Before"});
    EXPECT_EQ(::access(Gone.c_str(), F_OK), -1) << "the link's target must not be made";
}

TEST_F(HostileDrop, FullTemporaryFileSystemGivesNoRowsAndNoMessage)
{
    const std::string Full = Root.File("tmpfs");
    TTinyTmpfs Fs(Full, "size=64k,mode=0700");
    if (!Fs.Mounted())
        GTEST_SKIP() << Fs.Why();
    ASSERT_EQ(FillUp(Full + "/filler"), ENOSPC);
    TScopedEnv FullEnv("TEMP", Full.c_str());

    Drop({Song("a.zip", "A"), Song("b.zip", "B")});

    EXPECT_TRUE(Column(colFilename).empty());
    EXPECT_TRUE(Form.Messages.empty());
    EXPECT_EQ(EntriesOf(Full), std::vector<std::string>{"filler"});
}

} // namespace
