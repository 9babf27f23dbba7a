// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list of song rows: a plain view of the song list's model that says how to fill it while
// it is empty.
#pragma once

#include <QTreeView>

class TSongListModel;

class TSongList : public QTreeView {
    Q_OBJECT

public:
    explicit TSongList(QWidget *Parent = nullptr);

    void setModel(QAbstractItemModel *Model) override;
    // The rows it shows, when its model is the song list's.
    const TSongListModel *Songs() const;

    // Shown in the empty list's area, and read by screen readers as the list's description,
    // while there is no row; the description the list had returns with the first row.
    void SetEmptyHint(const QString &Hint);
    QString EmptyHint() const { return EmptyHint_; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void dataChanged(const QModelIndex &TopLeft, const QModelIndex &BottomRight,
                     const QList<int> &Roles = QList<int>()) override;

private:
    void FollowRowCount();

    QString EmptyHint_;
    QString FilledDescription_;
    bool ShowsHint_ = false;
};
