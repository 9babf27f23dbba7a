// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song row as the window keeps it: the window's own files use it, and so do the tests and
// benchmarks that look into a row.
#pragma once

#include "mainunit.h"
#include "namebook.h"
#include "paths.h"
#include "texts.h"

#include <QFile>
#include <QIcon>
#include <QTreeWidgetItem>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TSongRow : public QTreeWidgetItem {
public:
    explicit TSongRow(TNameBook &Book) : QTreeWidgetItem(UserType), Serial(++LastSerial), Book(&Book) {}
    ~TSongRow() override { Book->Remove(Id()); }
    TSongRow(const TSongRow &) = delete;
    TSongRow &operator=(const TSongRow &) = delete;

    // How the name book knows this row.
    TRowId Id() const { return reinterpret_cast<TRowId>(this); }
    // Never given to another row, unlike the row's address once it is deleted.
    const uint64_t Serial;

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
            if (Column != colFilename && Column != colNewFilename)
                NameParts.Forget();
            if (!treeWidget())
                return;
        }
        QTreeWidgetItem::setData(Column, Role, Value);
    }

    // A cell's text, without the round trip through a variant that text() makes.
    const QString &Cell(int Column) const { return Cells.at(static_cast<size_t>(Column)); }
    // A cell's new text from UTF-8, not told to the view: for a change of every row at once,
    // which the caller tells the view of in one go. Plain ASCII is written over the cell's own
    // text, whose memory stays: a fresh string for each of ten thousand rows costs more than
    // the naming.
    void SetCellUntold(int Column, std::string_view Utf8)
    {
        QString &Cell = Cells.at(static_cast<size_t>(Column));
        if (!std::all_of(Utf8.begin(), Utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            Cell = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
            return;
        }
        Cell.resize(static_cast<qsizetype>(Utf8.size()));
        QChar *Out = Cell.data();
        for (const char c : Utf8)
            *Out++ = QLatin1Char(c);
    }

    // Its values made fit for a name, for one pattern after another until a value cell changes
    // (NameFromCells makes them).
    mutable TNameParts NameParts;

    // A new pattern names ten thousand rows that lie all over the heap: waiting for each in turn
    // costs more than naming it, so the naming asks for the rows ahead of time, first the row
    // (any list item: nothing is read through the pointer), then once that has come what it
    // points to.
    static void PrefetchRow(const QTreeWidgetItem *Item)
    {
        for (size_t Line = 0; Line < sizeof(TSongRow); Line += 64)
            __builtin_prefetch(reinterpret_cast<const char *>(Item) + Line);
    }
    void PrefetchNamingData() const
    {
        __builtin_prefetch(NameParts.Data());
        __builtin_prefetch(Cells[colNewFilename].constData(), 1);
    }

    // The longest name its folder takes (FolderNameMax), asked once per folder.
    uint16_t NameMax = MaxFileNameBytes;
    // A song folder rather than an archive: named without an extension.
    bool SongFolder = false;
    // Its New Filename cell shows a warning: a new pattern passes over the many rows that show
    // none and need none without asking the cell.
    bool NameWarned = false;
    int SortSlot = -1;

    // The order of a header click (mainunit_sort.cpp).
    bool operator<(const QTreeWidgetItem &Other) const override;

private:
    inline static uint64_t LastSerial = 0; // rows are made on the window's thread alone
    TNameBook *Book;                       // whose rows go when they are deleted

    static bool IsCellText(int Column, int Role)
    {
        return (Role == Qt::DisplayRole || Role == Qt::EditRole) && Column >= 0 && Column <= colLevels;
    }
    std::array<QString, colLevels + 1> Cells;
};

// A new, unchecked or checked, song row of the archive *Folder + Name with its cells by column
// (New Filename aside); it is in neither the list nor the name book yet. A song folder's row,
// given the desktop's folder icon, shows it before its name and says so to a screen reader.
inline TSongRow *NewSongRow(TNameBook &Book, std::shared_ptr<const std::string> Folder, std::string Name,
                            uint16_t NameMax, const std::array<QString, colLevels + 1> &Cells, bool Checked,
                            const QIcon *FolderIcon = nullptr)
{
    auto *Row = new TSongRow(Book);
    Row->Folder = std::move(Folder);
    Row->Name = std::move(Name);
    Row->NameMax = NameMax;
    Row->SongFolder = FolderIcon != nullptr;
    if (FolderIcon) {
        Row->setIcon(colFilename, *FolderIcon);
        Row->setData(colFilename, Qt::AccessibleDescriptionRole, SongFolderDescription());
    }
    Row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    for (const int Column : {colFilename, colSongName, colSongAuthor, colLevelAuthor, colLevels})
        Row->setText(Column, Cells[static_cast<size_t>(Column)]);
    Row->setCheckState(colFilename, Checked ? Qt::Checked : Qt::Unchecked);
    return Row;
}

inline TSongRow *AsSongRow(QTreeWidgetItem *Item)
{
    return Item && Item->type() == QTreeWidgetItem::UserType ? static_cast<TSongRow *>(Item) : nullptr;
}

inline const TSongRow *AsSongRow(const QTreeWidgetItem *Item)
{
    return Item && Item->type() == QTreeWidgetItem::UserType ? static_cast<const TSongRow *>(Item) : nullptr;
}

// The row's mark inverted, as Toggle Checkbox and the Space key do.
inline void ToggleCheck(QTreeWidgetItem *Row)
{
    Row->setCheckState(colFilename, Row->checkState(colFilename) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
