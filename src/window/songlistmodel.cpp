// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songlistmodel.h"

#include "cellcollation.h"
#include "texts.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <utility>

// Presents the rows held in Rows_ to Qt's views as a table, and passes edits, sorting, removals,
// renames and undo on to them. Rows are known by id, while the views know positions, so IdOf and
// IndexOf translate between the two. New rows are first added to Rows_ alone; Shown_ is how many
// the views have been told of, and RevealNewRows announces the rest. Sorting and removing need
// that done first. After a change, TellChanged turns the ids that Rows_ noted as changed into
// signals for the views.
TSongListModel::TSongListModel(TNameBook::TMapHashReader ReadMapHash, QObject *Parent)
    : QAbstractTableModel(Parent), Rows_(std::move(ReadMapHash))
{
}

void TSongListModel::SetLook(TLook Look)
{
    Look_ = std::move(Look);
    // With no rows shown, the last row would be -1 and its index invalid, hence the test. The
    // range covers the two columns that draw from the look.
    if (Shown_ > 0)
        emit dataChanged(index(0, colFilename), index(Shown_ - 1, colNewFilename),
                         {Qt::DecorationRole, Qt::ForegroundRole});
}

// A row that is in Rows_ but not yet announced gets no id here, so the views cannot reach it early
// through an index.
std::optional<TSongRowId> TSongListModel::IdOf(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.model() != this || Index.row() >= Shown_)
        return std::nullopt;
    return IdAt(Index.row());
}

// The way back from IdOf, with the same limit: an id that is gone, or whose row is not announced
// yet, gives an invalid index.
QModelIndex TSongListModel::IndexOf(TSongRowId Id, int Column) const
{
    const std::optional<size_t> Position = Rows_.PositionOf(Id);
    if (!Position || *Position >= static_cast<size_t>(Shown_))
        return {};
    return index(static_cast<int>(*Position), Column);
}

int TSongListModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : Shown_;
}

int TSongListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : SongColumnCount;
}

// Column must lie within the table, as it indexes SongColumns unchecked; data() and sort() test it
// before they call.
QString TSongListModel::CellText(TSongRowId Id, int Column) const
{
    if (Column == colFilename)
        return DisplayName(Rows_.FileName(Id));
    if (Column == colNewFilename) {
        const std::string_view Name = Rows_.ProposedName(Id);
        return QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
    }
    const std::optional<TSongField> Field = SongColumns[static_cast<size_t>(Column)].Field;
    if (!Field)
        return {};
    const std::string_view Value = Rows_.Value(Id, *Field);
    return QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size()));
}

QString TSongListModel::WarningsText(TSongRowId Id, const TSongWarnings &Warnings) const
{
    // The rows a warning speaks of, by the names the list shows them with.
    const auto NameOf = [this](const std::optional<TSongRowId> &Other) {
        // The other row may have left the list since the warning was made, so its name is asked
        // for only while the row is there; otherwise it is empty.
        return Other && Rows_.Has(*Other) ? DisplayName(Rows_.FileName(*Other)) : QString();
    };
    return NameWarningsText(Warnings.Bits, NameOf(Warnings.SameMapAs), NameOf(Warnings.OtherMapAs), Rows_.NameMax(Id));
}

