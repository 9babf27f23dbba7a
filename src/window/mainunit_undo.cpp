// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo Rename: the archives of the last rename pass get their old names back.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "renamer.h"
#include "texts.h"

#include <QAction>
#include <QTreeWidget>

#include <vector>

void TTendrixForm::KeepForUndo(std::vector<TUndoEntry> Entries)
{
    UndoEntries = std::move(Entries); // only the last pass can be undone
    UpdateUndoAction();
}

void TTendrixForm::UpdateUndoAction()
{
    MenuItemUndoRename->setEnabled(!UndoEntries.empty());
    MenuItemUndoRename->setToolTip(UndoEntries.empty() ? QString() : UndoTooltipText(UndoEntries.size()));
}

void TTendrixForm::MenuItemUndoRenameClick(QObject *)
{
    if (UndoEntries.empty())
        return;
    std::vector<TRenameStep> Steps;
    Steps.reserve(UndoEntries.size());
    for (const TUndoEntry &Entry : UndoEntries)
        Steps.push_back(Entry.Step);
    const std::vector<TRenameOutcome> Outcomes = UndoRenames(Steps);

    // An archive that could not be given back stays in the undo, to be tried again.
    std::vector<TUndoEntry> Left;
    std::vector<TUndoFailure> Failures;
    QList<QTreeWidgetItem *> Back;
    int GivenBack = 0;
    for (size_t Index = 0; Index < Outcomes.size(); ++Index) {
        TUndoEntry &Entry = UndoEntries[Index];
        if (!Outcomes[Index].Renamed) {
            Failures.push_back({DisplayName(FileNameOf(Entry.Step.NewPath)),
                                DisplayName(FileNameOf(Entry.Step.OldPath)), RenameProblemText(Outcomes[Index])});
            Left.push_back(std::move(Entry));
            continue;
        }
        ++GivenBack;
        // A row still in the list holds its archive's old name and path all along; a row the
        // pass took out comes back, checked, at the end.
        if (!Entry.RowRemovedByPass)
            continue;
        TSongRow *Row = NewSongRow(NameBook, Entry.Folder, Entry.Name, Entry.NameMax, Entry.Cells, true,
                                   Entry.SongFolder ? &FolderIcon : nullptr);
        bool NoValues = false;
        const std::string Name = NameFromCells(Row, NoValues);
        Row->setText(colNewFilename, QString::fromStdString(Name));
        NameBook.Add(Row->Id(), {Row->Path(), Entry.Identity, Row->NameMax}, Name, NoValues);
        Back.push_back(Row);
    }
    UndoEntries = std::move(Left);
    UpdateUndoAction();
    lsFiles->addTopLevelItems(Back);
    RecheckNamesOnDisk(); // the names on the disk have changed under every row's proposed name
    SetButtons();
    MessageDlg(GivenBack > 0 ? QMessageBox::Information : QMessageBox::Warning, UndoReportText(GivenBack, Failures),
               QMessageBox::Ok);
}
