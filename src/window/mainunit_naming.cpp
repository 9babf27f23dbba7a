// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A row's proposed name, made from its values by the pattern in force, and filed in the name book.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "droppipeline.h"

#include <QTreeWidget>

#include <array>

void TTendrixForm::GenerateNewFilename(QTreeWidgetItem *SelectedItem, const TDropResult *Read)
{
    if (!SelectedItem)
        return;
    const TSongRow *Row = AsSongRow(SelectedItem);
    if (Read && Row) {
        // A new row's name was composed from the same values beside the reading, unless the
        // pattern has changed since the drop began.
        std::string Name = Read->NewName;
        bool NoValues = Read->NoValues;
        std::optional<bool> Taken = Read->NameTaken;
        if (!DropFollowsNamePattern()) {
            Name = NameFromCells(SelectedItem, NoValues);
            Taken.reset();
        } else {
            // Made now, as the row arrives, so that every pattern after this one names it quickly.
            MakeNameParts(*Row);
        }
        SelectedItem->setText(colNewFilename, QString::fromStdString(Name));
        NameBook.Add(Row->Id(), {Read->Path, Read->Identity, Row->NameMax}, Name, NoValues, Taken);
        ShowChangedWarnings();
        return;
    }
    bool NoValues = false;
    const std::string Name = NameFromCells(SelectedItem, NoValues);
    SelectedItem->setText(colNewFilename, QString::fromStdString(Name));
    ProposeName(SelectedItem, Name, NoValues);
}

std::string TTendrixForm::NameFromCells(const QTreeWidgetItem *Item, bool &NoValues) const
{
    std::string Name;
    NameFromCells(Item, NoValues, Name);
    return Name;
}

void TTendrixForm::NameFromCells(const QTreeWidgetItem *Item, bool &NoValues, std::string &Name) const
{
    const TSongRow *Row = AsSongRow(Item);
    if (!Row) { // every row of the list is a song row; anything else has nothing to be named by
        NoValues = true;
        Name = Item ? Item->text(colFilename).toStdString() : std::string();
        return;
    }
    if (!Row->NameParts.Made())
        MakeNameParts(*Row);
    NoValues = !Row->NameParts.HasValues();
    ComposeNewFilename(Name, Pattern, Row->NameParts, Row->Name, Row->NameMax);
}

void TTendrixForm::MakeNameParts(const TSongRow &Row) const
{
    // The cells converted into a buffer kept from row to row (the window's thread alone names
    // rows).
    static std::string Cells;
    Cells.clear();
    std::array<std::pair<size_t, size_t>, 4> At{};
    const auto Convert = [&](size_t Slot, int Column) {
        At[Slot].first = Cells.size();
        // Most cells are plain ASCII, copied as they are; the rest through toUtf8(), which
        // makes a lone surrogate "?" (an encoder would make it U+FFFD).
        const QStringView All(Row.Cell(Column));
        qsizetype Ascii = 0;
        while (Ascii < All.size() && All[Ascii].unicode() < 0x80)
            Cells.push_back(static_cast<char>(All[Ascii++].unicode()));
        if (Ascii < All.size()) {
            const QByteArray Rest = All.sliced(Ascii).toUtf8();
            Cells.append(Rest.constData(), static_cast<size_t>(Rest.size()));
        }
        At[Slot].second = Cells.size() - At[Slot].first;
    };
    Convert(0, colSongAuthor);
    Convert(1, colSongName);
    Convert(2, colLevelAuthor);
    Convert(3, colLevels);
    const auto View = [&](size_t Slot) { return std::string_view(Cells).substr(At[Slot].first, At[Slot].second); };
    // The key and the extension come from the archive's own name, as the file system has it.
    const std::string Key = MapKeyOf(Row.Name, Row.SongFolder);
    Row.NameParts.Make(NameValues(View(0), View(1), View(2), View(3), Key), Row.Name, !Row.SongFolder);
}
