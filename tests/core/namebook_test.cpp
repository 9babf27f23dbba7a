// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list's names without a window: clashes in a folder, the same map or another, names too
// long or without values, files on the disk, and which rows a change touches.
#include "namebook.h"
#include "fakemaps.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TNamedFile File(const std::string &Path, size_t NameMax = MaxFileNameBytes)
{
    return NamedFileAt(Path, std::nullopt, NameMax);
}

std::set<TRowId> Changed(TNameBook &Book)
{
    const std::vector<TRowId> Rows = Book.TakeChanged();
    return {Rows.begin(), Rows.end()};
}

// Rows proposing names in folders: "folder/file" -> proposed name, with a map number or none.
struct TRowSetup {
    std::string Path;
    std::string Name;
    std::optional<int> Map;
};

struct TClashCase {
    const char *Name;
    std::vector<TRowSetup> Rows;
    std::vector<unsigned> Warnings; // per row
};
void PrintTo(const TClashCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class Clashes : public ::testing::TestWithParam<TClashCase> {};

TEST_P(Clashes, EachRowGetsItsWarnings)
{
    TFakeMaps Maps;
    TNameBook Book(Maps.Reader());
    TRowId Id = 1;
    for (const TRowSetup &Row : GetParam().Rows) {
        if (Row.Map)
            Maps.Of[Row.Path] = *Row.Map;
        Book.Add(Id++, File(Row.Path), Row.Name, false, false);
    }
    for (size_t i = 0; i < GetParam().Warnings.size(); ++i)
        EXPECT_EQ(Book.Warnings(i + 1), GetParam().Warnings[i]) << "row " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clashes,
    ::testing::Values(
        TClashCase{"OneFolderOneName",
                   {{"/s/a.zip", "X.zip", {}}, {"/s/b.zip", "X.zip", {}}},
                   {nwSameAsOtherRow, nwSameAsOtherRow}},
        TClashCase{"TwoFolders", {{"/s/a.zip", "X.zip", {}}, {"/t/b.zip", "X.zip", {}}}, {nwNone, nwNone}},
        TClashCase{"OtherNames", {{"/s/a.zip", "X.zip", {}}, {"/s/b.zip", "Y.zip", {}}}, {nwNone, nwNone}},
        TClashCase{"DuplicateDownload", {{"/s/a.zip", "X.zip", 1}, {"/s/b.zip", "X.zip", 1}}, {nwSameMap, nwSameMap}},
        TClashCase{"Namesakes", {{"/s/a.zip", "X.zip", 1}, {"/s/b.zip", "X.zip", 2}}, {nwOtherMap, nwOtherMap}},
        // Deleting the duplicate still leaves a name to change.
        TClashCase{"DuplicateAndNamesake",
                   {{"/s/a.zip", "X.zip", 1}, {"/s/b.zip", "X.zip", 1}, {"/s/c.zip", "X.zip", 2}},
                   {nwSameMap | nwOtherMap, nwSameMap | nwOtherMap, nwOtherMap}},
        TClashCase{"AMapThatCannotBeTold",
                   {{"/s/a.zip", "X.zip", 1}, {"/s/b.zip", "X.zip", {}}},
                   {nwSameAsOtherRow, nwSameAsOtherRow}},
        TClashCase{"TwinsBesideOneUnknown",
                   {{"/s/a.zip", "X.zip", 1}, {"/s/b.zip", "X.zip", 1}, {"/s/c.zip", "X.zip", {}}},
                   {nwSameMap | nwSameAsOtherRow, nwSameMap | nwSameAsOtherRow, nwSameAsOtherRow}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(NameBook, TheSameMapNamesTheOtherDownload)
{
    TFakeMaps Maps;
    Maps.Of = {{"/s/a.zip", 1}, {"/s/b.zip", 1}};
    TNameBook Book(Maps.Reader());
    Book.Add(1, File("/s/a.zip"), "X.zip", false, false);
    Book.Add(2, File("/s/b.zip"), "X.zip", false, false);
    EXPECT_EQ(Book.SameMapAs(1), TRowId(2));
    EXPECT_EQ(Book.SameMapAs(2), TRowId(1));
}

TEST(NameBook, NameOfIsTheNameFiledLast)
{
    TNameBook Book([](const std::string &) { return std::nullopt; });
    Book.Add(1, File("/s/a.zip"), "X.zip", false, false);
    Book.Add(2, File("/s/b.zip"), "Y.zip", false, false);
    Book.Propose(1, "Z.zip", false);
    Book.ProposeAll({{2, "W.zip", false}});
    EXPECT_EQ(Book.NameOf(1), "Z.zip");
    EXPECT_EQ(Book.NameOf(2), "W.zip");
    Book.Remove(1);
    EXPECT_EQ(Book.NameOf(1), "");
}

// Only rows that share a name pay for reading their map, once.
TEST(NameBook, AMapIsReadWhenItsRowFirstSharesItsName)
{
    TFakeMaps Maps;
    TNameBook Book(Maps.Reader());
    Book.Add(1, File("/s/a.zip"), "X.zip", false, false);
    Book.Add(2, File("/s/b.zip"), "Y.zip", false, false);
    EXPECT_TRUE(Maps.Reads.empty());
    Book.Propose(2, "X.zip", false);
    Book.Propose(2, "Z.zip", false);
    Book.Propose(2, "X.zip", false);
    EXPECT_EQ(Maps.Reads, (std::map<std::string, int>{{"/s/a.zip", 1}, {"/s/b.zip", 1}}));
}

TEST(NameBook, NamesTooLongOrWithoutValues)
{
    TNameBook Book([](const std::string &) { return std::nullopt; });
    Book.Add(1, File("/s/a.zip", 10), "0123456789.zip", false, false);
    Book.Add(2, File("/s/b.zip", 14), "0123456789.zip", false, false);
    Book.Add(3, File("/s/c.zip"), "c.zip", true, false);
    EXPECT_EQ(Book.Warnings(1), nwTooLong | nwSameAsOtherRow);
    EXPECT_EQ(Book.Warnings(2), nwSameAsOtherRow);
    EXPECT_EQ(Book.Warnings(3), nwNoValues);
    EXPECT_EQ(Book.Warnings(4), nwNone); // no such row
}

// The disk is looked at when the caller has not, and again when asked.
TEST(NameBook, FilesOnTheDiskComeAndGo)
{
    TTestDir Dir;
    WriteWholeFile(Dir.File("X.zip"), "another file");
    TNameBook Book([](const std::string &) { return std::nullopt; });
    Book.Add(1, File(Dir.File("a.zip")), "X.zip", false);
    Book.Add(2, File(Dir.File("b.zip")), "Y.zip", false, true); // the caller has looked
    EXPECT_EQ(Book.Warnings(1), nwTakenOnDisk);
    EXPECT_EQ(Book.Warnings(2), nwTakenOnDisk);
    Changed(Book);
    ::unlink(Dir.File("X.zip").c_str());
    Book.RecheckDisk(1);
    Book.RecheckDisk(2);
    EXPECT_EQ(Book.Warnings(1), nwNone);
    EXPECT_EQ(Book.Warnings(2), nwNone);
    EXPECT_EQ(Changed(Book), (std::set<TRowId>{1, 2}));
    Book.RecheckDisk(1);
    EXPECT_TRUE(Changed(Book).empty()); // nothing changed, nothing told
}

// Names given all at once, as a new pattern gives them, meet the disk as names given one by one:
// a folder of many rows is listed once, and what the listing holds is looked at as before.
TEST(NameBook, NamesGivenAtOnceMeetTheDiskAsNamesGivenOneByOne)
{
    TTestDir Dir;
    constexpr int Rows = 100; // enough for the folder to be listed
    for (int Row = 0; Row < Rows; ++Row)
        WriteWholeFile(Dir.File(std::to_string(Row) + ".zip"), "song");
    WriteWholeFile(Dir.File("Taken.zip"), "another file");
    ASSERT_EQ(::symlink("nowhere", Dir.File("Dangling.zip").c_str()), 0);
    // Row 0 proposes the name of a file there, row 1 a dangling link's, row 2 its own name,
    // row 3 another row's archive; the rest names nobody has.
    const auto NameOf = [](int Row) -> std::string {
        switch (Row) {
        case 0:
            return "Taken.zip";
        case 1:
            return "Dangling.zip";
        case 2:
            return "2.zip";
        case 3:
            return "4.zip";
        default:
            return "New " + std::to_string(Row) + ".zip";
        }
    };
    const auto Load = [&](TNameBook &Book) {
        for (int Row = 0; Row < Rows; ++Row)
            Book.Add(static_cast<TRowId>(Row + 1), File(Dir.File(std::to_string(Row) + ".zip")), "Old.zip", false);
    };
    TNameBook OneByOne([](const std::string &) { return std::nullopt; });
    TNameBook AtOnce([](const std::string &) { return std::nullopt; });
    Load(OneByOne);
    Load(AtOnce);
    std::vector<TNameBook::TProposal> Proposals;
    std::deque<std::string> Names; // the proposals' names live as long as the call
    for (int Row = 0; Row < Rows; ++Row) {
        OneByOne.Propose(static_cast<TRowId>(Row + 1), NameOf(Row), false);
        Proposals.push_back({static_cast<TRowId>(Row + 1), Names.emplace_back(NameOf(Row)), false});
    }
    Proposals.push_back({Rows + 7, "Nobody.zip", false}); // a row the book does not hold
    AtOnce.ProposeAll(Proposals);
    for (int Row = 0; Row < Rows; ++Row)
        EXPECT_EQ(AtOnce.Warnings(static_cast<TRowId>(Row + 1)), OneByOne.Warnings(static_cast<TRowId>(Row + 1)))
            << "row " << Row;
    EXPECT_EQ(AtOnce.Warnings(1), nwTakenOnDisk);
    EXPECT_EQ(AtOnce.Warnings(2), nwTakenOnDisk);
    EXPECT_EQ(AtOnce.Warnings(3), nwNone);
    EXPECT_EQ(AtOnce.Warnings(4), nwTakenOnDisk);
    EXPECT_FALSE(AtOnce.Has(Rows + 7));
    EXPECT_EQ(Changed(AtOnce), Changed(OneByOne));
}

// Whatever happens, every row whose warnings change is told of; a drop of many rows with one name
// does not tell the whole group of every row that joins it.
TEST(NameBook, EveryRowWhoseWarningsChangeIsTold)
{
    std::mt19937 Random(20261216);
    TFakeMaps Maps;
    TNameBook Book(Maps.Reader());
    std::set<TRowId> Rows;
    std::map<TRowId, unsigned> Shown;
    TRowId Next = 1;
    size_t ToldOnAdding = 0, Added = 0;
    for (int Step = 0; Step < 3000; ++Step) {
        const int Kind = static_cast<int>(Random() % 10);
        const std::string Name = std::string(1, static_cast<char>('A' + Random() % 3)) + ".zip";
        if (Kind < 5 || Rows.empty()) {
            const TRowId Row = Next++;
            const std::string Path = (Random() % 2 ? "/s/" : "/t/") + std::to_string(Row) + ".zip";
            if (Random() % 4)
                Maps.Of[Path] = static_cast<int>(Random() % 3);
            Book.Add(Row, File(Path), Name, false, false);
            Rows.insert(Row);
        } else {
            const TRowId Row = *std::next(Rows.begin(), static_cast<long>(Random() % Rows.size()));
            if (Kind < 8) {
                Book.Propose(Row, Name, false);
            } else {
                Book.Remove(Row);
                Rows.erase(Row);
                Shown.erase(Row);
            }
        }
        const std::set<TRowId> Now = Changed(Book);
        if (Kind < 5) {
            ++Added;
            ToldOnAdding += Now.size();
        }
        for (const TRowId Row : Rows) {
            const unsigned Warnings = Book.Warnings(Row);
            const auto Before = Shown.find(Row);
            if (Before == Shown.end() || Before->second != Warnings) {
                ASSERT_TRUE(Now.contains(Row)) << "step " << Step << ": row " << Row << " changed untold";
            }
            Shown[Row] = Warnings;
        }
    }
    // With hundreds of rows among six names, telling a row's whole group would tell dozens.
    EXPECT_LT(static_cast<double>(ToldOnAdding) / static_cast<double>(Added), 4.0);
}

// Thousands of names filed, moved and left at random: each row still finds exactly the rows that
// share its name, whichever names left before it.
TEST(NameBook, ManyNamesComingAndGoingStillFindTheirNamesakes)
{
    std::mt19937 Random(20261217);
    TNameBook Book([](const std::string &) { return std::nullopt; });
    std::map<TRowId, std::pair<std::string, std::string>> Model; // row -> folder, name
    TRowId Next = 1;
    for (int Step = 0; Step < 20000; ++Step) {
        const int Kind = static_cast<int>(Random() % 10);
        const std::string Folder = Random() % 2 ? "/s" : "/t";
        const std::string Name = std::to_string(Random() % 3000) + ".zip";
        if (Kind < 5 || Model.empty()) {
            const TRowId Row = Next++;
            Book.Add(Row, File(Folder + "/" + std::to_string(Row) + ".zip"), Name, false, false);
            Model[Row] = {Folder, Name};
            continue;
        }
        const TRowId Row = std::next(Model.begin(), static_cast<long>(Random() % Model.size()))->first;
        if (Kind < 8) {
            Book.Propose(Row, Name, false);
            Model[Row].second = Name;
        } else {
            Book.Remove(Row);
            Model.erase(Row);
        }
    }
    std::map<std::pair<std::string, std::string>, int> Sharing;
    for (const auto &[Row, Key] : Model)
        ++Sharing[Key];
    for (const auto &[Row, Key] : Model)
        ASSERT_EQ(Book.Warnings(Row), Sharing[Key] > 1 ? nwSameAsOtherRow : nwNone)
            << "row " << Row << " " << Key.first << "/" << Key.second;
}

// The window takes each told row for a live one: a removed row is never told, and a row added
// again under the same handle is told once.
TEST(NameBook, RemovedRowsAreNotToldAndNoRowTwice)
{
    TNameBook Book([](const std::string &) { return std::nullopt; });
    for (TRowId Row = 1; Row <= 300; ++Row)
        Book.Add(Row, File("/s/" + std::to_string(Row) + ".zip"), Row % 2 ? "A.zip" : "B.zip", false, false);
    for (TRowId Row = 1; Row <= 200; ++Row)
        Book.Remove(Row);
    Book.Add(7, File("/s/7.zip"), "A.zip", false, false);
    std::vector<TRowId> Told = Book.TakeChanged();
    std::sort(Told.begin(), Told.end());
    std::vector<TRowId> Expected{7};
    for (TRowId Row = 201; Row <= 300; ++Row)
        Expected.push_back(Row);
    EXPECT_EQ(Told, Expected);
    EXPECT_TRUE(Book.TakeChanged().empty());
}

// A folder is not read again for a new pattern while nothing in it changed; a file that came
// since is seen all the same.
TEST(NameBook, AFileThatCameSinceTheLastPatternIsSeen)
{
    TTestDir Dir;
    constexpr int Rows = 80; // enough for the book to list the folder
    for (int Row = 0; Row < Rows; ++Row)
        WriteWholeFile(Dir.File(std::to_string(Row) + ".zip"), "archive");
    const timespec Then[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Dir.Path().c_str(), Then, 0), 0);
    TNameBook Book([](const std::string &) { return std::nullopt; });
    for (int Row = 0; Row < Rows; ++Row)
        Book.Add(static_cast<TRowId>(Row + 1), File(Dir.File(std::to_string(Row) + ".zip")), "Old.zip", false);
    const auto ProposeAll = [&] {
        std::vector<TNameBook::TProposal> Proposals;
        std::deque<std::string> Names;
        for (int Row = 0; Row < Rows; ++Row)
            Proposals.push_back({static_cast<TRowId>(Row + 1),
                                 Names.emplace_back("New " + std::to_string(Row) + ".zip"), false});
        Book.ProposeAll(Proposals);
    };
    ProposeAll();
    EXPECT_EQ(Book.Warnings(6), nwNone);
    WriteWholeFile(Dir.File("New 5.zip"), "came since");
    ProposeAll();
    EXPECT_EQ(Book.Warnings(6), nwTakenOnDisk);
    EXPECT_EQ(Book.Warnings(7), nwNone);
}

} // namespace

// Names given all at once, for every row or some, in any order, twice to a row or to a row the
// book does not hold, file every row where names given one by one do; every row whose warnings
// change is told, and when every row is named anew, a row that showed no warning and still has
// none is not told.
TEST(NameBook, NamesGivenAtOnceFileAsNamesGivenOneByOne)
{
    std::mt19937 Random(20261218);
    TFakeMaps Maps;
    TNameBook AtOnce(Maps.Reader());
    TNameBook OneByOne(Maps.Reader());
    std::vector<TRowId> Rows;
    std::map<TRowId, unsigned> Shown;
    TRowId Next = 1;
    size_t QuietRows = 0, ToldForNothing = 0;
    for (int Step = 0; Step < 600; ++Step) {
        const int Kind = static_cast<int>(Random() % 10);
        const auto NameFor = [&] { return std::string(1, static_cast<char>('A' + Random() % 12)) + ".zip"; };
        bool EveryRow = false;
        if (Kind < 3 || Rows.size() < 2) {
            const TRowId Row = Next++;
            const std::string Path = (Random() % 2 ? "/s/" : "/t/") + std::to_string(Row) + ".zip";
            if (Random() % 3)
                Maps.Of[Path] = static_cast<int>(Random() % 2);
            const std::string Name = NameFor();
            AtOnce.Add(Row, File(Path), Name, false, false);
            OneByOne.Add(Row, File(Path), Name, false, false);
            Rows.push_back(Row);
        } else if (Kind < 4) {
            const size_t At = Random() % Rows.size();
            AtOnce.Remove(Rows[At]);
            OneByOne.Remove(Rows[At]);
            Shown.erase(Rows[At]);
            Rows.erase(Rows.begin() + static_cast<long>(At));
        } else {
            // Every row, most often in the same order as the time before, as keystrokes give them;
            // or some rows, maybe one twice and one unknown.
            std::vector<TRowId> Named = Rows;
            if (Kind == 9)
                std::shuffle(Named.begin(), Named.end(), Random);
            EveryRow = Kind < 8;
            if (!EveryRow) {
                Named.resize(1 + Random() % Named.size());
                Named.push_back(Named.front());
                Named.push_back(Next + 1000);
            }
            std::vector<TNameBook::TProposal> Proposals;
            std::deque<std::string> Names;
            for (const TRowId Row : Named) {
                // Few rows change their name's warnings, as with most patterns.
                const std::string Name = Random() % 4 ? std::to_string(Row) + ".zip" : NameFor();
                const bool NoValues = Random() % 20 == 0;
                Proposals.push_back({Row, Names.emplace_back(Name), NoValues});
                OneByOne.Propose(Row, Name, NoValues);
            }
            AtOnce.ProposeAll(Proposals);
            OneByOne.TakeChanged();
        }
        const std::set<TRowId> Told = Changed(AtOnce);
        for (const TRowId Row : Rows) {
            const unsigned Warnings = AtOnce.Warnings(Row);
            ASSERT_EQ(Warnings, OneByOne.Warnings(Row)) << "step " << Step << ": row " << Row;
            const auto Before = Shown.find(Row);
            if (Before == Shown.end() || Before->second != Warnings) {
                ASSERT_TRUE(Told.contains(Row)) << "step " << Step << ": row " << Row << " changed untold";
            } else if (EveryRow && Warnings == nwNone && Before->second == nwNone) {
                ++QuietRows;
                ToldForNothing += Told.contains(Row);
            }
            Shown[Row] = Warnings;
        }
    }
    // A row is told once more after other changes touched it, not at every new pattern.
    EXPECT_GT(QuietRows, 1000u);
    EXPECT_LT(ToldForNothing * 4, QuietRows);
}

// A map that cannot be read for a reason no one foresaw stops a new pattern halfway: the rows it
// had not filed yet stand unfiled rather than in a group that is gone, and the next pattern files
// them all.
TEST(NameBook, ANewPatternStoppedHalfwayLeavesEveryRowSound)
{
    bool Fail = true;
    TNameBook Book([&](const std::string &) -> std::optional<TMapHash> {
        if (std::exchange(Fail, false))
            throw 42; // not an exception the book knows of
        return std::nullopt;
    });
    constexpr TRowId Rows = 40;
    for (TRowId Row = 1; Row <= Rows; ++Row)
        Book.Add(Row, File("/s/" + std::to_string(Row) + ".zip"), std::to_string(Row) + ".zip", false, false);
    Book.TakeChanged();
    const auto NameAll = [&](const std::function<std::string(TRowId)> &NameOf) {
        std::vector<TNameBook::TProposal> Proposals;
        std::deque<std::string> Names;
        for (TRowId Row = 1; Row <= Rows; ++Row)
            Proposals.push_back({Row, Names.emplace_back(NameOf(Row)), false});
        Book.ProposeAll(Proposals);
    };
    // Rows 10 and 11 share a name: reading their map throws, with rows 12 and on not filed yet.
    EXPECT_THROW(NameAll([](TRowId Row) { return std::to_string(Row == 11 ? 10 : Row) + " new.zip"; }), int);
    for (TRowId Row = 1; Row <= Rows; ++Row)
        EXPECT_LE(Book.Warnings(Row), nwSameAsOtherRow) << "row " << Row;
    // The row being filed got as far as its name: the two sharing it both say so, and once one
    // goes the other no longer does.
    EXPECT_EQ(Book.Warnings(10), Book.Warnings(11));
    const std::vector<TRowId> Told = Book.TakeChanged();
    for (TRowId Row = 12; Row <= Rows; ++Row)
        EXPECT_NE(std::find(Told.begin(), Told.end(), Row), Told.end()) << "row " << Row;
    Book.Remove(11);
    EXPECT_EQ(Book.Warnings(10), nwNone);
    Book.Add(11, File("/s/11.zip"), "11.zip", false, false);
    NameAll([](TRowId Row) { return Row == 31 ? "30.zip" : std::to_string(Row) + ".zip"; });
    for (TRowId Row = 1; Row <= Rows; ++Row)
        EXPECT_EQ(Book.Warnings(Row), Row == 30 || Row == 31 ? nwSameAsOtherRow : nwNone) << "row " << Row;
}
