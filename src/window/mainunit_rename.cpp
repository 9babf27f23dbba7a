// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Rename Checked Files": the one place where the program changes the user's files.
#include "mainunit.h"

#include "songlistmodel.h"
#include "texts.h"

#include <unordered_set>
#include <vector>

void TTendrixForm::btnRenameFilesClick(QObject *)
{
    // The button's enabled state can lag behind check marks set with the mouse, so a press
    // with nothing checked is possible and gets its own message.
    if (!Rows().AnyChecked()) {
        MessageDlg(QMessageBox::Information, NothingCheckedText(), QMessageBox::Ok);
        return;
    }
    TRenamePass Pass = Songs->RenameChecked();
    // A pass that renamed nothing leaves the last one to undo.
    if (!Pass.Undo.Empty())
        KeepForUndo(std::move(Pass.Undo));
    ReportRenamePass(Pass);
}

void TTendrixForm::ReportRenamePass(const TRenamePass &Pass)
{
    int RenameCounter = 0;
    std::vector<TRenameFailure> Failures;
    for (const TRowRenamed &Each : Pass.Outcomes) {
        if (Each.Outcome.Renamed)
            ++RenameCounter;
        else
            Failures.push_back({DisplayName(Rows().FileName(Each.Row)), RenameProblemText(Each.Outcome)});
    }
    const QString Text = RenameReportText(RenameCounter, Failures);
    if (RenameCounter == 0) {
        // Every checked row failed: no row would go, so there is nothing to ask.
        MessageDlg(QMessageBox::Warning, Text, QMessageBox::Ok);
        return;
    }
    if (MessageDlg(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TakeOutRenamedRows(Pass);
    SetButtons();
    SetTextFields();
}

void TTendrixForm::TakeOutRenamedRows(const TRenamePass &Pass)
{
    // Failed rows stay, still checked, so they can be corrected and tried again. A row the
    // message's own event loop let the user remove meanwhile is simply not found.
    std::vector<TSongRowId> Renamed;
    for (const TRowRenamed &Each : Pass.Outcomes)
        if (Each.Outcome.Renamed && Rows().Has(Each.Row))
            Renamed.push_back(Each.Row);
    const std::unordered_set<TSongRowId> Gone(Renamed.begin(), Renamed.end());
    if (TUndoPass *Undo = std::get_if<TUndoPass>(&LastPass))
        for (TUndoEntry &Entry : Undo->Entries)
            if (Gone.contains(Entry.Row))
                Entry.TakenOut = true; // an undo brings it back
    DeleteRows(Renamed);
}
