// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song list's rows without a window: ids that outlive moves, names made and filed again as
// values and patterns change, warnings with the rows they name, renames that can be undone, and
// duplicate downloads to the trash and back.
#include "songrows.h"
#include "fakemaps.h"
#include "hostileutil.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read song as a drop hands it over. Its NewName is what the drop proposed; Add with another
// pattern names it itself.
TDropResult Song(const std::string &Path, const std::string &SongName, const std::string &Author,
                 const std::string &Mapper = "M", const std::string &Levels = "Easy")
{
    TDropResult Read;
    Read.Path = Path;
    Read.Info = TSongInfo{SongName, Author, Mapper, Levels};
    Read.NameMax = MaxFileNameBytes;
    Read.NewName = "drop's name.zip";
    return Read;
}

// The pattern no drop of these tests was read with: Add names the row itself.
TNamePattern OtherPattern()
{
    return *TNamePattern::TryParse("{key} {song}");
}

std::set<TSongRowId> Changed(TSongRows &Rows)
{
    const std::vector<TSongRowId> Ids = Rows.TakeChanged();
    EXPECT_EQ(std::set<TSongRowId>(Ids.begin(), Ids.end()).size(), Ids.size()) << "a row told twice";
    return {Ids.begin(), Ids.end()};
}

std::vector<TSongRowId> Order(const TSongRows &Rows)
{
    std::vector<TSongRowId> Ids;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position)
        Ids.push_back(Rows.IdAt(Position));
    return Ids;
}

TSongRowId AddNamed(TSongRows &Rows, TDropResult Read)
{
    return *Rows.Add(std::move(Read), OtherPattern());
}

} // namespace

TEST(SongRows, IdsOutliveRemovesAndSorts)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "Delta", "X"));
    const TSongRowId B = AddNamed(Rows, Song("/s/b.zip", "Bravo", "X"));
    const TSongRowId C = AddNamed(Rows, Song("/s/c.zip", "Charlie", "X"));
    const TSongRowId D = AddNamed(Rows, Song("/s/d.zip", "Alpha", "X"));
    EXPECT_EQ(std::set<TSongRowId>({A, B, C, D}).size(), 4u);

    Rows.Remove(B);
    EXPECT_FALSE(Rows.Has(B));
    EXPECT_EQ(Rows.PositionOf(B), std::nullopt);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{A, C, D}));
    EXPECT_EQ(Rows.PositionOf(D), 2u);

    Rows.Sort([&](TSongRowId L, TSongRowId R) {
        return Rows.Value(L, TSongField::SongName) < Rows.Value(R, TSongField::SongName);
    });
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{D, C, A}));
    for (const auto &[Id, Path, Name] :
         {std::tuple{A, "/s/a.zip", "Delta"}, {C, "/s/c.zip", "Charlie"}, {D, "/s/d.zip", "Alpha"}}) {
        EXPECT_EQ(Rows.Path(Id), Path);
        EXPECT_EQ(Rows.Value(Id, TSongField::SongName), Name);
        EXPECT_EQ(Rows.IdAt(*Rows.PositionOf(Id)), Id);
    }

    // The last id removed is never given again.
    Rows.Remove(D);
    const TSongRowId E = AddNamed(Rows, Song("/s/e.zip", "Echo", "X"));
    EXPECT_NE(E, D);
    EXPECT_NE(E, B);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{C, A, E}));
}

// Rows removed from the end up, from the start down and here and there, each with its look-ups
// between: every row left is found where it stands.
TEST(SongRows, PositionsFollowRemovesInAnyOrder)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    std::vector<TSongRowId> Expected;
    for (int i = 0; i < 12; ++i)
        Expected.push_back(AddNamed(Rows, Song("/s/" + std::to_string(i) + ".zip", std::to_string(i), "X")));
    for (const size_t At : {11u, 9u, 0u, 0u, 4u, 2u, 5u}) {
        Rows.Remove(Expected[At]);
        Expected.erase(Expected.begin() + static_cast<std::ptrdiff_t>(At));
        for (size_t Position = 0; Position < Expected.size(); ++Position)
            ASSERT_EQ(Rows.PositionOf(Expected[Position]), Position) << "after removing the row at " << At;
        EXPECT_EQ(Order(Rows), Expected);
    }
}

