// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo: the last pass that changed the disk, whichever kind it was, taken back. The kinds meet
// here alone; a rename pass's undo is here too, each other kind's in a file of its own.
#include "mainunit.h"

#include "paths.h"
#include "songlistmodel.h"
#include "texts.h"

#include <QAction>

#include <vector>

void TTendrixForm::KeepForUndo(TLastPass Pass)
{
    LastPass = std::move(Pass); // only the last pass can be undone
    UpdateUndoAction();
}

void TTendrixForm::UpdateUndoAction()
{
    // The item names the kind of the last pass, even once nothing of it is left to undo; with no
    // pass yet, it keeps its name from the layout.
    QString Text = tr("Undo Rename");
    QString Tip;
    if (const TUndoPass *Rename = std::get_if<TUndoPass>(&LastPass); Rename && !Rename->Empty()) {
        Tip = UndoTooltipText(Rename->Entries.size());
    } else if (const TInstallUndo *Install = std::get_if<TInstallUndo>(&LastPass)) {
        Text = tr("Undo Install");
        if (!Install->Empty())
            Tip = tr("Moves the %n song folder(s) of the last install to the trash", nullptr,
                     static_cast<int>(Install->Folders.size()));
    } else if (const TTrashPass *Trash = std::get_if<TTrashPass>(&LastPass)) {
        Text = tr("Undo Move to Trash");
        const size_t Count = Trash->Entries.size();
        if (Count == 1)
            Tip = tr("Brings 1 file back from the trash to where it was before the last Move to Trash");
        else if (Count > 1)
            Tip = tr("Brings %1 files back from the trash to where they were before the last Move to Trash")
                      .arg(QString::number(Count));
    }
    MenuItemUndoRename->setText(Text);
    MenuItemUndoRename->setToolTip(Tip);
    MenuItemUndoRename->setEnabled(!Tip.isEmpty() && !InstallUndoRun);
}

void TTendrixForm::MenuItemUndoRenameClick(QObject *)
{
    if (InstallUndoRun)
        return; // its progress dialog is showing
    if (TUndoPass *Rename = std::get_if<TUndoPass>(&LastPass); Rename && !Rename->Empty())
        UndoRenamePass(*Rename);
    else if (TInstallUndo *Install = std::get_if<TInstallUndo>(&LastPass); Install && !Install->Empty()) {
        // Out of the undo while it runs: a pass made meanwhile takes its place.
        TInstallUndo Pass = std::move(*Install);
        LastPass = std::monostate();
        UndoInstallPass(std::move(Pass));
    } else if (TTrashPass *Trash = std::get_if<TTrashPass>(&LastPass); Trash && !Trash->Empty()) {
        UndoTrashPass(*Trash);
    }
}

void TTendrixForm::UndoRenamePass(TUndoPass &Pass)
{
    // A row still in the list holds its archive's old name and path all along; a row the pass
    // took out comes back, checked, at the end. An archive that could not be given back stays
    // in the undo, to be tried again.
    const std::vector<TUndoOutcome> Outcomes = Songs->Undo(Pass);
    std::vector<TUndoFailure> Failures;
    int GivenBack = 0;
    for (const TUndoOutcome &Each : Outcomes) {
        if (Each.Outcome.Renamed)
            ++GivenBack;
        else
            Failures.push_back({DisplayName(FileNameOf(Each.Step.NewPath)), DisplayName(FileNameOf(Each.Step.OldPath)),
                                RenameProblemText(Each.Outcome)});
    }
    UpdateUndoAction();
    SetButtons();
    MessageDlg(GivenBack > 0 ? QMessageBox::Information : QMessageBox::Warning, UndoReportText(GivenBack, Failures),
               QMessageBox::Ok);
    emit UndoDone();
}
