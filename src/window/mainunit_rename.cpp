// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Rename Checked Files": the one place where the program changes the user's files.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "renamer.h"
#include "texts.h"

#include <QSet>
#include <QTreeWidget>

#include <unordered_map>
#include <vector>

void TTendrixForm::btnRenameFilesClick(QObject *)
{
    // The button's enabled state can lag behind check marks set with the mouse, so a press
    // with nothing checked is possible and gets its own message.
    std::vector<TSongRow *> Checked;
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

    std::vector<std::optional<TRenameStep>> Steps;
    const std::vector<TRenameOutcome> Outcomes = RenameAll(Requests, &Steps);
    RecheckNamesOnDisk(); // the folders have changed under the other rows' proposed names
    int RenameCounter = 0;
    QSet<const QTreeWidgetItem *> Renamed;
    std::vector<TRenameFailure> Failures;
    std::vector<TUndoEntry> Undo;
    for (size_t Index = 0; Index < Outcomes.size(); ++Index) {
        TSongRow *Row = Checked[Index];
        if (!Outcomes[Index].Renamed) {
            Failures.push_back({Row->text(colFilename), RenameProblemText(Outcomes[Index])});
            continue;
        }
        ++RenameCounter;
        Renamed.insert(Row);
        if (Steps[Index]) {
            // What the row was, to bring it back should the answer below take it away.
            TUndoEntry Entry{*Steps[Index], Row->Serial,     false, Row->Folder, Row->Name, {},
                             Row->NameMax,  Row->SongFolder, {}};
            for (const int Column : {colFilename, colSongName, colSongAuthor, colLevelAuthor, colLevels})
                Entry.Cells[static_cast<size_t>(Column)] = Row->text(Column);
            if (const TNamedFile *File = NameBook.FileOf(Row->Id()))
                Entry.Identity = File->Identity;
            Undo.push_back(std::move(Entry));
        }
    }
    // A pass that renamed nothing leaves the last one to undo.
    if (!Undo.empty())
        KeepForUndo(std::move(Undo));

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
    std::unordered_map<uint64_t, TUndoEntry *> UndoOfRow;
    for (TUndoEntry &Entry : UndoEntries)
        UndoOfRow.emplace(Entry.RowSerial, &Entry);
    for (int Counter = lsFiles->topLevelItemCount() - 1; Counter >= 0; --Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        if (!Row || !Renamed.contains(Row))
            continue;
        if (const auto Entry = UndoOfRow.find(Row->Serial); Entry != UndoOfRow.end())
            Entry->second->RowRemovedByPass = true; // an undo brings it back
        DeleteRow(Row);
    }
    SetButtons();
    SetTextFields();
}
