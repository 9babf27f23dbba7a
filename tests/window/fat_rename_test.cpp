// Renaming on a real FAT file system, mounted through FUSE as USB sticks and phone cards often
// are: it takes neither the no-replace flag nor hard links. Skipped, with the reason, where
// FUSE cannot be used; the mount never outlives the test.
#include "fatmount.h"
#include "renamer.h"
#include "windowtestutil.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>

namespace {

using TFiles = std::map<std::string, std::string>; // name -> bytes

const std::string First = "PK first archive bytes";
const std::string Second = "PK second archive bytes";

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

struct TFatCase {
    const char *Name;
    std::string NewName;
    TRenameOutcome Expected;
    TFiles After;
};
void PrintTo(const TFatCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class FatCases : public FatFolder, public ::testing::WithParamInterface<TFatCase> {};

TEST_P(FatCases, RenamesWithoutReplacingAnything)
{
    WriteWholeFile(Path("a.zip"), First);
    WriteWholeFile(Path("b.zip"), Second);
    EXPECT_EQ(RenameArchive(Path("a.zip"), GetParam().NewName), GetParam().Expected);
    EXPECT_EQ(Contents(), GetParam().After) << "a file was replaced, lost or left behind";
}

const TFiles Untouched{{"a.zip", First}, {"b.zip", Second}};

INSTANTIATE_TEST_SUITE_P(
    Table, FatCases,
    ::testing::Values(
        TFatCase{"FreeName", "Artist - Title (Easy,Hard).zip", {true},
                 {{"Artist - Title (Easy,Hard).zip", First}, {"b.zip", Second}}},
        TFatCase{"TakenName", "b.zip", {false, TRenameProblem::Exists}, Untouched},
        // FAT compares names without regard to letter case.
        TFatCase{"TakenInOtherLetterCase", "B.ZIP", {false, TRenameProblem::Exists}, Untouched},
        TFatCase{"CharacterFatCannotHold", "AC:DC - Song.zip", {false, TRenameProblem::NotAllowedHere}, Untouched},
        TFatCase{"UnchangedName", "a.zip", {true}, Untouched}),
    [](const ::testing::TestParamInfo<TFatCase> &Info) { return std::string(Info.param.Name); });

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
    DropAndWait(*Form, QStringList{QString::fromStdString(Path("a.zip")),
                                                     QString::fromStdString(Path("c.zip"))});
    ASSERT_EQ(Form->lsFiles->topLevelItemCount(), 2);
    for (int Row = 0; Row < 2; ++Row)
        Form->lsFiles->topLevelItem(Row)->setCheckState(colFilename, Qt::Checked);
    Form->btnRenameFilesClick(Form->btnRenameFiles);
    ASSERT_EQ(Form.Messages.size(), size_t(1));
    const QString Text = Form.Messages[0].Text;
    EXPECT_TRUE(Text.startsWith("1 Files have been renamed.\nc.zip was not renamed: the new name is not allowed here"))
        << Text.toStdString();
    EXPECT_EQ(Contents(), (TFiles{{"Artist - Title (Easy,Hard).zip", Before.at("a.zip")}, {"c.zip", Before.at("c.zip")}}));
    EXPECT_TRUE(Temp.Entries().empty());
}

} // namespace
