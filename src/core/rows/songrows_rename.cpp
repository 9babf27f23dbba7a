// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming the checked rows' archives, and undoing that.
#include "songrows.h"

#include "paths.h"

TRenamePass TSongRows::RenameChecked()
{
    TRenamePass Pass;
    std::vector<TRenameRequest> Requests;
    std::vector<size_t> Positions;
    for (size_t Position = 0; Position < Rows_.size(); ++Position) {
        const TRow &Each = Rows_[Position];
        if (!Each.Checked)
            continue;
        // The archive by the bytes it was dropped as; the new name is the one proposed.
        Requests.push_back({Each.File->Path(), std::string(Book_.NameOf(Each.Id))});
        Positions.push_back(Position);
    }
    std::vector<std::optional<TRenameStep>> Steps;
    const std::vector<TRenameOutcome> Outcomes = RenameAll(Requests, &Steps);
    for (size_t Index = 0; Index < Outcomes.size(); ++Index) {
        TRow &Each = Rows_[Positions[Index]];
        Pass.Outcomes.push_back({Each.Id, Outcomes[Index]});
        if (!Outcomes[Index].Renamed || !Steps[Index])
            continue;
        // What the row was, to bring it back should it leave the list before the undo.
        Pass.Undo.Entries.push_back({*Steps[Index], Each.Id, Save(Each), false});
        // A row kept in the list names the file as it is now: a later rename, install or
        // playlist takes the archive where it lies.
        Refile(Each, Steps[Index]->NewPath);
    }
    RecheckDisk(); // the folders have changed under the other rows' proposed names
    return Pass;
}

void TSongRows::Refile(TRow &Row, const std::string &Path)
{
    if (!Row.Parts.Made())
        MakeParts(Row, Row.FileName());
    const bool NoValues = !Row.Parts.HasValues();
    std::string Name(Book_.NameOf(Row.Id));
    TNamedFile Moved = NamedFileAt(Path, Row.File->Identity, Row.NameMax, Row.File->Folder);
    Book_.Remove(Row.Id);
    Row.Parts.Forget(); // made with the old name as the caption
    File(Row, std::move(Moved), std::move(Name), NoValues);
    MarkChanged(Row);
}

std::vector<TUndoOutcome> TSongRows::Undo(TUndoPass &Pass)
{
    std::vector<TRenameStep> Steps;
    Steps.reserve(Pass.Entries.size());
    for (const TUndoEntry &Entry : Pass.Entries)
        Steps.push_back(Entry.Step);
    const std::vector<TRenameOutcome> Outcomes = UndoRenames(Steps);

    std::vector<TUndoOutcome> Told;
    std::vector<TUndoEntry> Left;
    for (size_t Index = 0; Index < Outcomes.size(); ++Index) {
        TUndoEntry &Entry = Pass.Entries[Index];
        TUndoOutcome &Outcome = Told.emplace_back(TUndoOutcome{Entry.Step, Outcomes[Index], std::nullopt});
        if (!Outcomes[Index].Renamed) {
            Left.push_back(std::move(Entry));
            continue;
        }
        if (Has(Entry.Row)) {
            if (TRow &Still = Row(Entry.Row); Still.File->Path() == Entry.Step.NewPath)
                Refile(Still, Entry.Step.OldPath);
            continue;
        }
        if (!Entry.TakenOut)
            continue;
        Outcome.Back = BringBack(std::move(Entry.Saved));
    }
    Pass.Entries = std::move(Left);
    RecheckDisk(); // the names on the disk have changed under every row's proposed name
    return Told;
}

TSavedRow TSongRows::Save(const TRow &Row) const
{
    return {Row.File->Path(), Row.AllValues(), Row.File->Identity, Row.NameMax,
            Row.SongFolder,   Row.Checked,     Row.Problems};
}

TSongRowId TSongRows::BringBack(TSavedRow Saved)
{
    TRow &Back = Append(Saved.Values, Saved.NameMax, Saved.SongFolder, Saved.Checked);
    Back.Problems = std::move(Saved.Problems);
    std::string &Name = Buffers_.Name;
    const bool HasValues = NameOf(Back, FileNameOf(Saved.Path), Name);
    File(Back, NamedFileAt(Saved.Path, Saved.Identity, Saved.NameMax), Name, !HasValues);
    return Back.Id;
}