TEST(SongRows, ARowTakesTheDropsNameWhenTheDropFollowedThePatternInForce)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId Same = *Rows.Add(Song("/s/a.zip", "Song", "Author"));
    const TSongRowId Other = *Rows.Add(Song("/s/1f2e.zip", "Song", "Author", "Mapper", "Hard"), OtherPattern());
    EXPECT_EQ(Rows.ProposedName(Same), "drop's name.zip");
    EXPECT_EQ(Rows.ProposedName(Other), "Author - Song (Hard).zip");
    EXPECT_EQ(Rows.FileName(Other), "1f2e.zip");
    EXPECT_FALSE(Rows.IsChecked(Other));

    TDropResult NoSong;
    NoSong.Path = "/s/readme.txt";
    EXPECT_EQ(Rows.Add(NoSong), std::nullopt);
    EXPECT_EQ(Rows.RowCount(), 2u);
}

// A folder's name has no extension, and an archive named by its key gives the key to the name.
TEST(SongRows, SongFoldersAndKeysAreNamedAsFilesAre)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    TDropResult Folder = Song("/s/3f9a (Song - M)", "Song", "Author");
    Folder.SongFolder = true;
    const TSongRowId InFolder = AddNamed(Rows, Folder);
    const TSongRowId Archive = AddNamed(Rows, Song("/s/3f9a (Song - M).zip", "Song", "Author"));
    Rows.SetPattern(*TNamePattern::TryParse("{key} ({song} - {mapper})"));
    EXPECT_TRUE(Rows.IsSongFolder(InFolder));
    EXPECT_EQ(Rows.ProposedName(InFolder), "3f9a (Song - M)");
    EXPECT_EQ(Rows.ProposedName(Archive), "3f9a (Song - M).zip");
}

TEST(SongRows, AChangedValueRenamesAndRefilesTheRow)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "One", "X"));
    const TSongRowId B = AddNamed(Rows, Song("/s/b.zip", "Two", "X"));
    Changed(Rows);

    Rows.SetValue(B, TSongField::SongName, "One");
    EXPECT_EQ(Rows.ProposedName(B), "X - One (Easy).zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwSameAsOtherRow);
    EXPECT_EQ(Rows.Warnings(B).Bits, nwSameAsOtherRow);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A, B}));

    Rows.SetValue(B, TSongField::Levels, "Hard, Expert");
    EXPECT_EQ(Rows.ProposedName(B), "X - One (Hard, Expert).zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwNone);
    EXPECT_EQ(Rows.Warnings(B).Bits, nwNone);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A, B}));

    // Neither a song name nor an author: the archive keeps its own name, and says why.
    Rows.SetValue(A, TSongField::SongName, "");
    Rows.SetValue(A, TSongField::SongAuthor, "");
    EXPECT_EQ(Rows.ProposedName(A), "a.zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwNoValues);
}

TEST(SongRows, FlipAuthorsSwapsTheAuthorsAndRenames)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "Song", "Mapper Mo", "Artist Al"));
    Changed(Rows);
    Rows.FlipAuthors(A);
    EXPECT_EQ(Rows.Value(A, TSongField::SongAuthor), "Artist Al");
    EXPECT_EQ(Rows.Value(A, TSongField::LevelAuthor), "Mapper Mo");
    EXPECT_EQ(Rows.ProposedName(A), "Artist Al - Song (Easy).zip");
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A}));
}

TEST(SongRows, APatternRenamesEveryRowAndTellsOfEach)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    std::vector<TSongRowId> Ids;
    for (const char *Name : {"a", "b", "c"})
        Ids.push_back(AddNamed(Rows, Song(std::string("/s/") + Name + ".zip", Name, "X", "Mapper")));
    Changed(Rows);

    Rows.SetPattern(*TNamePattern::TryParse("{song} [{mapper}]"));
    EXPECT_EQ(Rows.ProposedName(Ids[0]), "a [Mapper].zip");
    EXPECT_EQ(Rows.ProposedName(Ids[1]), "b [Mapper].zip");
    EXPECT_EQ(Rows.ProposedName(Ids[2]), "c [Mapper].zip");
    EXPECT_EQ(Changed(Rows), std::set<TSongRowId>(Ids.begin(), Ids.end()));

    // Every row named the same by a pattern that leaves out the song: a clash in one folder.
    Rows.SetPattern(*TNamePattern::TryParse("{mapper}"));
    for (const TSongRowId Id : Ids) {
        EXPECT_EQ(Rows.ProposedName(Id), "Mapper.zip");
        EXPECT_EQ(Rows.Warnings(Id).Bits, nwSameAsOtherRow);
    }
    EXPECT_EQ(Changed(Rows), std::set<TSongRowId>(Ids.begin(), Ids.end()));
    EXPECT_TRUE(Rows.RowsWithoutWarning().empty());
    // A value changed after the pattern is named by it.
    Rows.SetValue(Ids[1], TSongField::LevelAuthor, "Other");
    EXPECT_EQ(Rows.ProposedName(Ids[1]), "Other.zip");
    EXPECT_EQ(Rows.RowsWithoutWarning(), (std::vector<TSongRowId>{Ids[1]}));
}

