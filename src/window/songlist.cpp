// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songlist.h"

#include "songlistmodel.h"

#include <QPainter>

#include <algorithm>

TSongList::TSongList(QWidget *Parent) : QTreeView(Parent)
{
}

void TSongList::setModel(QAbstractItemModel *Rows)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTreeView::setModel(Rows);
    // Rows come and go through the model alone: drops, removals, Clear List, renames, undo.
    if (Rows) {
        connect(Rows, &QAbstractItemModel::rowsInserted, this, &TSongList::FollowRowCount);
        connect(Rows, &QAbstractItemModel::rowsRemoved, this, &TSongList::FollowRowCount);
        connect(Rows, &QAbstractItemModel::modelReset, this, &TSongList::FollowRowCount);
    }
    FollowRowCount();
}

const TSongListModel *TSongList::Songs() const
{
    return qobject_cast<const TSongListModel *>(model());
}

void TSongList::SetEmptyHint(const QString &Hint)
{
    if (!ShowsHint_)
        FilledDescription_ = accessibleDescription();
    EmptyHint_ = Hint;
    ShowsHint_ = false;
    FollowRowCount();
}

void TSongList::FollowRowCount()
{
    const bool Empty = (!model() || model()->rowCount() == 0) && !EmptyHint_.isEmpty();
    if (Empty == ShowsHint_)
        return;
    ShowsHint_ = Empty;
    setAccessibleDescription(Empty ? EmptyHint_ : FilledDescription_);
    viewport()->update();
}

void TSongList::dataChanged(const QModelIndex &TopLeft, const QModelIndex &BottomRight, const QList<int> &Roles)
{
    // Qt 6.4's tree view works out where every cell of a changed range is drawn, on screen or
    // not: for a column of ten thousand rows, as a new name pattern changes, that costs more than
    // the naming. The rows all have one height, so only those on screen need to hear of it.
    // Asking which those are lays out every row at once, which rows arriving from a drop wait to
    // have done: a short range goes to the view as it is.
    constexpr int LongRange = 256;
    if (!TopLeft.isValid() || !BottomRight.isValid() || BottomRight.row() - TopLeft.row() < LongRange ||
        TopLeft.parent().isValid()) {
        QTreeView::dataChanged(TopLeft, BottomRight, Roles);
        return;
    }
    const QModelIndex OnTop = indexAt(QPoint(0, 0));
    if (!OnTop.isValid())
        return; // no row on screen
    const QModelIndex AtBottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int First = std::max(TopLeft.row(), OnTop.row());
    const int Last = std::min(BottomRight.row(), AtBottom.isValid() ? AtBottom.row() : model()->rowCount() - 1);
    if (First > Last)
        return;
    QTreeView::dataChanged(TopLeft.siblingAtRow(First), BottomRight.siblingAtRow(Last), Roles);
}

void TSongList::paintEvent(QPaintEvent *Event)
{
    QTreeView::paintEvent(Event);
    if (!ShowsHint_)
        return;
    QPainter Painter(viewport());
    Painter.setPen(palette().color(QPalette::PlaceholderText));
    const int Margin = fontMetrics().averageCharWidth() * 4;
    Painter.drawText(viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin), Qt::AlignCenter | Qt::TextWordWrap,
                     EmptyHint_);
}
