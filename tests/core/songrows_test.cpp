// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song list's rows without a window: ids that outlive moves, names made and filed again as
// values and patterns change, warnings with the rows they name, and renames that can be undone.
#include "songrows.h"
#include "fakemaps.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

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