// Three downloads under one name, a and b the same map, c another.
class ThreeDownloads : public ::testing::Test {
protected:
    TFakeMaps Maps{{{"/s/a.zip", 1}, {"/s/b.zip", 1}, {"/s/c.zip", 2}}, {}};
    TSongRows Rows{Maps.Reader()};
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "Song", "X"));
    const TSongRowId B = AddNamed(Rows, Song("/s/b.zip", "Song", "X"));
    const TSongRowId C = AddNamed(Rows, Song("/s/c.zip", "Song", "X"));
};

// The duplicates name each other and the namesake, the namesake one of them.
TEST_F(ThreeDownloads, WarningsNameTheRowsTheySpeakOf)
{
    const TSongWarnings OfA = Rows.Warnings(A), OfB = Rows.Warnings(B), OfC = Rows.Warnings(C);
    EXPECT_EQ(OfA.Bits, nwSameMap | nwOtherMap);
    EXPECT_EQ(OfA.SameMapAs, B);
    EXPECT_EQ(OfA.OtherMapAs, C);
    EXPECT_EQ(OfB.Bits, nwSameMap | nwOtherMap);
    EXPECT_EQ(OfB.SameMapAs, A);
    EXPECT_EQ(OfB.OtherMapAs, C);
    EXPECT_EQ(OfC.Bits, nwOtherMap);
    EXPECT_EQ(OfC.SameMapAs, std::nullopt);
    ASSERT_TRUE(OfC.OtherMapAs);
    EXPECT_TRUE(*OfC.OtherMapAs == A || *OfC.OtherMapAs == B);
}

TEST_F(ThreeDownloads, RemoveAndClearLeaveNoWarningBehind)
{
    Changed(Rows);

    Rows.Remove(B);
    EXPECT_EQ(Rows.Warnings(A).Bits, nwOtherMap);
    EXPECT_EQ(Rows.Warnings(A).SameMapAs, std::nullopt);
    EXPECT_EQ(Rows.Warnings(C).OtherMapAs, A);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A, C}));
    // A removed row is told of no more, even when it had changed before it went.
    Rows.SetValue(C, TSongField::Levels, "Hard");
    Rows.Remove(C);
    EXPECT_EQ(Rows.Warnings(A).Bits, nwNone);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A}));
    EXPECT_EQ(Rows.Warnings(C).Bits, nwNone);

    Rows.Clear();
    EXPECT_EQ(Rows.RowCount(), 0u);
    EXPECT_FALSE(Rows.Has(A));
    EXPECT_TRUE(Changed(Rows).empty());
    // The same archives again meet only each other.
    const TSongRowId NewA = AddNamed(Rows, Song("/s/a.zip", "Song", "X"));
    EXPECT_EQ(Rows.Warnings(NewA).Bits, nwNone);
    const TSongRowId NewC = AddNamed(Rows, Song("/s/c.zip", "Song", "X"));
    EXPECT_EQ(Rows.Warnings(NewA).OtherMapAs, NewC);
    EXPECT_EQ(Rows.Warnings(NewC).OtherMapAs, NewA);
}

TEST(SongRows, TheDiskIsLookedAtAgainWhenAsked)
{
    TTestDir Dir;
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song(Dir.File("a.zip"), "One", "X"));
    const TSongRowId B = AddNamed(Rows, Song(Dir.File("b.zip"), "Two", "X"));
    Changed(Rows);
    WriteWholeFile(Dir.File("X - One (Easy).zip"), "another file");
    WriteWholeFile(Dir.File("X - Two (Easy).zip"), "another file");
    Rows.RecheckDisk(1);
    EXPECT_EQ(Rows.Warnings(A).Bits, nwTakenOnDisk);
    EXPECT_EQ(Rows.Warnings(B).Bits, nwNone);
    Rows.RecheckDisk();
    EXPECT_EQ(Rows.Warnings(B).Bits, nwTakenOnDisk);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A, B}));
}

