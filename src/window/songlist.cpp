// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songlist.h"

#include "songlistmodel.h"

#include <QPainter>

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
