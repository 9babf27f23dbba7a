// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtestutil.h"

#include "mainunit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>

int RowCount(const QAbstractItemView *List)
{
    return List->model()->rowCount();
}

int ColumnCount(const QAbstractItemView *List)
{
    return List->model()->columnCount();
}

QModelIndex CellIndex(const QAbstractItemView *List, int Row, int Column)
{
    return List->model()->index(Row, Column);
}

QVariant CellData(const QAbstractItemView *List, int Row, int Column, int Role)
{
    return CellIndex(List, Row, Column).data(Role);
}

QString CellText(const QAbstractItemView *List, int Row, int Column)
{
    return CellData(List, Row, Column, Qt::DisplayRole).toString();
}

QString CellToolTip(const QAbstractItemView *List, int Row, int Column)
{
    return CellData(List, Row, Column, Qt::ToolTipRole).toString();
}

QIcon CellIcon(const QAbstractItemView *List, int Row, int Column)
{
    return CellData(List, Row, Column, Qt::DecorationRole).value<QIcon>();
}

bool HasIcon(const QAbstractItemView *List, int Row, int Column)
{
    return !CellIcon(List, Row, Column).isNull();
}

void SetCellText(const QAbstractItemView *List, int Row, int Column, const QString &Text)
{
    List->model()->setData(CellIndex(List, Row, Column), Text, Qt::EditRole);
}

QString HeaderText(const QAbstractItemView *List, int Column)
{
    return List->model()->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QStringList ColumnTexts(const QAbstractItemView *List, int Column)
{
    QStringList Texts;
    for (int Row = 0; Row < RowCount(List); ++Row)
        Texts << CellText(List, Row, Column);
    return Texts;
}

QStringList RowTexts(const QAbstractItemView *List, int Row)
{
    QStringList Texts;
    for (int Column = 0; Column < ColumnCount(List); ++Column)
        Texts << CellText(List, Row, Column);
    return Texts;
}

QString FullFilename(const QAbstractItemView *List, int Row)
{
    return CellData(List, Row, colFilename, FullFilenameRole).toString();
}

QStringList FullFilenames(const QAbstractItemView *List)
{
    QStringList Paths;
    for (int Row = 0; Row < RowCount(List); ++Row)
        Paths << FullFilename(List, Row);
    return Paths;
}

Qt::CheckState CheckState(const QAbstractItemView *List, int Row)
{
    return static_cast<Qt::CheckState>(CellData(List, Row, colFilename, Qt::CheckStateRole).toInt());
}

bool IsChecked(const QAbstractItemView *List, int Row)
{
    return CheckState(List, Row) == Qt::Checked;
}

void SetChecked(const QAbstractItemView *List, int Row, bool Checked)
{
    List->model()->setData(CellIndex(List, Row, colFilename), Checked ? Qt::Checked : Qt::Unchecked,
                           Qt::CheckStateRole);
}

int CurrentRow(const QAbstractItemView *List)
{
    const QModelIndex Current = List->currentIndex();
    return Current.isValid() ? Current.row() : -1;
}

void SetCurrentRow(QAbstractItemView *List, int Row)
{
    List->setCurrentIndex(CellIndex(List, Row, colFilename));
}

void SelectRow(QAbstractItemView *List, int Row)
{
    List->selectionModel()->select(CellIndex(List, Row, colFilename),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool IsRowSelected(const QAbstractItemView *List, int Row)
{
    return List->selectionModel()->isRowSelected(Row, QModelIndex());
}

int SelectedRowCount(const QAbstractItemView *List)
{
    return static_cast<int>(List->selectionModel()->selectedRows().size());
}

QRect RowRect(const QAbstractItemView *List, int Row)
{
    QRect Rect;
    for (int Column = 0; Column < ColumnCount(List); ++Column)
        Rect |= List->visualRect(CellIndex(List, Row, Column));
    return Rect;
}

QAccessibleInterface *AccessibleCell(QAbstractItemView *List, int Row, int Column)
{
    QAccessibleInterface *View = QAccessible::queryAccessibleInterface(List);
    QAccessibleInterface *Cell = View && View->tableInterface() ? View->tableInterface()->cellAt(Row, Column) : nullptr;
    if (!Cell)
        qFatal("no accessible cell at %d, %d", Row, Column);
    return Cell;
}

int FormSelectedRow(const TTendrixForm &Form)
{
    const std::optional<TSongRowId> Row = Form.SelectedRow();
    const std::optional<size_t> Position = Row ? Form.Rows().PositionOf(*Row) : std::nullopt;
    return Position ? static_cast<int>(*Position) : -1;
}

uint64_t RowSerial(const TTendrixForm &Form, int Row)
{
    const QVariant Id = CellData(Form.lsFiles, Row, colFilename, RowIdRole);
    if (!Id.isValid())
        qFatal("no song row at %d", Row);
    return Id.toULongLong();
}