// The checked rows are renamed, a name another file has is not taken from it, and the undo gives
// the old names back, a row removed since coming back at the end.
TEST(SongRows, RenameCheckedNeverOverwritesAndUndoBringsRowsBack)
{
    TTestDir Dir;
    for (const char *Name : {"a.zip", "b.zip", "c.zip"})
        WriteWholeFile(Dir.File(Name), Name);
    WriteWholeFile(Dir.File("X - Two (Easy).zip"), "already there");
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song(Dir.File("a.zip"), "One", "X"));
    const TSongRowId B = AddNamed(Rows, Song(Dir.File("b.zip"), "Two", "X"));
    const TSongRowId C = AddNamed(Rows, Song(Dir.File("c.zip"), "Three", "X"));
    EXPECT_EQ(Rows.Warnings(B).Bits, nwTakenOnDisk);
    Rows.ToggleAll();
    Rows.Toggle(C);
    EXPECT_TRUE(Rows.IsChecked(A));
    EXPECT_FALSE(Rows.IsChecked(C));

    TRenamePass Pass = Rows.RenameChecked();
    ASSERT_EQ(Pass.Outcomes.size(), 2u);
    EXPECT_EQ(Pass.Outcomes[0].Row, A);
    EXPECT_TRUE(Pass.Outcomes[0].Outcome.Renamed);
    EXPECT_EQ(Pass.Outcomes[1].Row, B);
    EXPECT_FALSE(Pass.Outcomes[1].Outcome.Renamed);
    EXPECT_EQ(Pass.Outcomes[1].Outcome.Problem, TRenameProblem::Exists);
    EXPECT_EQ(ReadWholeFile(Dir.File("X - Two (Easy).zip")), "already there");
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"X - One (Easy).zip", "X - Two (Easy).zip", "b.zip", "c.zip"}));
    ASSERT_EQ(Pass.Undo.Entries.size(), 1u);

    // The renamed row leaves, as the window takes it out; another row now proposes its old name.
    Rows.Remove(A);
    Pass.Undo.Entries[0].TakenOut = true;
    Rows.SetValue(C, TSongField::SongName, "One");
    EXPECT_EQ(Rows.Warnings(C).Bits, nwTakenOnDisk);
    Changed(Rows);

    const std::vector<TUndoOutcome> Undone = Rows.Undo(Pass.Undo);
    ASSERT_EQ(Undone.size(), 1u);
    EXPECT_TRUE(Undone[0].Outcome.Renamed);
    EXPECT_EQ(ReadWholeFile(Dir.File("a.zip")), "a.zip");
    EXPECT_TRUE(Pass.Undo.Empty());
    ASSERT_TRUE(Undone[0].Back);
    const TSongRowId Back = *Undone[0].Back;
    EXPECT_NE(Back, A);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{B, C, Back}));
    EXPECT_EQ(Rows.Path(Back), Dir.File("a.zip"));
    EXPECT_EQ(Rows.Value(Back, TSongField::SongName), "One");
    EXPECT_TRUE(Rows.IsChecked(Back));
    EXPECT_EQ(Rows.ProposedName(Back), "X - One (Easy).zip");
    // The disk and the rows agree again: the name is free, and two rows propose it.
    EXPECT_EQ(Rows.Warnings(C).Bits, nwSameAsOtherRow);
    EXPECT_EQ(Rows.Warnings(Back).Bits, nwSameAsOtherRow);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{C, Back}));
}