QVariant TSongListModel::data(const QModelIndex &Index, int Role) const
{
    const std::optional<TSongRowId> Found = IdOf(Index);
    if (!Found || Index.column() >= SongColumnCount)
        return {};
    const TSongRowId Id = *Found;
    const int Column = Index.column();
    // These roles are answered alike in each column, so they are settled before the column decides
    // the rest.
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText(Id, Column);
    case RowIdRole:
        return QVariant::fromValue<qulonglong>(Id);
    default:
        break;
    }
    if (Column == colFilename) {
        switch (Role) {
        case Qt::CheckStateRole:
            return static_cast<int>(Rows_.IsChecked(Id) ? Qt::Checked : Qt::Unchecked);
        case FullFilenameRole:
            return QFile::decodeName(QByteArray::fromStdString(Rows_.Path(Id)));
        case Qt::DecorationRole:
            return Rows_.IsSongFolder(Id) ? QVariant(Look_.Folder) : QVariant();
        case HasProblemsRole:
            return Rows_.HasProblems(Id);
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole: {
            // A screen reader hears what the folder icon and the badge show; it reads no tooltip.
            QStringList Said = SongProblemTexts(Rows_.Problems(Id));
            // Only the description names the folder, ahead of the problems: for a song folder with
            // two problems the tooltip has two lines and the description three.
            if (Role == Qt::AccessibleDescriptionRole && Rows_.IsSongFolder(Id))
                Said.prepend(SongFolderDescription());
            return Said.isEmpty() ? QVariant() : QVariant(Said.join(QLatin1Char('\n')));
        }
        default:
            return {};
        }
    }
    if (Column != colNewFilename)
        return {};
    switch (Role) {
    case Qt::DecorationRole:
    case Qt::ForegroundRole: {
        if (Rows_.Warnings(Id).Bits == nwNone)
            return {};
        return Role == Qt::DecorationRole ? QVariant(Look_.Warning) : QVariant(Look_.WarningText);
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // A screen reader reads no tooltip; it reads the cell's description.
        const TSongWarnings Warnings = Rows_.Warnings(Id);
        return Warnings.Bits == nwNone ? QVariant() : QVariant(WarningsText(Id, Warnings));
    }
    default:
        return {};
    }
}

bool TSongListModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    const std::optional<TSongRowId> Id = IdOf(Index);
    if (!Id)
        return false;
    // New rows go at the end, so revealing them does not move the row Index speaks of.
    RevealNewRows();
    if (Role == Qt::CheckStateRole) {
        if (Index.column() != colFilename)
            return false;
        const bool Checked = static_cast<Qt::CheckState>(Value.toInt()) == Qt::Checked;
        // Toggle can only flip the mark, so it is called just when the wanted state differs. A
        // partial check counts as unchecked. Setting the state the row already has succeeds
        // without a signal.
        if (Rows_.IsChecked(*Id) != Checked)
            Toggle(*Id);
        return true;
    }
    if (Role != Qt::EditRole && Role != Qt::DisplayRole)
        return false;
    if (Index.column() == colNewFilename) {
        Rows_.SetProposedName(*Id, Value.toString().toStdString());
        TellChanged();
        return true;
    }
    const std::optional<TSongField> Field = SongColumns[static_cast<size_t>(Index.column())].Field;
    if (!Field)
        return false; // the file's own name changes only by a rename
    SetValue(*Id, *Field, Value.toString());
    return true;
}

QVariant TSongListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= SongColumnCount)
        return {};
    return QCoreApplication::translate("TTendrixForm", SongColumns[static_cast<size_t>(Section)].Header);
}

