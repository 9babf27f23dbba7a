// The song row as the window keeps it; shared by the window's own source files only.
#pragma once

#include "mainunit.h"
#include "maphash.h"
#include "paths.h"

#include <QFile>
#include <QTreeWidgetItem>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A row's map hash, read when the row first shares its proposed name with another.
struct TRowMap {
    std::optional<TMapHash> Hash; // none: the archive's map files could not all be read
    std::string Key;              // where the row is filed in the window's SameMaps
    TProposedNames<QTreeWidgetItem *> *Index = nullptr;
};

class TSongRow : public QTreeWidgetItem {
public:
    explicit TSongRow(TProposedNames<QTreeWidgetItem *> &Names) : QTreeWidgetItem(UserType), Names(&Names) {}
    ~TSongRow() override
    {
        if (Registered)
            Names->Remove(NameKey, this);
        if (Map)
            Map->Index->Remove(Map->Key, this);
    }
    TSongRow(const TSongRow &) = delete;
    TSongRow &operator=(const TSongRow &) = delete;

    // The archive as the file system's bytes: its folder with the last "/", shared by the rows
    // of one folder, and its name. The Filename cell and its full path role show them decoded,
    // for the eye only: bytes that are no UTF-8 become U+FFFD, which may name another file.
    // The full path is decoded when read rather than kept twice.
    std::shared_ptr<const std::string> Folder;
    std::string Name;
    std::string Path() const { return *Folder + Name; }
    // The folder to ask the system about.
    std::string_view FolderPart() const { return FolderOf(*Folder); }
    QVariant data(int Column, int Role) const override
    {
        if (Column == colFilename && Role == FullFilenameRole)
            return QFile::decodeName(QByteArray::fromStdString(Path()));
        if (IsCellText(Column, Role))
            return Cells[static_cast<size_t>(Column)];
        return QTreeWidgetItem::data(Column, Role);
    }
    // The cells' texts live in Cells: the item's own lists of variants cost a big drop an
    // allocation or two per cell. Once the row is in the list, a change goes through the item
    // as well, which tells the view exactly which cell changed.
    void setData(int Column, int Role, const QVariant &Value) override
    {
        if (IsCellText(Column, Role)) {
            Cells[static_cast<size_t>(Column)] = Value.toString();
            if (!treeWidget())
                return;
        }
        QTreeWidgetItem::setData(Column, Role, Value);
    }

    // Where this row's proposed name stands among the others, and whether the disk has it.
    TProposedNames<QTreeWidgetItem *> *Names;
    std::string NameKey;
    bool Registered = false;
    // The proposed name as filed in NameKey (after the folder and its NUL); empty until filed.
    std::string_view FiledName() const
    {
        return Registered ? std::string_view(NameKey).substr(NameKey.find('\0') + 1) : std::string_view();
    }
    bool TakenOnDisk = false;
    // The longest name its folder takes (FolderNameMax), asked once per folder.
    uint16_t NameMax = MaxFileNameBytes;
    // The archive's file as the drop read it: still this row's own file under another name.
    std::optional<TFileIdentity> Identity;
    int SortSlot = -1;
    std::unique_ptr<TRowMap> Map; // only rows that have clashed pay for it

    // The order of a header click (mainunit_sort.cpp).
    bool operator<(const QTreeWidgetItem &Other) const override;

private:
    static bool IsCellText(int Column, int Role)
    {
        return (Role == Qt::DisplayRole || Role == Qt::EditRole) && Column >= 0 && Column <= colLevels;
    }
    std::array<QString, colLevels + 1> Cells;
};

inline TSongRow *AsSongRow(QTreeWidgetItem *Item)
{
    return Item && Item->type() == QTreeWidgetItem::UserType ? static_cast<TSongRow *>(Item) : nullptr;
}
