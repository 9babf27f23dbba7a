// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songlist.h"

#include <QPainter>

TSongList::TSongList(QWidget *Parent) : QTreeWidget(Parent)
{
    // Rows come and go through the model alone: drops, removals, Clear List, renames.
    QAbstractItemModel *Rows = model();
    connect(Rows, &QAbstractItemModel::rowsInserted, this, &TSongList::FollowRowCount);
    connect(Rows, &QAbstractItemModel::rowsRemoved, this, &TSongList::FollowRowCount);
    connect(Rows, &QAbstractItemModel::modelReset, this, &TSongList::FollowRowCount);
}

TSongList::~TSongList()
{
    // The model goes with the tree widget's base, after this part of the list is gone, and tells
    // of its rows as it goes.
    disconnect(model(), nullptr, this, nullptr);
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
    const bool Empty = topLevelItemCount() == 0 && !EmptyHint_.isEmpty();
    if (Empty == ShowsHint_)
        return;
    ShowsHint_ = Empty;
    setAccessibleDescription(Empty ? EmptyHint_ : FilledDescription_);
    viewport()->update();
}

void TSongList::paintEvent(QPaintEvent *Event)
{
    QTreeWidget::paintEvent(Event);
    if (!ShowsHint_)
        return;
    QPainter Painter(viewport());
    Painter.setPen(palette().color(QPalette::PlaceholderText));
    const int Margin = fontMetrics().averageCharWidth() * 4;
    Painter.drawText(viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin), Qt::AlignCenter | Qt::TextWordWrap,
                     EmptyHint_);
}
