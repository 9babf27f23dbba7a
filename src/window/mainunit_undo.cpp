// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo Rename: the archives of the last rename pass get their old names back.
#include "mainunit.h"

#include "paths.h"
#include "songlistmodel.h"
#include "texts.h"

#include <QAction>

#include <vector>

void TTendrixForm::KeepForUndo(TUndoPass Pass)
{
    UndoPass = std::move(Pass); // only the last pass can be undone
    TrashUndo = {};
    LastPassKind = TPassKind::Rename;
    UpdateUndoAction();
}

void TTendrixForm::UpdateUndoAction()
{
    if (LastPassKind == TPassKind::Trash) {
        UpdateTrashUndoAction();
        return;
    }
    MenuItemUndoRename->setText(tr("Undo Rename"));
    MenuItemUndoRename->setEnabled(!UndoPass.Empty());
    MenuItemUndoRename->setToolTip(UndoPass.Empty() ? QString() : UndoTooltipText(UndoPass.Entries.size()));
}

void TTendrixForm::MenuItemUndoRenameClick(QObject *)
{
    if (LastPassKind == TPassKind::Trash) {
        UndoTrashPass();
        return;
    }
    if (UndoPass.Empty())
        return;
    // A row still in the list holds its archive's old name and path all along; a row the pass
    // took out comes back, checked, at the end. An archive that could not be given back stays
    // in the undo, to be tried again.
    const std::vector<TUndoOutcome> Outcomes = Songs->Undo(UndoPass);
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
}
