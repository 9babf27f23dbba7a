// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and setting the song list's state as a test sees it: through the item view and its
// model only, which any view of the rows offers, so the tests do not depend on how the list
// keeps its rows.
#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

class QAbstractItemView;
class QAccessibleInterface;
class TTendrixForm;

int RowCount(const QAbstractItemView *List);
int ColumnCount(const QAbstractItemView *List);
// Invalid when Row or Column is out of range.
QModelIndex CellIndex(const QAbstractItemView *List, int Row, int Column);
QVariant CellData(const QAbstractItemView *List, int Row, int Column, int Role);
QString CellText(const QAbstractItemView *List, int Row, int Column);
QString CellToolTip(const QAbstractItemView *List, int Row, int Column);
QIcon CellIcon(const QAbstractItemView *List, int Row, int Column);
bool HasIcon(const QAbstractItemView *List, int Row, int Column);
// Sets a cell's text as an edit of the model would.
void SetCellText(const QAbstractItemView *List, int Row, int Column, const QString &Text);
QString HeaderText(const QAbstractItemView *List, int Column);

// Texts of one column, top to bottom; of one row, left to right.
QStringList ColumnTexts(const QAbstractItemView *List, int Column);
QStringList RowTexts(const QAbstractItemView *List, int Row);
// The archive's full path as the row carries it; of every row, top to bottom.
QString FullFilename(const QAbstractItemView *List, int Row);
QStringList FullFilenames(const QAbstractItemView *List);

// The row's tick, in the Filename column.
Qt::CheckState CheckState(const QAbstractItemView *List, int Row);
bool IsChecked(const QAbstractItemView *List, int Row);
// Ticks or unticks the row through the model, as the view does for a click on its box.
void SetChecked(const QAbstractItemView *List, int Row, bool Checked);

// The current row, -1 when there is none.
int CurrentRow(const QAbstractItemView *List);
// Makes Row current, which selects it alone in a single-selection list.
void SetCurrentRow(QAbstractItemView *List, int Row);
// Adds Row to the selection and leaves the current row where it is.
void SelectRow(QAbstractItemView *List, int Row);
bool IsRowSelected(const QAbstractItemView *List, int Row);
int SelectedRowCount(const QAbstractItemView *List);

// Where the row is drawn, across all its columns, in the viewport's coordinates.
QRect RowRect(const QAbstractItemView *List, int Row);
// What assistive technology is offered for one cell, through the view's table interface;
// never null (the test stops when the cell is missing).
QAccessibleInterface *AccessibleCell(QAbstractItemView *List, int Row, int Column);

// The row the window reports as selected, -1 when none.
int FormSelectedRow(const TTendrixForm &Form);
// The id the window files the row's cover under.
uint64_t RowSerial(const TTendrixForm &Form, int Row);
