// Warnings on proposed names that cannot work: kept current on every change of a row.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "maphash.h"
#include "namecheck.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstdint>

void TTendrixForm::UpdateNameWarnings(QTreeWidgetItem *Item, const std::string &Name, std::optional<bool> Taken)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    const std::string_view Folder = Row->FolderPart();
    std::string Key = ProposedNames.Key(Folder, Name);
    Row->TakenOnDisk = Taken ? *Taken : NameTakenOnDisk(Folder, Name, Row->Name, Row->Identity);
    if (Row->Registered && Key == Row->NameKey) {
        ShowNameWarning(Row);
        return;
    }
    std::string OldKey;
    if (Row->Registered) {
        ProposedNames.Remove(Row->NameKey, Row);
        OldKey = std::move(Row->NameKey);
    }
    Row->NameKey = std::move(Key);
    Row->Registered = true;
    ProposedNames.Add(Row->NameKey, Row);
    if (Row->Map)
        FileUnderMap(Row); // its map goes along, so the rows it leaves no longer count it
    if (!OldKey.empty())
        ShowLoneRowWarning(OldKey);
    // The others under this name change only when this row makes them two, or brings a map they
    // lacked: a drop of many archives that propose the same name must not refresh the whole
    // group for each of them.
    const std::vector<QTreeWidgetItem *> &Same = ProposedNames.RowsWith(Row->NameKey);
    if (Same.size() == 2) {
        QTreeWidgetItem *Other = Same.front() == Row ? Same.back() : Same.front();
        FileUnderMap(Other);
        FileUnderMap(Row);
        ShowNameWarning(Other);
    } else if (Same.size() > 2) {
        FileUnderMap(Row);
        ShowJoinedMap(Row);
    }
    ShowNameWarning(Row);
}

void TTendrixForm::ShowLoneRowWarning(const std::string &NameKey)
{
    // A row that no longer shares its name loses that warning; two or more keep theirs, though
    // what they say of each other's maps may have changed with the row that left.
    const std::vector<QTreeWidgetItem *> &Left = ProposedNames.RowsWith(NameKey);
    for (QTreeWidgetItem *Other : Left)
        ShowNameWarning(Other);
}

void TTendrixForm::FileUnderMap(QTreeWidgetItem *Item)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row || !Row->Registered)
        return;
    if (!Row->Map) {
        // Read from the archive as it was dropped, once per row: only rows that clash pay.
        Row->Map = std::make_unique<TRowMap>();
        Row->Map->Index = &SameMaps;
        try {
            Row->Map->Hash = ComputeMapHash(Row->Path()); // by the bytes, as the reader opens it
        } catch (const std::exception &) {
            // Out of memory and the like: the map cannot be told, which the plain warning says.
        }
    }
    std::string_view Hash;
    if (Row->Map->Hash)
        Hash = std::string_view(reinterpret_cast<const char *>(Row->Map->Hash->data()), Row->Map->Hash->size());
    std::string Key = SameMaps.Key(Row->NameKey, Hash); // no hash: the name key and a NUL alone
    if (Key == Row->Map->Key)
        return; // filed already, in its place among its twins
    if (!Row->Map->Key.empty())
        SameMaps.Remove(Row->Map->Key, Row);
    Row->Map->Key = std::move(Key);
    SameMaps.Add(Row->Map->Key, Row);
}

