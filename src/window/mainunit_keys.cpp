// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: F6 between the list and the controls, the list's menu on the Menu key and
// Shift+F10, a row's cover on Ctrl+F1, Delete and Space in the list, Escape and Enter in an edit
// box. Tab goes round the controls and passes the list by.
#include "mainunit.h"

#include "songlist.h"
#include "songlistmodel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

void TTendrixForm::SetUpKeys()
{
    // F6 is the desktops' key for the next pane; this window has two, the list and the controls.
    for (const QKeySequence &Keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto *Shortcut = new QShortcut(Keys, this);
        Shortcut->setContext(Qt::WindowShortcut);
        connect(Shortcut, &QShortcut::activated, this, &TTendrixForm::SwitchPane);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        if (Now && Now != lsFiles && isAncestorOf(Now) && !lsFiles->isAncestorOf(Now))
            LastControl = Now;
    });
    for (const auto &[Edit, Field] : FieldBoxes)
        Edit->installEventFilter(this);
}

bool TTendrixForm::focusNextPrevChild(bool Next)
{
    // Qt's own tab order, with the list out of it for the moment: so Tab goes round the
    // controls, and from the list on to the first of them.
    const Qt::FocusPolicy ListPolicy = lsFiles->focusPolicy();
    lsFiles->setFocusPolicy(Qt::ClickFocus);
    const bool Moved = QWidget::focusNextPrevChild(Next);
    lsFiles->setFocusPolicy(ListPolicy);
    return Moved;
}

void TTendrixForm::SwitchPane()
{
    QWidget *Focus = focusWidget();
    if (Focus != lsFiles && !lsFiles->isAncestorOf(Focus)) {
        const QModelIndex Current = lsFiles->currentIndex();
        FocusList(Current.isValid() ? Current : Songs->index(0, colFilename));
        return;
    }
    // The control may have been disabled since, as the boxes are once no row is selected.
    if (LastControl && LastControl->isEnabled() && LastControl->isVisibleTo(this))
        LastControl->setFocus(Qt::OtherFocusReason);
    else
        focusNextPrevChild(true);
}

void TTendrixForm::FocusList(const QModelIndex &Row)
{
    if (Row.isValid()) {
        // Selected as a click would select it, so that the boxes and buttons follow.
        const QModelIndex Cell = Row.siblingAtColumn(colFilename);
        if (lsFiles->currentIndex().row() != Cell.row() || !lsFiles->selectionModel()->isRowSelected(Cell.row()))
            lsFiles->setCurrentIndex(Cell);
        lsFiles->scrollTo(Cell);
    }
    lsFiles->setFocus(Qt::ShortcutFocusReason);
}

void TTendrixForm::ShowListMenu()
{
    // Where Qt puts a menu opened from the keyboard: the middle of the current cell, which is
    // selected, as a right click on it would select it.
    QPoint At(0, 0);
    if (const QModelIndex Row = lsFiles->currentIndex(); Row.isValid()) {
        FocusList(Row);
        const QRect Cell = lsFiles->visualRect(lsFiles->currentIndex()).intersected(lsFiles->viewport()->rect());
        if (!Cell.isEmpty())
            At = Cell.center();
    }
    popupFilesMenu->popup(lsFiles->viewport()->mapToGlobal(At));
}

bool TTendrixForm::PaneKey(QObject *Watched, QEvent *Event)
{
    if (Watched == lsFiles) {
        // On X11 the Menu key comes as a context menu event, and the key itself goes to the menu.
        if (Event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent *>(Event)->reason() == QContextMenuEvent::Keyboard) {
            ShowListMenu();
            return true;
        }
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto *Key = static_cast<QKeyEvent *>(Event);
        if ((Key->key() == Qt::Key_Menu && Key->modifiers() == Qt::NoModifier) ||
            (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
            ShowListMenu();
            return true;
        }
        if (Key->key() == Qt::Key_F1 && Key->modifiers() == Qt::ControlModifier) {
            ShowCurrentCover();
            return true;
        }
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    for (const auto &[Edit, Field] : FieldBoxes) {
        if (Watched != Edit)
            continue;
        // Back to the row being corrected; what was typed has been written to it already.
        const auto *Key = static_cast<QKeyEvent *>(Event);
        const bool Plain = (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (Plain && (Key->key() == Qt::Key_Escape || Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)) {
            FocusList(SelectedRow() ? Songs->IndexOf(*SelectedRow()) : QModelIndex());
            return true;
        }
    }
    return false;
}

bool TTendrixForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (ListKey(Watched, Event) || PaneKey(Watched, Event))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

bool TTendrixForm::ListKey(QObject *Watched, QEvent *Event)
{
    // Delete removes the selected row; Space toggles the current row's mark.
    if (Watched == lsFiles && Event->type() == QEvent::KeyPress) {
        const auto *Key = static_cast<QKeyEvent *>(Event);
        if (Key->matches(QKeySequence::Delete)) {
            btnRemoveRowClick(lsFiles);
            return true;
        }
        if (Key->key() == Qt::Key_Space && Key->modifiers() == Qt::NoModifier) {
            if (const std::optional<TSongRowId> Row = Songs->IdOf(lsFiles->currentIndex()))
                Songs->Toggle(*Row);
            SetButtons(); // Rename must be reachable with Tab right after the tick
            return true;
        }
    }
    return false;
}
