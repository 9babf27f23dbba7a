// "Rename Checked Files": the one place where the program changes the user's files.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "renamer.h"
#include "texts.h"

#include <QSet>
#include <QTreeWidget>

#include <vector>

void TTendrixForm::btnRenameFilesClick(QObject *)
{
    // The button's enabled state can lag behind check marks set with the mouse, so a press
    // with nothing checked is possible and gets its own message.
    std::vector<QTreeWidgetItem *> Checked;
    std::vector<TRenameRequest> Requests;
    const int Count = lsFiles->topLevelItemCount();
    for (int Counter = 0; Counter < Count; ++Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        if (!Row || Row->checkState(colFilename) != Qt::Checked)
            continue;
        Checked.push_back(Row);
        // The archive by the bytes it was dropped as; the new name is the UTF-8 proposed.
        Requests.push_back({Row->Path(), Row->text(colNewFilename).toStdString()});
    }
    if (Requests.empty()) {
        MessageDlg(QMessageBox::Information, NothingCheckedText(), QMessageBox::Ok);
        return;
    }

    const std::vector<TRenameOutcome> Outcomes = RenameAll(Requests);
    RecheckNamesOnDisk(); // the folders have changed under the other rows' proposed names
    int RenameCounter = 0;
    QSet<const QTreeWidgetItem *> Renamed;
    std::vector<TRenameFailure> Failures;
    for (size_t Index = 0; Index < Outcomes.size(); ++Index) {
        if (Outcomes[Index].Renamed) {
            ++RenameCounter;
            Renamed.insert(Checked[Index]);
        } else {
            Failures.push_back({Checked[Index]->text(colFilename), RenameProblemText(Outcomes[Index])});
        }
    }

    const QString Text = RenameReportText(RenameCounter, Failures);
    if (RenameCounter == 0) {
        // Every checked row failed: no row would go, so there is nothing to ask.
        MessageDlg(QMessageBox::Warning, Text, QMessageBox::Ok);
        return;
    }
    if (MessageDlg(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Failed rows stay, still checked, so they can be corrected and tried again. Rows are only
    // compared against the set, never dereferenced through it.
    for (int Counter = lsFiles->topLevelItemCount() - 1; Counter >= 0; --Counter) {
        if (Renamed.contains(lsFiles->topLevelItem(Counter)))
            DeleteRow(lsFiles->topLevelItem(Counter));
    }
    SetButtons();
    SetTextFields();
}
