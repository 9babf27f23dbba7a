// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songrows.h"

#include "paths.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TSongRows::TSongRows(TNameBook::TMapHashReader ReadMapHash) : Book_(std::move(ReadMapHash))
{
}

uint32_t *TSongRows::Slot(TSongRowId Id) const
{
    if (Id < IdBase_ || Id - IdBase_ >= Index_.size())
        return nullptr;
    uint32_t &Position = Index_[Id - IdBase_];
    return Position == NoPosition ? nullptr : &Position;
}

void TSongRows::Reindex() const
{
    for (size_t Position = StaleFrom_; Position < Rows_.size(); ++Position)
        Index_[Rows_[Position].Id - IdBase_] = static_cast<uint32_t>(Position);
    StaleFrom_ = SIZE_MAX;
}

std::optional<size_t> TSongRows::PositionOf(TSongRowId Id) const
{
    const uint32_t *Found = Slot(Id);
    if (!Found)
        return std::nullopt;
    // Rows before the first one removed have kept their places: rows removed from the last up
    // cost no pass over the rest.
    if (*Found < StaleFrom_)
        return *Found;
    Reindex();
    return *Found;
}

const TSongRows::TRow &TSongRows::Row(TSongRowId Id) const
{
    const std::optional<size_t> Position = PositionOf(Id);
    if (!Position)
        throw std::out_of_range("no song row of that id");
    return Rows_[*Position];
}

TSongRows::TRow &TSongRows::Row(TSongRowId Id)
{
    return const_cast<TRow &>(std::as_const(*this).Row(Id));
}

std::shared_ptr<const std::string> TSongRows::SharedFolder(std::string_view Folder) const
{
    // A drop brings many archives of one folder, one after another: their rows keep its bytes once.
    if (!Rows_.empty() && *Rows_.back().Folder == Folder)
        return Rows_.back().Folder;
    return std::make_shared<const std::string>(Folder);
}

TSongRowId TSongRows::Append(std::shared_ptr<const std::string> Folder, std::string Name, TSongValues Values,
                             size_t NameMax, bool SongFolder, bool Checked)
{
    TRow &New = Rows_.emplace_back();
    New.Id = ++LastId_;
    New.Folder = std::move(Folder);
    New.Name = std::move(Name);
    New.Values = std::move(Values);
    New.NameMax = static_cast<uint16_t>(std::min<size_t>(NameMax, UINT16_MAX));
    New.SongFolder = SongFolder;
    New.Checked = Checked;
    // Ids follow one another, so a new row's slot is the next one.
    Index_.resize(static_cast<size_t>(New.Id - IdBase_) + 1, NoPosition);
    Index_.back() = static_cast<uint32_t>(Rows_.size() - 1);
    MarkChanged(New);
    return New.Id;
}

std::optional<TSongRowId> TSongRows::Add(TDropResult Read)
{
    return Add(std::move(Read), Pattern_);
}

std::optional<TSongRowId> TSongRows::Add(TDropResult Read, const TNamePattern &ReadWith)
{
    if (!Read.Info)
        return std::nullopt;
    TSongValues Values;
    for (const TSongFieldInfo &Field : SongFields)
        Values[static_cast<size_t>(Field.Field)] = std::move((*Read.Info).*Field.Member);
    const size_t NameStart = FileNameStart(Read.Path);
    const TSongRowId Id = Append(SharedFolder(std::string_view(Read.Path).substr(0, NameStart)),
                                 Read.Path.substr(NameStart), std::move(Values), Read.NameMax, Read.SongFolder, false);
    TRow &New = Rows_.back();
    TNamedFile File{std::move(Read.Path), Read.Identity, New.NameMax};
    if (ReadWith.Text() == Pattern_.Text()) {
        // Made now, as the row arrives, so that every pattern after this one names it quickly.
        MakeParts(New);
        Book_.Add(Id, std::move(File), std::move(Read.NewName), Read.NoValues, Read.NameTaken);
        return Id;
    }
    // Read with another pattern, so named again, and its name looked for on the disk again.
    std::string &Name = Buffers_.Name;
    const bool HasValues = NameOf(New, Name);
    Book_.Add(Id, std::move(File), Name, !HasValues);
    return Id;
}

