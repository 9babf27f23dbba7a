// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Covers in the list: read after drops, for the rows on screen first, then a page either side.
#include "mainunit.h"

#include "coverdelegate.h"
#include "coverloader.h"
#include "songlistmodel.h"

#include <QScrollBar>

#include <algorithm>

void TTendrixForm::SetUpCovers()
{
    Covers = std::make_unique<TCoverLoader>([this] { return WorkerPool(); }, [this] { return CoversWanted(); });
    lsFiles->setItemDelegateForColumn(colFilename, new TCoverDelegate(lsFiles, Covers.get()));
    connect(Covers.get(), &TCoverLoader::SmallCoversArrived, lsFiles->viewport(), qOverload<>(&QWidget::update));
    // Rows scrolled to may be drawn from covers read ahead: the margin moves along with them.
    connect(lsFiles->verticalScrollBar(), &QScrollBar::valueChanged, Covers.get(), &TCoverLoader::Refresh);
}

std::vector<TCoverJob> TTendrixForm::CoversWanted() const
{
    std::vector<TCoverJob> Jobs;
    const int Count = Songs->rowCount();
    const QModelIndex Top = lsFiles->indexAt(QPoint(0, 0));
    if (Count == 0 || !Top.isValid() || !lsFiles->isVisible())
        return Jobs;
    const int RowHeight = lsFiles->visualRect(Top).height();
    if (RowHeight <= 0)
        return Jobs;
    const int First = Top.row();
    // A page either side as well, and never more rows than are kept: reading rows only to throw
    // their covers away again would go on for ever.
    const int Page = std::min<int>(lsFiles->viewport()->height() / RowHeight + 1,
                                   static_cast<int>(std::max<size_t>(Covers->Capacity / 3, 1)));
    const int Side = qRound(RowHeight * lsFiles->devicePixelRatioF());
    const auto Add = [&](int From, int To) {
        for (int Counter = std::max(0, From); Counter < std::min(Count, To); ++Counter)
            if (const TSongRowId Row = Songs->IdAt(Counter); !Covers->Known(Row))
                Jobs.push_back({Row, Rows().Path(Row), Side});
    };
    Add(First, First + Page);            // on screen
    Add(First + Page, First + 2 * Page); // where scrolling goes most
    Add(First - Page, First);
    return Jobs;
}

void TTendrixForm::ShowCurrentCover()
{
    auto *Delegate = qobject_cast<TCoverDelegate *>(lsFiles->itemDelegateForColumn(colFilename));
    if (Delegate && lsFiles->currentIndex().isValid())
        Delegate->ShowLargeCoverOf(lsFiles->currentIndex());
}