void TTendrixForm::ShowJoinedMap(QTreeWidgetItem *Item)
{
    const TSongRow *Row = AsSongRow(Item);
    if (!Row || !Row->Map)
        return;
    const std::vector<QTreeWidgetItem *> &Group = ProposedNames.RowsWith(Row->NameKey);
    const std::vector<QTreeWidgetItem *> &Twins = SameMaps.RowsWith(Row->Map->Key);
    const size_t Unknown = SameMaps.RowsWith(SameMaps.Key(Row->NameKey, {})).size();
    bool All = false;
    if (!Row->Map->Hash) {
        All = Unknown == 1; // the first row whose map cannot be told
    } else if (Twins.size() == 2) {
        ShowNameWarning(Twins.front() == Row ? Twins.back() : Twins.front()); // its first twin
    } else if (Twins.size() == 1) {
        // A map new to the name: rows that saw one map alone now see another.
        const size_t HashedOthers = Group.size() - 1 - Unknown;
        for (QTreeWidgetItem *Other : Group) {
            const TSongRow *Known = AsSongRow(Other);
            if (Known && Known != Row && Known->Map && Known->Map->Hash) {
                All = SameMaps.RowsWith(Known->Map->Key).size() == HashedOthers;
                break;
            }
        }
    }
    if (All) {
        for (QTreeWidgetItem *Other : Group) {
            if (Other != Row)
                ShowNameWarning(Other);
        }
    }
}

unsigned TTendrixForm::ClashProblems(QTreeWidgetItem *Item, QString &SameMapAs)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return npNone;
    if (!Row->Map)
        FileUnderMap(Row);
    if (!Row->Map || !Row->Map->Hash)
        return npSameAsOtherRow;
    const size_t Group = ProposedNames.RowsWith(Row->NameKey).size();
    const std::vector<QTreeWidgetItem *> &Twins = SameMaps.RowsWith(Row->Map->Key);
    const size_t Unknown = SameMaps.RowsWith(SameMaps.Key(Row->NameKey, {})).size();
    unsigned Problems = npNone;
    if (Twins.size() > 1) {
        Problems |= npSameMap;
        SameMapAs = (Twins.front() == Row ? Twins[1] : Twins.front())->text(colFilename);
    }
    if (Group > Twins.size() + Unknown)
        Problems |= npOtherMap;
    if (Unknown > 0)
        Problems |= npSameAsOtherRow;
    return Problems;
}

void TTendrixForm::ShowNameWarning(QTreeWidgetItem *Item)
{
    const TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    // A filed row's name is its cell's text as UTF-8, without converting it again.
    const std::string Unfiled = Row->Registered ? std::string() : Row->text(colNewFilename).toStdString();
    unsigned Problems = IntrinsicNameProblems(Row->Registered ? Row->FiledName() : Unfiled, Row->NameMax);
    if (Row->TakenOnDisk)
        Problems |= npTakenOnDisk;
    QString SameMapAs;
    if (Row->Registered && ProposedNames.RowsWith(Row->NameKey).size() > 1)
        Problems |= ClashProblems(Item, SameMapAs);
    const bool Warn = Problems != npNone;
    if (!Warn && Item->icon(colNewFilename).isNull())
        return; // nothing shown and nothing to show: spare the view an update
    const QString Why = Warn ? QString::fromStdString(
                                   DescribeNameProblems(Problems, SameMapAs.toStdString(), Row->NameMax))
                             : QString();
    if (Warn && Why == Item->toolTip(colNewFilename))
        return; // a refresh of a group leaves the rows whose words stay as they are
    Item->setIcon(colNewFilename, Warn ? WarningIcon : QIcon());
    Item->setToolTip(colNewFilename, Why);
    // A screen reader reads no tooltip; it reads the cell's description.
    Item->setData(colNewFilename, Qt::AccessibleDescriptionRole, Why);
    Item->setData(colNewFilename, Qt::ForegroundRole,
                  Warn ? QVariant(WarningText) : QVariant());
}

void TTendrixForm::RecheckNamesOnDisk(int RowCount)
{
    // Files come and go between drops and renames; a keystroke re-checks only its own row.
    RowCount = RowCount < 0 ? lsFiles->topLevelItemCount() : std::min(RowCount, lsFiles->topLevelItemCount());
    for (int Counter = 0; Counter < RowCount; ++Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        if (!Row)
            continue;
        const bool Taken =
            NameTakenOnDisk(Row->FolderPart(), Row->text(colNewFilename).toStdString(), Row->Name, Row->Identity);
        if (Taken != Row->TakenOnDisk) {
            Row->TakenOnDisk = Taken;
            ShowNameWarning(Row);
        }
    }
}