void TSongRows::MakeParts(const TRow &Row) const
{
    TNameValues Values{};
    for (const TSongFieldInfo &Field : SongFields)
        Values[static_cast<size_t>(Field.NameField)] = Row.Values[static_cast<size_t>(Field.Field)];
    // The key and the extension come from the archive's own name, as the file system has it.
    const std::string Key = MapKeyOf(Row.Name, Row.SongFolder);
    Values[static_cast<size_t>(TNameField::Key)] = Key;
    Row.Parts.Make(Values, Row.Name, !Row.SongFolder);
}

bool TSongRows::NameOf(const TRow &Row, std::string &Name) const
{
    if (!Row.Parts.Made())
        MakeParts(Row);
    ComposeNewFilename(Name, Pattern_, Row.Parts, Row.Name, Row.NameMax);
    return Row.Parts.HasValues();
}

void TSongRows::MarkChanged(TRow &Row)
{
    if (Row.Listed)
        return;
    Row.Listed = true;
    Changed_.push_back(Row.Id);
}

void TSongRows::Rename(TRow &Row)
{
    std::string &Name = Buffers_.Name;
    const bool HasValues = NameOf(Row, Name);
    MarkChanged(Row);
    Book_.Propose(Row.Id, Name, !HasValues);
}

void TSongRows::SetValue(TSongRowId Id, TSongField Field, std::string Utf8)
{
    TRow &Changed = Row(Id);
    std::string &Value = Changed.Values[static_cast<size_t>(Field)];
    if (Value == Utf8)
        return;
    Value = std::move(Utf8);
    Changed.Parts.Forget();
    Rename(Changed);
}

void TSongRows::FlipAuthors(TSongRowId Id)
{
    TRow &Flipped = Row(Id);
    std::swap(Flipped.Values[static_cast<size_t>(TSongField::SongAuthor)],
              Flipped.Values[static_cast<size_t>(TSongField::LevelAuthor)]);
    Flipped.Parts.Forget();
    Rename(Flipped);
}

void TSongRows::SetChecked(TSongRowId Id, bool Checked)
{
    Row(Id).Checked = Checked;
}

void TSongRows::Toggle(TSongRowId Id)
{
    TRow &Toggled = Row(Id);
    Toggled.Checked = !Toggled.Checked;
}

void TSongRows::ToggleAll()
{
    for (TRow &Each : Rows_)
        Each.Checked = !Each.Checked;
}

void TSongRows::Remove(TSongRowId Id)
{
    const std::optional<size_t> Position = PositionOf(Id);
    if (!Position)
        return;
    Book_.Remove(Id); // tells of the rows that shared its name
    *Slot(Id) = NoPosition;
    Rows_.erase(Rows_.begin() + static_cast<std::ptrdiff_t>(*Position));
    StaleFrom_ = std::min(StaleFrom_, *Position);
}

void TSongRows::RemoveAt(size_t Position, size_t Count)
{
    if (Position > Rows_.size() || Count > Rows_.size() - Position)
        throw std::out_of_range("no song rows there");
    if (Count == 0)
        return;
    const auto First = Rows_.begin() + static_cast<std::ptrdiff_t>(Position);
    const auto Last = First + static_cast<std::ptrdiff_t>(Count);
    for (auto Each = First; Each != Last; ++Each) {
        Book_.Remove(Each->Id);
        *Slot(Each->Id) = NoPosition;
    }
    Rows_.erase(First, Last);
    StaleFrom_ = std::min(StaleFrom_, Position);
}

void TSongRows::Clear()
{
    // Forgetting every name at once spares each row a search through the rows sharing its name.
    Book_.Clear();
    Book_.TakeChanged();
    Rows_.clear();
    Index_.clear();
    IdBase_ = LastId_ + 1;
    StaleFrom_ = SIZE_MAX;
    Changed_.clear();
}

void TSongRows::Sort(const std::function<bool(TSongRowId, TSongRowId)> &Less)
{
    std::vector<size_t> Order(Rows_.size());
    for (size_t Position = 0; Position < Order.size(); ++Position)
        Order[Position] = Position;
    std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Less(Rows_[A].Id, Rows_[B].Id); });
    Reorder(Order);
}

