// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song list as the view sees it: a table over the core's rows. Texts are made from the
// rows' bytes only for the cells the view, the delegate or a screen reader asks about; every
// change to the rows goes through here, so the view hears of each once.
//
// Songs a drop reads join the rows as they come, and the view a few times a second
// (RevealNewRows): each insertion has the view lay out every row again. Every change below
// shows them first, so that it acts on the rows the user sees.
#pragma once

#include "songcolumns.h"
#include "songrows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TSongListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TSongListModel(TNameBook::TMapHashReader ReadMapHash = ComputeMapHash, QObject *Parent = nullptr);

    // How rows show their state: the desktop's icons, and the colour of a name that cannot work.
    struct TLook {
        QIcon Warning;
        QIcon Folder; // a song folder's row, before its name
        QColor WarningText;
    };
    void SetLook(TLook Look);

    const TSongRows &Rows() const { return Rows_; }
    TSongRowId IdAt(int Row) const { return Rows_.IdAt(static_cast<size_t>(Row)); }
    std::optional<TSongRowId> IdOf(const QModelIndex &Index) const;
    // Invalid for a row not in the list.
    QModelIndex IndexOf(TSongRowId Id, int Column = colFilename) const;

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    // The tick; a value; a proposed name of the user's own.
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    // The rows in the order of one column's texts by the list's collation; rows that compare
    // equal keep their order, either way round. Ids stay.
    void sort(int Column, Qt::SortOrder Order) override;

    // Read songs join the rows at their end, named by the pattern in force; ReadWith is the
    // pattern their drop named them by. The view sees them from the next RevealNewRows on. The
    // new rows' ids, in order.
    std::vector<TSongRowId> Add(std::vector<TDropResult> &Read, const TNamePattern &ReadWith);
    // Rows the view has not seen yet join it, at the end.
    void RevealNewRows();
    void SetValue(TSongRowId Id, TSongField Field, const QString &Value);
    void FlipAuthors(TSongRowId Id);
    void Toggle(TSongRowId Id);
    void ToggleAll();
    // The rows go, in as few runs as they lie in.
    void Remove(const std::vector<TSongRowId> &Ids);
    void Clear();
    void SetPattern(const TNamePattern &Pattern);
    // These rows' names looked for on the disk again, as files come and go; rows gone are passed over.
    void RecheckDiskOf(const std::vector<TSongRowId> &Ids);
    TRenamePass RenameChecked();
    std::vector<TUndoOutcome> Undo(TUndoPass &Pass);
    // The duplicates' files to the trash (their rows stay: the caller removes those that went),
    // and back with their rows at the end.
    TDuplicatesPass TrashDuplicates(const TDuplicatePlan &Plan);
    std::vector<TRestoredRow> RestoreTrashed(TTrashPass &Pass);

private:
    QString CellText(TSongRowId Id, int Column) const;
    QString WarningsText(TSongRowId Id, const TSongWarnings &Warnings) const;
    // Tells the view of the rows whose names, values or warnings changed, a run at a time; rows
    // from Below on are new to the view, which asks of them anyway.
    void TellChanged(size_t Below = SIZE_MAX);

    TSongRows Rows_;
    int Shown_ = 0; // rows the view knows of: the core's first ones
    TLook Look_;
};
