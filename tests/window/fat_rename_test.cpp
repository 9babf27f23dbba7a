// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming from the window on a real FAT file system, mounted through FUSE as USB sticks and
// phone cards often are: it takes neither the no-replace flag nor hard links. Skipped, with the
// reason, where FUSE cannot be used; the mount never outlives the test. The renamer's own cases
// run on FAT in tests/core/renamer_test.cpp.
#include "fatmount.h"
#include "windowtestutil.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

using TFiles = std::map<std::string, std::string>; // name -> bytes

class FatFolder : public ::testing::Test {
protected:
    TTestDir Root;
    std::unique_ptr<TFatMount> Fat;
    std::string Point;

    void SetUp() override
    {
        Fat = std::make_unique<TFatMount>(Root.Path());
        Point = Fat->Path();
        if (!Fat->Mounted())
            GTEST_SKIP() << Fat->Why();
    }
    void TearDown() override
    {
        Fat.reset();
        EXPECT_FALSE(FuseMountedOn(Point)) << "the FAT mount outlived the test";
    }
    std::string Path(const std::string &Name) const { return Point + "/" + Name; }

    TFiles Contents() const
    {
        TFiles Files;
        for (const auto &Entry : std::filesystem::directory_iterator(Point))
            Files[Entry.path().filename().string()] = ReadWholeFile(Entry.path().string());
        return Files;
    }
};

TEST_F(FatFolder, RenameCheckedFilesInTheWindow)
{
    TTestDir Temp;
    TScopedEnv Env("TEMP", Temp.Path().c_str());
    TScriptedForm Form;
    // fusefat takes a file written at once, not libzip's writes here and there.
    WriteZip(Temp.File("a.zip"), {{"Info.dat", SongJson({"Title", "Artist", "Mapper", "Easy,Hard"})}});
    // fusefat stores plain ASCII names only; the kernel's vfat refuses ":" and the like instead.
    WriteZip(Temp.File("c.zip"), {{"Info.dat", SongJson({"Song", "\xC3\x9Cml\xC3\xA4ut", "Mapper", "Hard"})}});
    for (const char *Name : {"a.zip", "c.zip"}) {
        WriteWholeFile(Path(Name), ReadWholeFile(Temp.File(Name)));
        std::filesystem::remove(Temp.File(Name));
    }
    const TFiles Before = Contents();
    DropAndWait(*Form, QStringList{QString::fromStdString(Path("a.zip")), QString::fromStdString(Path("c.zip"))});
    ASSERT_EQ(RowCount(Form->lsFiles), 2);
    for (int Row = 0; Row < 2; ++Row)
        SetChecked(Form->lsFiles, Row, true);
    Form->btnRenameFilesClick(Form->btnRenameFiles);
    ASSERT_EQ(Form.Messages.size(), size_t(1));
    const QString Text = Form.Messages[0].Text;
    EXPECT_TRUE(Text.startsWith("1 Files have been renamed.\nc.zip was not renamed: the new name is not allowed here"))
        << Text.toStdString();
    EXPECT_EQ(Contents(),
              (TFiles{{"Artist - Title (Easy,Hard).zip", Before.at("a.zip")}, {"c.zip", Before.at("c.zip")}}));
    EXPECT_TRUE(Temp.Entries().empty());
}

} // namespace