void TSongRows::Reorder(const std::vector<size_t> &Order)
{
    if (Order.size() != Rows_.size())
        throw std::invalid_argument("an order of other rows");
    std::vector<bool> Seen(Rows_.size());
    for (const size_t Position : Order) {
        if (Position >= Rows_.size() || Seen[Position])
            throw std::invalid_argument("an order of other rows");
        Seen[Position] = true;
    }
    std::vector<TRow> Sorted;
    Sorted.reserve(Rows_.size());
    for (const size_t Position : Order)
        Sorted.push_back(std::move(Rows_[Position]));
    Rows_ = std::move(Sorted);
    StaleFrom_ = 0;
}

void TSongRows::SetProposedName(TSongRowId Id, std::string Utf8)
{
    TRow &Named = Row(Id);
    if (Book_.NameOf(Id) == Utf8)
        return;
    if (!Named.Parts.Made())
        MakeParts(Named);
    MarkChanged(Named);
    Book_.Propose(Id, std::move(Utf8), !Named.Parts.HasValues());
}

void TSongRows::SetPattern(const TNamePattern &Pattern)
{
    Pattern_ = Pattern;
    // The names one after another in one buffer, not a string each.
    auto &[Names, Name, Ends, Proposals] = Buffers_;
    Names.clear();
    Ends.clear();
    Proposals.clear();
    Ends.reserve(Rows_.size());
    Proposals.reserve(Rows_.size());
    for (TRow &Each : Rows_) {
        const bool HasValues = NameOf(Each, Name);
        if (Book_.NameOf(Each.Id) != Name)
            MarkChanged(Each);
        Names += Name;
        Ends.push_back(Names.size());
        Proposals.push_back({Each.Id, {}, !HasValues});
    }
    for (size_t i = 0, Start = 0; i < Proposals.size(); Start = Ends[i++])
        Proposals[i].Name = std::string_view(Names).substr(Start, Ends[i] - Start);
    Book_.ProposeAll(Proposals);
}

const std::string &TSongRows::Value(TSongRowId Id, TSongField Field) const
{
    return Row(Id).Values[static_cast<size_t>(Field)];
}

std::string TSongRows::Path(TSongRowId Id) const
{
    const TRow &Of = Row(Id);
    return *Of.Folder + Of.Name;
}

std::optional<TFileIdentity> TSongRows::Identity(TSongRowId Id) const
{
    const TNamedFile *File = Book_.FileOf(Id);
    return File ? File->Identity : std::nullopt;
}

TSongWarnings TSongRows::Warnings(TSongRowId Id) const
{
    TSongWarnings Warnings;
    Warnings.Bits = Book_.Warnings(Id);
    if (Warnings.Bits & nwSameMap)
        Warnings.SameMapAs = Book_.SameMapAs(Id);
    if (Warnings.Bits & nwOtherMap)
        Warnings.OtherMapAs = Book_.OtherMapAs(Id);
    return Warnings;
}

bool TSongRows::AnyChecked() const
{
    return std::any_of(Rows_.begin(), Rows_.end(), [](const TRow &Each) { return Each.Checked; });
}

std::vector<TSongRowId> TSongRows::RowsWithoutWarning() const
{
    std::vector<TSongRowId> Rows;
    for (const TRow &Each : Rows_)
        if (Book_.Warnings(Each.Id) == nwNone)
            Rows.push_back(Each.Id);
    return Rows;
}

void TSongRows::RecheckDisk(std::optional<size_t> Count)
{
    const size_t End = std::min(Count.value_or(Rows_.size()), Rows_.size());
    for (size_t Position = 0; Position < End; ++Position)
        Book_.RecheckDisk(Rows_[Position].Id);
}

void TSongRows::RecheckDiskOf(TSongRowId Id)
{
    if (Has(Id))
        Book_.RecheckDisk(Id);
}

std::vector<TSongRowId> TSongRows::TakeChanged()
{
    for (const TRowId Id : Book_.TakeChanged())
        if (const std::optional<size_t> Position = PositionOf(Id))
            MarkChanged(Rows_[*Position]);
    std::vector<TSongRowId> Changed;
    Changed.reserve(Changed_.size());
    for (const TSongRowId Id : Changed_) {
        // Ids are never given again, so a removed row's is simply not found.
        if (const std::optional<size_t> Position = PositionOf(Id)) {
            Rows_[*Position].Listed = false;
            Changed.push_back(Id);
        }
    }
    Changed_.clear();
    return Changed;
}