// A renamed row that stays in the list names its archive as it is now, so a second pass renames
// it from there; an undo takes the row back to the old name with the archive, and the
// warnings follow the disk throughout.
TEST(SongRows, ARowKeptAfterARenameFollowsItsArchive)
{
    TTestDir Dir;
    WriteWholeFile(Dir.File("a.zip"), "a");
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song(Dir.File("a.zip"), "One", "X"));
    Rows.SetChecked(A, true);
    TRenamePass First = Rows.RenameChecked();
    ASSERT_TRUE(First.Outcomes[0].Outcome.Renamed);
    EXPECT_EQ(Rows.Path(A), Dir.File("X - One (Easy).zip"));
    EXPECT_EQ(Rows.FileName(A), "X - One (Easy).zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwNone);
    EXPECT_TRUE(Changed(Rows).contains(A));

    Rows.SetValue(A, TSongField::SongName, "Uno");
    TRenamePass Second = Rows.RenameChecked();
    ASSERT_TRUE(Second.Outcomes[0].Outcome.Renamed) << int(Second.Outcomes[0].Outcome.Problem);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"X - Uno (Easy).zip"});
    EXPECT_EQ(Rows.Path(A), Dir.File("X - Uno (Easy).zip"));

    Rows.Undo(Second.Undo);
    EXPECT_EQ(Rows.Path(A), Dir.File("X - One (Easy).zip"));
    Rows.Undo(First.Undo); // an older pass, as the core keeps none itself: the row follows again
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"a.zip"});
    EXPECT_EQ(Rows.Path(A), Dir.File("a.zip"));
    EXPECT_EQ(Rows.ProposedName(A), "X - Uno (Easy).zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwNone);
}

// An archive whose new name was taken over since stays in the undo, and its row stays away.
TEST(SongRows, AnUndoThatCannotBeDoneIsKept)
{
    TTestDir Dir;
    WriteWholeFile(Dir.File("a.zip"), "a");
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song(Dir.File("a.zip"), "One", "X"));
    Rows.SetChecked(A, true);
    TRenamePass Pass = Rows.RenameChecked();
    Rows.Remove(A);
    Pass.Undo.Entries[0].TakenOut = true;
    WriteWholeFile(Dir.File("a.zip"), "a newcomer");

    const std::vector<TUndoOutcome> Undone = Rows.Undo(Pass.Undo);
    ASSERT_EQ(Undone.size(), 1u);
    EXPECT_FALSE(Undone[0].Outcome.Renamed);
    EXPECT_EQ(Undone[0].Back, std::nullopt);
    EXPECT_EQ(Pass.Undo.Entries.size(), 1u);
    EXPECT_EQ(Rows.RowCount(), 0u);
    EXPECT_EQ(ReadWholeFile(Dir.File("a.zip")), "a newcomer");
}

// A renamed row that left the list some other way than being taken out by the pass's caller
// (Clear List, Delete) stays away when its archive gets its old name back.
TEST(SongRows, OnlyRowsTakenOutComeBack)
{
    TTestDir Dir;
    WriteWholeFile(Dir.File("a.zip"), "a");
    WriteWholeFile(Dir.File("b.zip"), "b");
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song(Dir.File("a.zip"), "One", "X"));
    const TSongRowId B = AddNamed(Rows, Song(Dir.File("b.zip"), "Two", "X"));
    Rows.ToggleAll();
    TRenamePass Pass = Rows.RenameChecked();
    ASSERT_EQ(Pass.Undo.Entries.size(), 2u);
    Rows.Remove(A);
    Pass.Undo.Entries[0].TakenOut = true;
    Rows.Remove(B);

    const std::vector<TUndoOutcome> Undone = Rows.Undo(Pass.Undo);
    ASSERT_EQ(Undone.size(), 2u);
    EXPECT_TRUE(Undone[0].Back);
    EXPECT_FALSE(Undone[1].Back);
    ASSERT_EQ(Rows.RowCount(), 1u);
    EXPECT_EQ(Rows.Path(Rows.IdAt(0)), Dir.File("a.zip"));
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"a.zip", "b.zip"}));
}

// Many rows go in one call, and the rows after them keep their ids and find their places.
TEST(SongRows, RemoveAtTakesARunOfRows)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    std::vector<TSongRowId> Ids;
    for (const char *Name : {"a", "b", "c", "d", "e"})
        Ids.push_back(AddNamed(Rows, Song(std::string("/songs/") + Name + ".zip", "Same", "X")));
    EXPECT_EQ(Rows.Warnings(Ids[0]).Bits, nwSameAsOtherRow);
    Rows.RemoveAt(1, 3);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{Ids[0], Ids[4]}));
    EXPECT_EQ(Rows.PositionOf(Ids[4]), 1u);
    EXPECT_FALSE(Rows.Has(Ids[2]));
    Rows.RemoveAt(0, 1);
    EXPECT_EQ(Rows.Warnings(Ids[4]).Bits, nwNone);
    EXPECT_THROW(Rows.RemoveAt(1, 1), std::out_of_range);
    Rows.RemoveAt(1, 0);
    EXPECT_EQ(Rows.RowCount(), 1u);
}

