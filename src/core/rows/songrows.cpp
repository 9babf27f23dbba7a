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

std::string_view TSongRows::TRow::Value(TSongField Field) const
{
    const size_t Index = static_cast<size_t>(Field);
    const size_t Start = Index == 0 ? 0 : ValueEnds[Index - 1];
    return std::string_view(ValueBytes).substr(Start, ValueEnds[Index] - Start);
}

TSongValues TSongRows::TRow::AllValues() const
{
    TSongValues Values;
    for (const TSongFieldInfo &Field : SongFields)
        Values[static_cast<size_t>(Field.Field)] = Value(Field.Field);
    return Values;
}

void TSongRows::TRow::SetValues(const TSongValues &Values)
{
    size_t Bytes = 0;
    for (const std::string &Each : Values)
        Bytes += Each.size();
    if (Bytes > UINT32_MAX)
        throw std::length_error("song values too long");
    std::string Joined;
    Joined.reserve(Bytes);
    for (size_t Index = 0; Index < Values.size(); ++Index) {
        Joined += Values[Index];
        ValueEnds[Index] = static_cast<uint32_t>(Joined.size());
    }
    ValueBytes = std::move(Joined);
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

TSongProblems TSongRows::Problems(TSongRowId Id) const
{
    return Row(Id).Problems.Unpack();
}

bool TSongRows::HasProblems(TSongRowId Id) const
{
    return !Row(Id).Problems.Empty();
}

TSongRows::TRow &TSongRows::Append(const TSongValues &Values, size_t NameMax, bool SongFolder, bool Checked)
{
    TRow &New = Rows_.emplace_back();
    New.Id = ++LastId_;
    New.SetValues(Values);
    New.NameMax = static_cast<uint16_t>(std::min<size_t>(NameMax, UINT16_MAX));
    New.SongFolder = SongFolder;
    New.Checked = Checked;
    // Ids follow one another, so a new row's slot is the next one.
    Index_.resize(static_cast<size_t>(New.Id - IdBase_) + 1, NoPosition);
    Index_.back() = static_cast<uint32_t>(Rows_.size() - 1);
    MarkChanged(New);
    return New;
}

void TSongRows::File(TRow &Row, TNamedFile File, std::string Name, bool NoValues, std::optional<bool> Taken)
{
    Book_.Add(Row.Id, std::move(File), std::move(Name), NoValues, Taken);
    Row.File = Book_.FileOf(Row.Id);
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
    TRow &New = Append(Values, Read.NameMax, Read.SongFolder, false);
    New.Problems = TPackedSongProblems(Read.Info->Problems);
    // A drop brings many archives of one folder, one after another: their rows keep its bytes once.
    const TRow *Before = Rows_.size() > 1 ? &Rows_[Rows_.size() - 2] : nullptr;
    TNamedFile Archive = NamedFileAt(Read.Path, Read.Identity, New.NameMax, Before ? Before->File->Folder : nullptr);
    if (ReadWith.Text() == Pattern_.Text()) {
        File(New, std::move(Archive), std::move(Read.NewName), Read.NoValues, Read.NameTaken);
        // Made now, as the row arrives, so that every pattern after this one names it quickly.
        MakeParts(New, New.FileName());
        return New.Id;
    }
    // Read with another pattern, so named again, and its name looked for on the disk again.
    std::string &Name = Buffers_.Name;
    const bool HasValues = NameOf(New, Archive.Name, Name);
    File(New, std::move(Archive), Name, !HasValues);
    return New.Id;
}

void TSongRows::MakeParts(const TRow &Row, std::string_view Caption) const
{
    TNameValues Values{};
    for (const TSongFieldInfo &Field : SongFields)
        Values[static_cast<size_t>(Field.NameField)] = Row.Value(Field.Field);
    // The key and the extension come from the archive's own name, as the file system has it.
    const std::string Key = MapKeyOf(Caption, Row.SongFolder);
    Values[static_cast<size_t>(TNameField::Key)] = Key;
    Row.Parts.Make(Values, Caption, !Row.SongFolder);
}

bool TSongRows::NameOf(const TRow &Row, std::string_view Caption, std::string &Name) const
{
    if (!Row.Parts.Made())
        MakeParts(Row, Caption);
    ComposeNewFilename(Name, Pattern_, Row.Parts, Caption, Row.NameMax);
    return Row.Parts.HasValues();
}

std::string TSongRows::FolderName(TSongRowId Id, size_t MaxBytes) const
{
    const TRow &Song = Row(Id);
    TNameValues Values{};
    for (const TSongFieldInfo &Field : SongFields)
        Values[static_cast<size_t>(Field.NameField)] = Song.Value(Field.Field);
    const std::string Key = MapKeyOf(Song.FileName(), Song.SongFolder);
    Values[static_cast<size_t>(TNameField::Key)] = Key;
    return ComposeNewFilename(Pattern_, Values, Song.FileName(), MaxBytes, false);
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
    if (Changed.Value(Field) == Utf8)
        return;
    TSongValues Values = Changed.AllValues();
    Values[static_cast<size_t>(Field)] = std::move(Utf8);
    Changed.SetValues(Values);
    Changed.Parts.Forget();
    Rename(Changed);
}

void TSongRows::FlipAuthors(TSongRowId Id)
{
    TRow &Flipped = Row(Id);
    TSongValues Values = Flipped.AllValues();
    std::swap(Values[static_cast<size_t>(TSongField::SongAuthor)],
              Values[static_cast<size_t>(TSongField::LevelAuthor)]);
    Flipped.SetValues(Values);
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
    std::deque<TRow> Sorted;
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
        MakeParts(Named, Named.FileName());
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

std::optional<TFileIdentity> TSongRows::Identity(TSongRowId Id) const
{
    return Row(Id).File->Identity;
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
