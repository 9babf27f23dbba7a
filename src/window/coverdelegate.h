// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a row's cover at the start of its Filename cell and shows it larger in the cell's tooltip.
// The cover is decoration only: it is not in the model, so screen readers hear the row as before.
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

#include <cstdint>

class TCoverLoader;
class TSongList;

// Points of the large cover's side, as the tooltip shows it.
inline constexpr int LargeCoverSide = 256;

class TCoverDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TCoverDelegate(TSongList *List, TCoverLoader *Covers);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    bool helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                   const QModelIndex &Index) override;

    // The row's cover, large, below its small one, as the keyboard asks for it (Ctrl+F1); false
    // when the row shows no cover.
    bool ShowLargeCoverOf(const QModelIndex &Index);

    // Where the row's cover is drawn in a cell at Cell; empty while it shows none.
    QRect CoverRect(const QRect &Cell, const QModelIndex &Index) const;

    // The tooltip: the cover beside the cell's own tooltip text, if it has one.
    static QString CoverTooltip(const QString &DataUrl, QSize Size, const QString &Text);

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;

private:
    void PaintProblemBadge(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const;
    void ShowLarge(const QModelIndex &Index, QPoint At, bool ByKey);
    void ShowLargeCover(quint64 Serial);

    TSongList *List;
    TCoverLoader *Covers;
    // The cover a tooltip waits for: its row, where in the viewport it shows, whether the
    // keyboard asked, and where the pointer was then.
    struct TWaiting {
        uint64_t Serial = 0;
        QPersistentModelIndex Index;
        QPoint At;
        bool ByKey = false;
        QPoint Pointer;
    } Waiting;
};