// An order is every position once; anything else changes nothing.
TEST(SongRows, ReorderMovesRowsAndRefusesABadOrder)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "A", "X"));
    const TSongRowId B = AddNamed(Rows, Song("/s/b.zip", "B", "X"));
    const TSongRowId C = AddNamed(Rows, Song("/s/c.zip", "C", "X"));
    Rows.Reorder({2, 0, 1});
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{C, A, B}));
    EXPECT_EQ(Rows.PositionOf(B), 2u);
    EXPECT_THROW(Rows.Reorder({0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(Rows.Reorder({0, 1}), std::invalid_argument);
    EXPECT_THROW(Rows.Reorder({0, 1, 3}), std::invalid_argument);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{C, A, B}));
}

// A name set by hand is filed like any other, and gives way to the values' name when one changes.
TEST(SongRows, ANameSetByHandIsFiledUntilAValueChanges)
{
    TSongRows Rows([](const std::string &) { return std::nullopt; });
    const TSongRowId A = AddNamed(Rows, Song("/s/a.zip", "A", "X"));
    const TSongRowId B = AddNamed(Rows, Song("/s/b.zip", "B", "X"));
    Changed(Rows);
    Rows.SetProposedName(A, "X - B (Easy).zip");
    EXPECT_EQ(Rows.ProposedName(A), "X - B (Easy).zip");
    EXPECT_EQ(Rows.Warnings(A).Bits, nwSameAsOtherRow);
    EXPECT_EQ(Changed(Rows), (std::set<TSongRowId>{A, B}));
    Rows.SetValue(A, TSongField::SongName, "Own");
    EXPECT_EQ(Rows.ProposedName(A), "X - Own (Easy).zip");
    EXPECT_EQ(Rows.Warnings(B).Bits, nwNone);
}

