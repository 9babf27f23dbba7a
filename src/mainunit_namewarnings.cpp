// Warnings on proposed names that cannot work: kept current on every change of a row.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "namecheck.h"

#include <QTreeWidget>

void TTendrixForm::UpdateNameWarnings(QTreeWidgetItem *Item)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    const std::string FullPath = Row->data(colFilename, FullFilenameRole).toString().toStdString();
    const std::string Name = Row->text(colNewFilename).toStdString();
    const std::string_view Folder = FolderOf(FullPath);
    std::string Key = ProposedNames.Key(Folder, Name);
    Row->TakenOnDisk = NameTakenOnDisk(Folder, Name, Row->text(colFilename).toStdString());
    if (Row->Registered && Key == Row->NameKey) {
        ShowNameWarning(Row);
        return;
    }
    if (Row->Registered) {
        ProposedNames.Remove(Row->NameKey, Row);
        ShowLoneRowWarning(Row->NameKey);
    }
    Row->NameKey = std::move(Key);
    Row->Registered = true;
    ProposedNames.Add(Row->NameKey, Row);
    // The others under this name change only when this row makes them two: a drop of many
    // archives that propose the same name must not refresh the whole group for each of them.
    const std::vector<QTreeWidgetItem *> &Same = ProposedNames.RowsWith(Row->NameKey);
    if (Same.size() == 2)
        ShowNameWarning(Same.front() == Row ? Same.back() : Same.front());
    ShowNameWarning(Row);
}

void TTendrixForm::ShowLoneRowWarning(const std::string &NameKey)
{
    // A row that no longer shares its name loses that warning; two or more keep theirs.
    const std::vector<QTreeWidgetItem *> &Left = ProposedNames.RowsWith(NameKey);
    if (Left.size() == 1)
        ShowNameWarning(Left.front());
}

void TTendrixForm::ShowNameWarning(QTreeWidgetItem *Item)
{
    const TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    unsigned Problems = IntrinsicNameProblems(Row->text(colNewFilename).toStdString());
    if (Row->TakenOnDisk)
        Problems |= npTakenOnDisk;
    if (Row->Registered && ProposedNames.RowsWith(Row->NameKey).size() > 1)
        Problems |= npSameAsOtherRow;
    const bool Warn = Problems != npNone;
    if (!Warn && Item->icon(colNewFilename).isNull())
        return; // nothing shown and nothing to show: spare the view an update
    Item->setIcon(colNewFilename, Warn ? WarningIcon : QIcon());
    const QString Why = Warn ? QString::fromStdString(DescribeNameProblems(Problems)) : QString();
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
        const std::string FullPath = Row->data(colFilename, FullFilenameRole).toString().toStdString();
        const bool Taken = NameTakenOnDisk(FolderOf(FullPath), Row->text(colNewFilename).toStdString(),
                                           Row->text(colFilename).toStdString());
        if (Taken != Row->TakenOnDisk) {
            Row->TakenOnDisk = Taken;
            ShowNameWarning(Row);
        }
    }
}
