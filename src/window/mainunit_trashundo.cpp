// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo Move to Trash: the files of the last pass to the trash come back to their old paths, and
// their rows into the list.
#include "mainunit.h"

#include "paths.h"
#include "songlistmodel.h"
#include "texts.h"

#include <QAction>

#include <vector>

void TTendrixForm::UndoTrashPass(TTrashPass &Pass)
{
    // Each row comes back, as it was, at the end of the list; a file that may yet come back
    // stays in the undo, to be tried again.
    const std::vector<TRestoredRow> Outcomes = Songs->RestoreTrashed(Pass);
    int Back = 0;
    QStringList Stayed;
    for (const TRestoredRow &Each : Outcomes) {
        const QString Name = DisplayName(FileNameOf(Each.Path));
        if (Each.Outcome.Code != TRestoreCode::Restored) {
            Stayed << Name + QStringLiteral(": ") + RestoreProblemText(Each.Outcome);
            continue;
        }
        ++Back;
        if (Each.Outcome.InfoLeft)
            Stayed << Name + QStringLiteral(": ") + tr("it is back, but its record in the trash could not be removed");
    }
    UpdateUndoAction();
    SetButtons();
    const QString Text = Back == 1 ? tr("1 file is back from the trash.")
                                   : tr("%1 files are back from the trash.").arg(QString::number(Back));
    MessageDlg(Back > 0 ? QMessageBox::Information : QMessageBox::Warning, Text + ListedLines(Stayed), QMessageBox::Ok);
}
