// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverdelegate.h"

#include "coverloader.h"
#include "songlist.h"
#include "songlistmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <utility>


namespace {

// The row whose cover a Filename cell shows.
std::optional<TSongRowId> RowOf(const TSongList *List, const QModelIndex &Index)
{
    const TSongListModel *Songs = List->Songs();
    return Songs && Index.column() == colFilename ? Songs->IdOf(Index) : std::nullopt;
}

} // namespace

TCoverDelegate::TCoverDelegate(TSongList *List, TCoverLoader *Covers)
    : QStyledItemDelegate(List), List(List), Covers(Covers)
{
    connect(Covers, &TCoverLoader::LargeCoverArrived, this, &TCoverDelegate::ShowLargeCover);
}

void TCoverDelegate::initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    // Only where a row is drawn: its height is the cover's side. A size hint, asked without a
    // place, keeps the row as tall as its text, so covers never change the rows' height.
    const int Side = Option->rect.height();
    const std::optional<TSongRowId> Row = RowOf(List, Index);
    if (!Row || Side <= 0)
        return;
    // Every row keeps the square, with a cover or without one yet: names stay in line, and do
    // not move as covers arrive.
    Option->features |= QStyleOptionViewItem::HasDecoration;
    Option->decorationSize = QSize(Side, Side);
    const QIcon *Cover = Covers->Small(*Row);
    if (Cover && !Cover->isNull())
        Option->icon = *Cover; // else a song folder keeps its folder icon
}

void TCoverDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    if (const std::optional<TSongRowId> Row = RowOf(List, Index)) {
        if (Covers->Known(*Row))
            Covers->Touch(*Row);
        else
            Covers->Refresh(); // rows being drawn are read first
    }
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (Index.data(HasProblemsRole).toBool())
        PaintProblemBadge(Painter, Option, Index);
}

void TCoverDelegate::PaintProblemBadge(QPainter *Painter, const QStyleOptionViewItem &Option,
                                       const QModelIndex &Index) const
{
    // Over the cover's lower right corner: the eye finds it down the list without a column of
    // its own, and it sits on a cover, a folder icon or the empty square alike.
    QStyleOptionViewItem Drawn = Option;
    initStyleOption(&Drawn, Index);
    const QWidget *Widget = Option.widget;
    const QStyle *Style = Widget ? Widget->style() : QApplication::style();
    const QRect Square = Style->subElementRect(QStyle::SE_ItemViewItemDecoration, &Drawn, Widget);
    if (Square.isEmpty())
        return;
    const int Side = std::max(7, Square.height() / 2);
    const QRect Badge(Square.right() - Side + 1, Square.bottom() - Side + 1, Side, Side);
    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing);
    Painter->setPen(QPen(Qt::white, 1));
    Painter->setBrush(QColor(0xd0, 0x20, 0x20));
    Painter->drawEllipse(Badge.adjusted(0, 0, -1, -1));
    QFont Font = Painter->font();
    Font.setBold(true);
    Font.setPixelSize(std::max(6, Side - 3));
    Painter->setFont(Font);
    Painter->drawText(Badge, Qt::AlignCenter, QStringLiteral("!"));
    Painter->restore();
}

QRect TCoverDelegate::CoverRect(const QRect &Cell, const QModelIndex &Index) const
{
    const std::optional<TSongRowId> Row = RowOf(List, Index);
    const QIcon *Cover = Row ? Covers->Small(*Row) : nullptr;
    if (!Cover || Cover->isNull())
        return {};
    QWidget *Viewport = List->viewport();
    QStyleOptionViewItem Drawn;
    Drawn.initFrom(Viewport);
    Drawn.rect = Cell;
    initStyleOption(&Drawn, Index);
    return Viewport->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &Drawn, Viewport);
}

bool TCoverDelegate::helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index)
{
    if (!Event || Event->type() != QEvent::ToolTip || !RowOf(List, Index) ||
        !CoverRect(Option.rect, Index).contains(Event->pos()))
        return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
    ShowLarge(Index, Event->pos(), false);
    return true;
}

bool TCoverDelegate::ShowLargeCoverOf(const QModelIndex &Index)
{
    const QModelIndex Cell = Index.siblingAtColumn(colFilename);
    const QRect Cover = CoverRect(List->visualRect(Cell), Cell);
    if (!Cover.isValid())
        return false;
    ShowLarge(Cell, Cover.bottomLeft(), true);
    return true;
}

void TCoverDelegate::ShowLarge(const QModelIndex &Index, QPoint At, bool ByKey)
{
    const std::optional<TSongRowId> Row = RowOf(List, Index);
    if (!Row)
        return;
    QWidget *Viewport = List->viewport();
    const qreal Ratio = List->devicePixelRatioF();
    if (const TLargeCover *Large = Covers->Large(*Row)) {
        const QSize Shown(qRound(Large->Size.width() / Ratio), qRound(Large->Size.height() / Ratio));
        QToolTip::showText(Viewport->mapToGlobal(At),
                           CoverTooltip(Large->DataUrl, Shown, Index.data(Qt::ToolTipRole).toString()), Viewport,
                           List->visualRect(Index));
        return;
    }
    // Read on a worker; the tooltip shows once it is there, if the pointer has stayed, or the
    // row asked for from the keyboard is still the current one.
    Waiting = {*Row, Index, At, ByKey, QCursor::pos()};
    Covers->WantLarge({*Row, List->Songs()->Rows().Path(*Row), qRound(LargeCoverSide * Ratio)});
    QToolTip::hideText();
}

void TCoverDelegate::ShowLargeCover(quint64 Serial)
{
    if (Serial != Waiting.Serial || !Waiting.Index.isValid())
        return;
    const TWaiting Asked = std::exchange(Waiting, {});
    QWidget *Viewport = List->viewport();
    const bool Stayed = Asked.ByKey ? List->currentIndex().siblingAtColumn(colFilename) == Asked.Index
                                    : QCursor::pos() == Asked.Pointer ||
                                          List->indexAt(Viewport->mapFromGlobal(QCursor::pos())) == Asked.Index;
    if (Stayed)
        ShowLarge(Asked.Index, Asked.At, Asked.ByKey);
}

QString TCoverDelegate::CoverTooltip(const QString &DataUrl, QSize Size, const QString &Text)
{
    const QString Image =
        QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">").arg(DataUrl).arg(Size.width()).arg(Size.height());
    if (Text.isEmpty())
        return Image;
    // The cell's own text is shown as written, never as markup.
    return QStringLiteral("<table><tr><td>%1</td><td style=\"vertical-align: middle\">%2</td></tr></table>")
        .arg(Image, Text.toHtmlEscaped());
}
