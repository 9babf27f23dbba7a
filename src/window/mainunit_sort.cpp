// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the list on a header click: the rows' model orders them, the header shows how.
#include "mainunit.h"

#include "songlistmodel.h"

#include <QHeaderView>

void TTendrixForm::lsFilesColumnClick(int Column)
{
    if (Column == SortColumn) {
        SortDirection = SortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        SortColumn = Column;
        SortDirection = Qt::AscendingOrder;
    }
    Songs->sort(SortColumn, SortDirection);
    lsFiles->header()->setSortIndicatorShown(true);
    lsFiles->header()->setSortIndicator(SortColumn, SortDirection);
}
