// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the list on a header click.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "cellcollation.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <vector>

namespace {

// The sort in progress: one collator serves every comparison of a sort, and each song row's
// text is taken once into Keys, at the row's SortSlot.
struct TActiveSort {
    const TCellCollator *Collator = nullptr;
    int Column = 0;
    const std::vector<QString> *Keys = nullptr;
} ActiveSort;

} // namespace

bool TSongRow::operator<(const QTreeWidgetItem &Other) const
{
    if (ActiveSort.Keys && Other.type() == UserType) {
        const int OtherSlot = static_cast<const TSongRow &>(Other).SortSlot;
        return ActiveSort.Collator->Compare((*ActiveSort.Keys)[SortSlot], (*ActiveSort.Keys)[OtherSlot]) < 0;
    }
    if (ActiveSort.Collator)
        return ActiveSort.Collator->Compare(text(ActiveSort.Column), Other.text(ActiveSort.Column)) < 0;
    const int Column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return TCellCollator().Compare(text(Column), Other.text(Column)) < 0;
}

void TTendrixForm::lsFilesColumnClick(int Column)
{
    if (Column == SortColumn) {
        SortDirection = SortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        SortColumn = Column;
        SortDirection = Qt::AscendingOrder;
    }
    const TCellCollator Collator;
    // Fetching both cells' texts in every comparison cost several times the comparison itself.
    std::vector<QString> Keys;
    bool AllSongRows = true;
    Keys.reserve(static_cast<size_t>(lsFiles->topLevelItemCount()));
    for (int Counter = 0; Counter < lsFiles->topLevelItemCount(); ++Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        AllSongRows = AllSongRows && Row;
        if (!Row)
            break;
        Row->SortSlot = Counter;
        Keys.push_back(Row->text(SortColumn));
    }
    ActiveSort = {&Collator, SortColumn, AllSongRows ? &Keys : nullptr};
    lsFiles->sortItems(SortColumn, SortDirection);
    ActiveSort = {};
    lsFiles->header()->setSortIndicatorShown(true);
    lsFiles->header()->setSortIndicator(SortColumn, SortDirection);
}
