// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list of song rows: a tree widget that says how to fill it while it is empty.
#pragma once

#include <QTreeWidget>

class TSongList : public QTreeWidget {
    Q_OBJECT

public:
    explicit TSongList(QWidget *Parent = nullptr);
    ~TSongList() override;

    // Shown in the empty list's area, and read by screen readers as the list's description,
    // while there is no row; the description the list had returns with the first row.
    void SetEmptyHint(const QString &Hint);
    QString EmptyHint() const { return EmptyHint_; }
    // The row an index of the list's model stands for.
    QTreeWidgetItem *RowAt(const QModelIndex &Index) const { return itemFromIndex(Index); }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void FollowRowCount();

    QString EmptyHint_;
    QString FilledDescription_;
    bool ShowsHint_ = false;
};