namespace {

// A row of a duplicates case: its archive (or song folder), the map it holds (0: one whose map
// cannot be told) and its song's name.
struct TDuplicateRow {
    const char *Path;
    int Map;
    bool Folder = false;
    const char *SongName = "Song";
};

struct TDuplicateCase {
    const char *Label;
    std::vector<TDuplicateRow> Rows;
    std::vector<std::pair<int, int>> Plan; // by row: the one that goes, the one it keeps
    // Done to the rows once they are in: a value typed into a row, or a name set by hand.
    std::function<void(TSongRows &, const std::vector<TSongRowId> &)> Then = {};
};

class Duplicates : public ::testing::TestWithParam<TDuplicateCase> {};

// Default names: an archive's "X - Song (Easy).zip", a song folder's "X - Song (Easy)".
TEST_P(Duplicates, OneOfEachMapStaysAndTheOthersGo)
{
    const TDuplicateCase &Case = GetParam();
    TFakeMaps Maps;
    for (const TDuplicateRow &Row : Case.Rows)
        if (Row.Map != 0)
            Maps.Of[Row.Path] = Row.Map;
    TSongRows Rows(Maps.Reader());
    std::vector<TSongRowId> Ids;
    for (const TDuplicateRow &Row : Case.Rows) {
        TDropResult Read = Song(Row.Path, Row.SongName, "X");
        Read.SongFolder = Row.Folder;
        Ids.push_back(AddNamed(Rows, std::move(Read)));
    }
    if (Case.Then)
        Case.Then(Rows, Ids);

    const std::map<std::string, int> HashedBefore = Maps.Reads;
    const TDuplicatePlan Plan = Rows.DuplicatePlan();
    std::vector<std::pair<int, int>> Got;
    const auto IndexOf = [&](TSongRowId Id) { return int(std::find(Ids.begin(), Ids.end(), Id) - Ids.begin()); };
    for (const TDuplicate &Each : Plan.Duplicates)
        Got.emplace_back(IndexOf(Each.Goes), IndexOf(Each.Keeps));
    EXPECT_EQ(Got, Case.Plan);
    EXPECT_EQ(Rows.HasDuplicates(), !Case.Plan.empty());
    // The plan asks no archive for its map: those sharing a name were hashed as they met.
    EXPECT_EQ(Maps.Reads, HashedBefore);
}

void SetSongName(TSongRows &Rows, const std::vector<TSongRowId> &Ids, int Row, const char *Name)
{
    Rows.SetValue(Ids[static_cast<size_t>(Row)], TSongField::SongName, Name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Duplicates,
    testing::Values(
        TDuplicateCase{"TwoCopiesTheFirstStays", {{"/s/a.zip", 1}, {"/s/b.zip", 1}}, {{1, 0}}},
        TDuplicateCase{"TheOneAlreadyNamedStays", {{"/s/a.zip", 1}, {"/s/X - Song (Easy).zip", 1}}, {{0, 1}}},
        TDuplicateCase{"ThreeCopiesTwoGo", {{"/s/a.zip", 1}, {"/s/b.zip", 1}, {"/s/c.zip", 1}}, {{1, 0}, {2, 0}}},
        TDuplicateCase{"ThreeCopiesTheNamedOneStays",
                       {{"/s/a.zip", 1}, {"/s/X - Song (Easy).zip", 1}, {"/s/c.zip", 1}},
                       {{0, 1}, {2, 1}}},
        TDuplicateCase{"SongFolders", {{"/s/3f9a", 1, true}, {"/s/3f9a (1)", 1, true}}, {{1, 0}}},
        TDuplicateCase{"AnArchiveAndASongFolderOfOneMapEachKeepOne",
                       {{"/s/a.zip", 1}, {"/s/3f9a", 1, true}, {"/s/b.zip", 1}, {"/s/X - Song (Easy)", 1, true}},
                       {{1, 3}, {2, 0}}},
        // Even under one proposed name an archive is no copy of a song folder.
        TDuplicateCase{"AnArchiveAndASongFolderUnderOneName",
                       {{"/s/a.zip", 1}, {"/s/3f9a", 1, true}},
                       {},
                       [](TSongRows &Rows, const std::vector<TSongRowId> &Ids) {
                           Rows.SetProposedName(Ids[1], "X - Song (Easy).zip");
                           ASSERT_TRUE(Rows.Warnings(Ids[1]).Bits & nwSameMap);
                       }},
        TDuplicateCase{"ADifferentMapUnderTheSameNameIsNone", {{"/s/a.zip", 1}, {"/s/b.zip", 2}}, {}},
        TDuplicateCase{"ADifferentMapBesideTwoCopies",
                       {{"/s/a.zip", 2}, {"/s/b.zip", 1}, {"/s/c.zip", 1}, {"/s/d.zip", 2}},
                       {{2, 1}, {3, 0}}},
        TDuplicateCase{"MapsThatCannotBeToldAreNone", {{"/s/a.zip", 0}, {"/s/b.zip", 0}}, {}},
        TDuplicateCase{"CopiesUnderOtherNamesAreNone", {{"/s/a.zip", 1}, {"/s/b.zip", 1, false, "Other"}}, {}},
        TDuplicateCase{"ValuesEditedApartAreNone",
                       {{"/s/a.zip", 1}, {"/s/b.zip", 1}},
                       {},
                       [](TSongRows &Rows, const std::vector<TSongRowId> &Ids) {
                           SetSongName(Rows, Ids, 1, "Edited");
                       }},
        TDuplicateCase{"ValuesEditedTogetherAgainAreCopiesAgain",
                       {{"/s/a.zip", 1}, {"/s/b.zip", 1, false, "Other"}},
                       {{1, 0}},
                       [](TSongRows &Rows, const std::vector<TSongRowId> &Ids) { SetSongName(Rows, Ids, 1, "Song"); }},
        // The name book compares the rows of one folder.
        TDuplicateCase{"CopiesInTwoFoldersAreNone", {{"/s/a.zip", 1}, {"/t/b.zip", 1}}, {}},
        // The file that stays, listed twice, is no copy of itself.
        TDuplicateCase{"TheSameFileListedTwiceIsNone", {{"/s/a.zip", 1}, {"/s/a.zip", 1}}, {}},
        TDuplicateCase{"TheSameFileTwiceBesideACopy", {{"/s/a.zip", 1}, {"/s/b.zip", 1}, {"/s/a.zip", 1}}, {{1, 0}}}),
    [](const testing::TestParamInfo<TDuplicateCase> &Info) { return Info.param.Label; });

} // namespace

// A duplicate goes to the trash only while it is the file that was read; what went comes back
// with its row, as it was, and what cannot come back as it went leaves the undo.
TEST(SongRows, DuplicatesGoToTheTrashAndComeBack)
{
    TTestDir Dir;
    const TScopedEnv Data("XDG_DATA_HOME", Dir.File("data").c_str());
    const TScopedEnv Home("HOME", Dir.File("home").c_str());
    ASSERT_EQ(::mkdir(Dir.File("s").c_str(), 0755), 0);
    for (const char *Name : {"a.zip", "b.zip", "c.zip", "d.zip"})
        WriteWholeFile(Dir.File(std::string("s/") + Name), "one map");
    TFakeMaps Maps;
    for (const char *Name : {"a.zip", "b.zip", "c.zip", "d.zip"})
        Maps.Of[Dir.File(std::string("s/") + Name)] = 1;
    TSongRows Rows(Maps.Reader());
    std::vector<TSongRowId> Ids;
    for (const char *Name : {"a.zip", "b.zip", "c.zip", "d.zip"}) {
        TDropResult Read = Song(Dir.File(std::string("s/") + Name), "Song", "X");
        Read.Identity = IdentityOf([&] {
            struct stat St {};
            ::stat(Read.Path.c_str(), &St);
            return St;
        }());
        Ids.push_back(AddNamed(Rows, std::move(Read)));
    }
    Rows.SetChecked(Ids[1], true);
    const TDuplicatePlan Plan = Rows.DuplicatePlan();
    ASSERT_EQ(Plan.Duplicates.size(), 3u);
    // Another file took d.zip's place since it was read.
    ASSERT_EQ(::unlink(Dir.File("s/d.zip").c_str()), 0);
    WriteWholeFile(Dir.File("s/d.zip"), "another map");

    TDuplicatesPass Pass = Rows.TrashDuplicates(Plan);
    ASSERT_EQ(Pass.Outcomes.size(), 3u);
    EXPECT_EQ(Pass.Outcomes[0].Outcome.Code, TTrashCode::Trashed);
    EXPECT_EQ(Pass.Outcomes[1].Outcome.Code, TTrashCode::Trashed);
    EXPECT_EQ(Pass.Outcomes[2].Outcome.Code, TTrashCode::NotThere);
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"data", "s"}));
    EXPECT_EQ(EntriesOf(Dir.File("s")), (std::vector<std::string>{"a.zip", "d.zip"}));
    EXPECT_EQ(ReadWholeFile(Dir.File("s/d.zip")), "another map");
    EXPECT_EQ(EntriesOf(Dir.File("data/Trash/files")), (std::vector<std::string>{"b.zip", "c.zip"}));
    ASSERT_EQ(Pass.Undo.Entries.size(), 2u);
    EXPECT_EQ(Order(Rows), Ids); // the caller takes the rows out
    Rows.Remove(Ids[1]);
    Rows.Remove(Ids[2]);

    // c.zip's old path is taken since; b.zip comes back, its row checked as it was.
    WriteWholeFile(Dir.File("s/c.zip"), "a new file");
    const std::vector<TRestoredRow> Back = Rows.RestoreTrashed(Pass.Undo);
    ASSERT_EQ(Back.size(), 2u);
    EXPECT_EQ(Back[0].Outcome.Code, TRestoreCode::Restored);
    EXPECT_EQ(Back[0].Path, Dir.File("s/b.zip"));
    ASSERT_TRUE(Back[0].Back);
    EXPECT_EQ(Back[1].Outcome.Code, TRestoreCode::PathTaken);
    EXPECT_FALSE(Back[1].Back);
    EXPECT_EQ(Order(Rows), (std::vector<TSongRowId>{Ids[0], Ids[3], *Back[0].Back}));
    EXPECT_EQ(Rows.Path(*Back[0].Back), Dir.File("s/b.zip"));
    EXPECT_TRUE(Rows.IsChecked(*Back[0].Back));
    EXPECT_EQ(ReadWholeFile(Dir.File("s/b.zip")), "one map");
    EXPECT_EQ(ReadWholeFile(Dir.File("s/c.zip")), "a new file");
    // Once the path is free again, c.zip comes back too.
    ASSERT_EQ(Pass.Undo.Entries.size(), 1u);
    ASSERT_EQ(::unlink(Dir.File("s/c.zip").c_str()), 0);
    const std::vector<TRestoredRow> Again = Rows.RestoreTrashed(Pass.Undo);
    ASSERT_EQ(Again.size(), 1u);
    EXPECT_EQ(Again[0].Outcome.Code, TRestoreCode::Restored);
    EXPECT_TRUE(Pass.Undo.Empty());
    EXPECT_EQ(ReadWholeFile(Dir.File("s/c.zip")), "one map");
    EXPECT_TRUE(EntriesOf(Dir.File("data/Trash/files")).empty());
}
