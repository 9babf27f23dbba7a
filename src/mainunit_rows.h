// The song row as the window keeps it; shared by the window's own source files only.
#pragma once

#include "mainunit.h"

#include <QTreeWidgetItem>

#include <string>

class TSongRow : public QTreeWidgetItem {
public:
    explicit TSongRow(TProposedNames<QTreeWidgetItem *> &Names) : QTreeWidgetItem(UserType), Names(&Names) {}
    ~TSongRow() override
    {
        if (Registered)
            Names->Remove(NameKey, this);
    }
    TSongRow(const TSongRow &) = delete;
    TSongRow &operator=(const TSongRow &) = delete;

    // Where this row's proposed name stands among the others, and whether the disk has it.
    TProposedNames<QTreeWidgetItem *> *Names;
    std::string NameKey;
    bool Registered = false;
    bool TakenOnDisk = false;
    int SortSlot = -1;

    // The order of a header click (mainunit_sort.cpp).
    bool operator<(const QTreeWidgetItem &Other) const override;
};

inline TSongRow *AsSongRow(QTreeWidgetItem *Item)
{
    return Item && Item->type() == QTreeWidgetItem::UserType ? static_cast<TSongRow *>(Item) : nullptr;
}
