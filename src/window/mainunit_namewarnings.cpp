// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Warnings on proposed names that cannot work: the name book decides, the window shows them.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "texts.h"

#include <QTreeWidget>

#include <algorithm>

void TTendrixForm::ProposeName(QTreeWidgetItem *Item, const std::string &Name, bool NoValues)
{
    if (const TSongRow *Row = AsSongRow(Item)) {
        NameBook.Propose(Row->Id(), Name, NoValues);
        ShowChangedWarnings();
    }
}

void TTendrixForm::ShowChangedWarnings()
{
    // Every row in the book is a song row filed under its own address.
    for (const TRowId Row : NameBook.TakeChanged())
        ShowNameWarning(reinterpret_cast<TSongRow *>(Row));
}

void TTendrixForm::ShowNameWarning(QTreeWidgetItem *Item)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    const unsigned Warnings = NameBook.Warnings(Row->Id());
    const bool Warn = Warnings != nwNone;
    if (!Warn && !Row->NameWarned)
        return; // nothing shown and nothing to show: spare the view an update
    QString SameMapAs, OtherMapAs;
    if (const std::optional<TRowId> Twin = NameBook.SameMapAs(Row->Id()))
        SameMapAs = reinterpret_cast<const TSongRow *>(*Twin)->text(colFilename);
    if (Warnings & nwOtherMap)
        if (const std::optional<TRowId> Namesake = NameBook.OtherMapAs(Row->Id()))
            OtherMapAs = reinterpret_cast<const TSongRow *>(*Namesake)->text(colFilename);
    const QString Why = Warn ? NameWarningsText(Warnings, SameMapAs, OtherMapAs, Row->NameMax) : QString();
    if (Warn && Why == Item->toolTip(colNewFilename))
        return; // a refresh of a group leaves the rows whose words stay as they are
    Row->NameWarned = Warn;
    Item->setIcon(colNewFilename, Warn ? WarningIcon : QIcon());
    Item->setToolTip(colNewFilename, Why);
    // A screen reader reads no tooltip; it reads the cell's description.
    Item->setData(colNewFilename, Qt::AccessibleDescriptionRole, Why);
    Item->setData(colNewFilename, Qt::ForegroundRole, Warn ? QVariant(WarningText) : QVariant());
}

void TTendrixForm::RecheckNamesOnDisk(int RowCount)
{
    // Files come and go between drops and renames; a keystroke re-checks only its own row.
    RowCount = RowCount < 0 ? lsFiles->topLevelItemCount() : std::min(RowCount, lsFiles->topLevelItemCount());
    for (int Counter = 0; Counter < RowCount; ++Counter)
        if (const TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter)))
            NameBook.RecheckDisk(Row->Id());
    ShowChangedWarnings();
}
