// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Move Duplicates to Trash": of each map downloaded twice one row stays, the others' files go to
// the desktop's trash once the user has seen which.
#include "mainunit.h"

#include "songlistmodel.h"
#include "texts.h"

#include <QStyle>

#include <unordered_set>
#include <vector>

void TTendrixForm::MenuItemTrashDuplicatesClick(QObject *)
{
    Songs->RevealNewRows(); // the question names rows as the list shows them
    const TDuplicatePlan Plan = Rows().DuplicatePlan();
    if (Plan.Empty() || !AskToTrashDuplicates(Plan))
        return;
    TDuplicatesPass Pass = Songs->TrashDuplicates(Plan);
    // Their files are gone, so the rows go too; an undo brings both back.
    std::vector<TSongRowId> Gone;
    for (const TDuplicateTrashed &Each : Pass.Outcomes)
        if (Each.Outcome.Code == TTrashCode::Trashed)
            Gone.push_back(Each.Duplicate.Goes);
    DeleteRows(Gone);
    // A pass that moved nothing leaves the last one to undo.
    if (!Pass.Undo.Empty())
        KeepForUndo(std::move(Pass.Undo));
    SetButtons();
    SetTextFields();
    ReportTrashPass(Pass); // names the rows that stayed, which are still in the list
}

bool TTendrixForm::AskToTrashDuplicates(const TDuplicatePlan &Plan)
{
    const auto Name = [this](TSongRowId Row) { return DisplayName(Rows().FileName(Row)); };
    QStringList Going, Staying;
    std::unordered_set<TSongRowId> Kept;
    for (const TDuplicate &Each : Plan.Duplicates) {
        Going << DuplicateToTrashText().arg(Name(Each.Goes), Name(Each.Keeps));
        Kept.insert(Each.Keeps);
    }
    // In the list's order, each once.
    for (size_t Position = 0; Position < Rows().RowCount(); ++Position)
        if (Kept.contains(Rows().IdAt(Position)))
            Staying << Name(Rows().IdAt(Position));
    const QString Question = Going.size() == 1
                                 ? tr("Move 1 duplicate download to the trash?")
                                 : tr("Move %1 duplicate downloads to the trash?").arg(QString::number(Going.size()));
    const QString Text = Question + QLatin1Char('\n') + ListedLines(Going) + QStringLiteral("\n\n") +
                         (Staying.size() == 1 ? tr("This one stays:") : tr("These stay:")) + ListedLines(Staying);
    MessageButtonNames = {
        {QMessageBox::Yes, tr("Move to Trash"),
         QIcon::fromTheme(QStringLiteral("user-trash"), style()->standardIcon(QStyle::SP_TrashIcon))}};
    const QMessageBox::StandardButton Answer =
        MessageDlg(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::Cancel);
    MessageButtonNames.clear();
    return Answer == QMessageBox::Yes;
}

void TTendrixForm::ReportTrashPass(const TDuplicatesPass &Pass)
{
    int GoneCount = 0;
    QStringList Stayed;
    for (const TDuplicateTrashed &Each : Pass.Outcomes) {
        if (Each.Outcome.Code == TTrashCode::Trashed)
            ++GoneCount;
        else
            Stayed << DisplayName(Rows().FileName(Each.Duplicate.Goes)) + QStringLiteral(": ") +
                          TrashProblemText(Each.Outcome);
    }
    QString Text = GoneCount == 1 ? tr("1 file went to the trash.")
                                  : tr("%1 files went to the trash.").arg(QString::number(GoneCount));
    Text += ListedLines(Stayed);
    if (GoneCount > 0)
        Text += QStringLiteral("\n\n") + tr("Undo Move to Trash (Ctrl+Z) brings them back.");
    MessageDlg(GoneCount > 0 ? QMessageBox::Information : QMessageBox::Warning, Text, QMessageBox::Ok);
}