Qt::ItemFlags TSongListModel::flags(const QModelIndex &Index) const
{
    if (!IdOf(Index))
        return Qt::NoItemFlags;
    // Every cell says it can be ticked, as the row can: only the Filename cell holds the tick.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void TSongListModel::sort(int Column, Qt::SortOrder Order)
{
    if (Column < 0 || Column >= SongColumnCount)
        return;
    // All of Rows_ is sorted below, so an unannounced row could land among the shown ones. A
    // layout change may move rows but not change their number, so they are announced beforehand.
    RevealNewRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, since a view may make persistent indexes while handling it.
    // Their rows are remembered by id, because the positions are about to change.
    const QModelIndexList Before = persistentIndexList();
    std::vector<TSongRowId> Kept;
    Kept.reserve(static_cast<size_t>(Before.size()));
    for (const QModelIndex &Index : Before)
        Kept.push_back(IdAt(Index.row()));

    // Each row's text once: fetching both texts in every comparison cost several times the
    // comparison itself.
    std::vector<QString> Keys(Rows_.RowCount());
    for (size_t Position = 0; Position < Keys.size(); ++Position)
        Keys[Position] = CellText(Rows_.IdAt(Position), Column);
    // Old positions, to be put in the new order: the texts "b", "a", "c" sorted upwards give 1, 0,
    // 2.
    std::vector<size_t> Positions(Keys.size());
    for (size_t Position = 0; Position < Positions.size(); ++Position)
        Positions[Position] = Position;
    const TCellCollator Collator;
    // The descending sort swaps the compared texts rather than reversing the result, so rows with
    // equal texts keep their present order in both directions.
    if (Order == Qt::AscendingOrder)
        std::stable_sort(Positions.begin(), Positions.end(),
                         [&](size_t A, size_t B) { return Collator.Compare(Keys[A], Keys[B]) < 0; });
    else
        std::stable_sort(Positions.begin(), Positions.end(),
                         [&](size_t A, size_t B) { return Collator.Compare(Keys[B], Keys[A]) < 0; });
    Rows_.Reorder(Positions);

    QModelIndexList After;
    After.reserve(Before.size());
    for (qsizetype At = 0; At < Before.size(); ++At)
        After.push_back(IndexOf(Kept[static_cast<size_t>(At)], Before[At].column()));
    // Without this, selection and current row would stay at their old positions and so point to
    // other songs. Before and After must match entry by entry.
    changePersistentIndexList(Before, After);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The added rows are not announced here; the views learn of them at the next RevealNewRows. A
// result that Rows_ takes no row from leaves no id, so fewer ids than results may come back. Read
// is emptied, its entries having been moved from.
std::vector<TSongRowId> TSongListModel::Add(std::vector<TDropResult> &Read, const TNamePattern &ReadWith)
{
    std::vector<TSongRowId> Added;
    for (TDropResult &Each : Read)
        if (const std::optional<TSongRowId> Id = Rows_.Add(std::move(Each), ReadWith))
            Added.push_back(*Id);
    Read.clear();
    TellChanged(); // rows the view knows of that share a name with the new ones
    return Added;
}

void TSongListModel::SetValue(TSongRowId Id, TSongField Field, const QString &Value)
{
    RevealNewRows();
    // toStdString() makes a lone surrogate "?", as the boxes' text does.
    Rows_.SetValue(Id, Field, Value.toStdString());
    TellChanged();
}

void TSongListModel::FlipAuthors(TSongRowId Id)
{
    RevealNewRows();
    Rows_.FlipAuthors(Id);
    TellChanged();
}

void TSongListModel::Toggle(TSongRowId Id)
{
    RevealNewRows();
    Rows_.Toggle(Id);
    // The reveal above guarantees a place for a row just added; before it, IndexOf would give an
    // invalid index.
    const QModelIndex Cell = IndexOf(Id);
    emit dataChanged(Cell, Cell, {Qt::CheckStateRole});
}

void TSongListModel::ToggleAll()
{
    RevealNewRows();
    Rows_.ToggleAll();
    if (Shown_ > 0)
        emit dataChanged(index(0, colFilename), index(Shown_ - 1, colFilename), {Qt::CheckStateRole});
}

// Ids no longer in the list are passed over. The rest become sorted positions, removed in runs so
// that neighbours cost one signal rather than one each.
void TSongListModel::Remove(const std::vector<TSongRowId> &Ids)
{
    RevealNewRows();
    std::vector<size_t> Positions;
    Positions.reserve(Ids.size());
    for (const TSongRowId Id : Ids)
        if (const std::optional<size_t> Position = Rows_.PositionOf(Id))
            Positions.push_back(*Position);
    std::sort(Positions.begin(), Positions.end());
    // An id given twice must count once: with position 3 listed twice, the second removal would
    // take the row that had moved up into its place.
    Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
    // From the last run up, so that the runs above keep their places.
    for (size_t End = Positions.size(); End > 0;) {
        // Finds the start of the run that ends at End. Positions 2, 3, 4, 7 are removed as 7
        // alone, then as 2 to 4.
        size_t Start = End - 1;
        while (Start > 0 && Positions[Start - 1] + 1 == Positions[Start])
            --Start;
        const size_t First = Positions[Start];
        const size_t Count = End - Start;
        beginRemoveRows({}, static_cast<int>(First), static_cast<int>(First + Count - 1));
        Rows_.RemoveAt(First, Count);
        // Shown_ changes together with Rows_, between the begin and end calls, so that rowCount()
        // agrees with what the views are told.
        Shown_ -= static_cast<int>(Count);
        endRemoveRows();
        End = Start;
    }
    TellChanged(); // the rows that shared a name with those gone
}

void TSongListModel::Clear()
{
    // A reset makes the views forget all they know, so unannounced rows need no reveal first and
    // no single changes are told after.
    beginResetModel();
    Rows_.Clear();
    Shown_ = 0;
    endResetModel();
}

void TSongListModel::SetPattern(const TNamePattern &Pattern)
{
    RevealNewRows();
    Rows_.SetPattern(Pattern);
    // A pattern changes names and warnings alone, all in one column: the view hears of it once.
    Rows_.TakeChanged();
    if (Shown_ > 0)
        emit dataChanged(index(0, colNewFilename), index(Shown_ - 1, colNewFilename));
}

void TSongListModel::RecheckDiskOf(const std::vector<TSongRowId> &Ids)
{
    // No reveal is needed here, as no row moves; TellChanged leaves out those not announced yet.
    for (const TSongRowId Id : Ids)
        Rows_.RecheckDiskOf(Id);
    TellChanged();
}

TRenamePass TSongListModel::RenameChecked()
{
    RevealNewRows();
    TRenamePass Pass = Rows_.RenameChecked();
    TellChanged();
    return Pass;
}

std::vector<TUndoOutcome> TSongListModel::Undo(TUndoPass &Pass)
{
    RevealNewRows();
    // Rows that come back are appended from this position on. With 10 shown and two returning,
    // positions 10 and 11 are announced as inserted by the second reveal, and TellChanged then
    // reports only changes below 10, since the views read the new rows fresh anyway.
    const size_t Before = static_cast<size_t>(Shown_);
    std::vector<TUndoOutcome> Outcomes = Rows_.Undo(Pass);
    RevealNewRows();
    TellChanged(Before);
    return Outcomes;
}

TDuplicatesPass TSongListModel::TrashDuplicates(const TDuplicatePlan &Plan)
{
    RevealNewRows();
    TDuplicatesPass Pass = Rows_.TrashDuplicates(Plan);
    TellChanged();
    return Pass;
}

std::vector<TRestoredRow> TSongListModel::RestoreTrashed(TTrashPass &Pass)
{
    RevealNewRows();
    // As in Undo, the count before the restore separates the old rows, whose changes are told,
    // from the returned ones, which are inserted.
    const size_t Before = static_cast<size_t>(Shown_);
    std::vector<TRestoredRow> Outcomes = Rows_.RestoreTrashed(Pass);
    RevealNewRows();
    TellChanged(Before);
    return Outcomes;
}

void TSongListModel::RevealNewRows()
{
    const int Count = static_cast<int>(Rows_.RowCount());
    if (Count <= Shown_)
        return;
    // The new rows lie beyond what the view knows, at the end: it sees none of them until now.
    beginInsertRows({}, Shown_, Count - 1);
    // Raised only after beginInsertRows, which expects the old count still to hold. With 3 shown
    // and 5 held, rows 3 to 4 are announced.
    Shown_ = Count;
    endInsertRows();
}

void TSongListModel::TellChanged(size_t Below)
{
    // Below can only narrow the range: a row the views do not know must not be reported as
    // changed.
    Below = std::min(Below, static_cast<size_t>(Shown_));
    std::vector<size_t> Positions;
    // A changed row may have been removed since, in which case it has no position and is skipped.
    for (const TSongRowId Id : Rows_.TakeChanged())
        if (const std::optional<size_t> Position = Rows_.PositionOf(Id); Position && *Position < Below)
            Positions.push_back(*Position);
    std::sort(Positions.begin(), Positions.end());
    // One signal for each run of neighbouring rows, across all columns: positions 4, 5, 6, 9 give
    // one for 4 to 6 and one for 9.
    for (size_t Start = 0; Start < Positions.size();) {
        size_t End = Start + 1;
        while (End < Positions.size() && Positions[End] == Positions[End - 1] + 1)
            ++End;
        emit dataChanged(index(static_cast<int>(Positions[Start]), 0),
                         index(static_cast<int>(Positions[End - 1]), SongColumnCount - 1));
        Start = End;
    }
}
