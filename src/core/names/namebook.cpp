// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namebook.h"

#include "namecheck.h"
#include "paths.h"

#include <algorithm>

TNameBook::TNameBook(TMapHashReader ReadMapHash) : ReadMapHash_(std::move(ReadMapHash))
{
}

const std::vector<TRowId> &TNameBook::RowsIn(const TMapGroups &Groups, const std::string &Key)
{
    static const std::vector<TRowId> None;
    const auto It = Groups.find(Key);
    return It == Groups.end() ? None : It->second;
}

void TNameBook::Leave(TMapGroups &Groups, const std::string &Key, TRowId Row)
{
    const auto It = Groups.find(Key);
    if (It == Groups.end())
        return;
    std::erase(It->second, Row);
    if (It->second.empty())
        Groups.erase(It);
}

void TNameBook::MarkChanged(TEntry &Entry)
{
    if (Refiling_)
        return; // ProposeAll tells, once every row is filed
    Entry.MayWarn = true;
    if (Entry.Listed != Round_) {
        Entry.Listed = Round_;
        Changed_.push_back(Entry.Row);
    }
}

TNamedFile NamedFileAt(std::string_view Path, std::optional<TFileIdentity> Identity, size_t NameMax,
                       const std::shared_ptr<const std::string> &Folder)
{
    const size_t NameStart = FileNameStart(Path);
    const std::string_view FolderBytes = Path.substr(0, NameStart);
    return {Folder && *Folder == FolderBytes ? Folder : std::make_shared<const std::string>(FolderBytes),
            std::string(Path.substr(NameStart)), Identity, NameMax};
}

std::string TNameBook::TEntry::FullKey() const
{
    std::string Full(Folder);
    Full.push_back('\0');
    Full.append(Key);
    return Full;
}

void TNameBook::GrowSlots()
{
    std::vector<uint32_t> Slots(std::max<size_t>(64, Slots_.size() * 2), 0);
    const size_t Mask = Slots.size() - 1;
    for (uint32_t Group = 0; Group < Groups_.size(); ++Group) {
        if (!Groups_[Group].First)
            continue;
        size_t Slot = Groups_[Group].Hash & Mask;
        while (Slots[Slot] != 0)
            Slot = (Slot + 1) & Mask;
        Slots[Slot] = Group + 1;
    }
    Slots_ = std::move(Slots);
}

// The group of the entry's key, a new and empty one when no row has that name.
uint32_t TNameBook::GroupOf(const TEntry &Entry)
{
    // At most half full, so that a search ends soon at an empty slot.
    if ((Groups_.size() - FreeGroups_.size() + 1) * 2 > Slots_.size())
        GrowSlots();
    const size_t Mask = Slots_.size() - 1;
    for (size_t Slot = Entry.KeyHash & Mask;; Slot = (Slot + 1) & Mask) {
        if (const uint32_t Held = Slots_[Slot]) {
            const TGroup &Group = Groups_[Held - 1];
            if (Group.Hash == Entry.KeyHash && Group.First->Key == Entry.Key && Group.First->Folder == Entry.Folder)
                return Held - 1;
            continue;
        }
        uint32_t Group;
        if (FreeGroups_.empty()) {
            Group = static_cast<uint32_t>(Groups_.size());
            Groups_.emplace_back();
        } else {
            Group = FreeGroups_.back();
            FreeGroups_.pop_back();
        }
        Groups_[Group].Hash = Entry.KeyHash;
        Slots_[Slot] = Group + 1;
        return Group;
    }
}

// An empty group leaves the table; the slots after it close up, so no search is cut short.
void TNameBook::DropGroup(uint32_t Group)
{
    const size_t Mask = Slots_.size() - 1;
    size_t Hole = Groups_[Group].Hash & Mask;
    while (Slots_[Hole] != Group + 1)
        Hole = (Hole + 1) & Mask;
    Slots_[Hole] = 0;
    for (size_t Slot = (Hole + 1) & Mask; Slots_[Slot] != 0; Slot = (Slot + 1) & Mask) {
        const size_t Home = Groups_[Slots_[Slot] - 1].Hash & Mask;
        // One may move back into the hole unless its own place lies after the hole.
        if (((Slot - Home) & Mask) >= ((Slot - Hole) & Mask)) {
            Slots_[Hole] = Slots_[Slot];
            Slots_[Slot] = 0;
            Hole = Slot;
        }
    }
    Groups_[Group] = {};
    FreeGroups_.push_back(Group);
}

void TNameBook::Add(TRowId Row, TNamedFile File, std::string Name, bool NoValues, std::optional<bool> Taken)
{
    ++Generation_;
    const auto [At, New] = Rows_.try_emplace(Row);
    TEntry &Entry = At->second;
    // A row removed while listed and added again under its handle is still listed, once.
    if (New && RemovedChanged_.erase(Row))
        Entry.Listed = Round_;
    Entry.Row = Row;
    Entry.File = std::move(File);
    Entry.Folder = FolderOf(*Entry.File.Folder); // the folder's bytes end in its last "/"
    Entry.FolderHash = std::hash<std::string_view>{}(Entry.Folder);
    FileUnderName(Entry, Name, NoValues, Taken);
}

void TNameBook::Propose(TRowId Row, std::string Name, bool NoValues)
{
    const auto Found = Rows_.find(Row);
    if (Found != Rows_.end())
        FileUnderName(Found->second, Name, NoValues, std::nullopt);
}

// The row as if it had never been filed: for a book whose names are all filed anew.
void TNameBook::Unfile(TEntry &Entry)
{
    Entry.Group = NoGroup;
    Entry.Prev = Entry.Next = nullptr;
    if (Entry.Map)
        Entry.Map->Key.clear();
}

// The row leaves the name it was filed under. A row that no longer shares its name loses that
// warning; two or more keep theirs, though what they say of each other's maps may have changed
// with the row that left.
void TNameBook::LeaveName(TEntry &Entry)
{
    if (Entry.Group == NoGroup)
        return;
    TGroup &Group = Groups_[Entry.Group];
    (Entry.Prev ? Entry.Prev->Next : Group.First) = Entry.Next;
    (Entry.Next ? Entry.Next->Prev : Group.Last) = Entry.Prev;
    Entry.Prev = Entry.Next = nullptr;
    if (--Group.Count == 0)
        DropGroup(Entry.Group);
    else
        for (TEntry *Other = Group.First; Other; Other = Other->Next)
            MarkChanged(*Other);
    Entry.Group = NoGroup;
}

// Files the row under its proposed name and marks the rows whose warnings that may change.
void TNameBook::FileUnderName(TEntry &Entry, std::string_view Name, bool NoValues, std::optional<bool> Taken)
{
    const std::string_view Folder = Entry.Folder;
    Entry.NoValues = NoValues;
    Entry.Taken = Taken ? *Taken : NameTakenOnDisk(Folder, Name, Entry.File.Name, Entry.File.Identity);
    MarkChanged(Entry);
    if (Entry.Group != NoGroup && Entry.Name() == Name)
        return;
    LeaveName(Entry);
    Entry.Key.assign(Name);
    const size_t NameHash = std::hash<std::string_view>{}(Name);
    Entry.KeyHash =
        Entry.FolderHash ^ (NameHash + 0x9e3779b97f4a7c15 + (Entry.FolderHash << 6) + (Entry.FolderHash >> 2));
    const uint32_t Group = GroupOf(Entry);
    {
        TGroup &Joined = Groups_[Group];
        Entry.Prev = Joined.Last;
        (Joined.Last ? Joined.Last->Next : Joined.First) = &Entry;
        Joined.Last = &Entry;
        ++Joined.Count;
        Entry.Group = Group;
    }
    if (Entry.Map)
        FileUnderMap(Entry); // its map goes along, so the rows it leaves no longer count it
    // The others under the new name change only when this row makes them two, or brings a map
    // they lacked: a drop of many archives that propose the same name must not refresh the whole
    // group for each of them.
    const TGroup &Same = Groups_[Group];
    if (Same.Count == 2) {
        TEntry &Other = *(Same.First == &Entry ? Same.Last : Same.First);
        FileUnderMap(Other);
        FileUnderMap(Entry);
        MarkChanged(Other);
    } else if (Same.Count > 2) {
        FileUnderMap(Entry);
        JoinedMap(Entry);
    }
}

void TNameBook::FileUnderMap(TEntry &Entry)
{
    if (!Entry.Map) {
        // Read from the archive as it was dropped, once per row: only rows that clash pay.
        Entry.Map = std::make_unique<TMap>();
        try {
            Entry.Map->Hash = ReadMapHash_(Entry.File.Path());
        } catch (const std::exception &) {
            // Out of memory and the like: the map cannot be told, which the plain warning says.
        }
    }
    std::string Key = Entry.FullKey();
    Key.push_back('\0');
    if (Entry.Map->Hash)
        Key.append(reinterpret_cast<const char *>(Entry.Map->Hash->data()), Entry.Map->Hash->size());
    if (Key == Entry.Map->Key)
        return; // filed already, in its place among its twins
    if (!Entry.Map->Key.empty())
        Leave(Maps_, Entry.Map->Key, Entry.Row);
    Entry.Map->Key = std::move(Key);
    Maps_[Entry.Map->Key].push_back(Entry.Row);
}

void TNameBook::JoinedMap(const TEntry &Entry)
{
    if (!Entry.Map)
        return;
    const TGroup &Group = Groups_[Entry.Group];
    const std::vector<TRowId> &Twins = RowsIn(Maps_, Entry.Map->Key);
    const size_t Unknown = RowsIn(Maps_, Entry.FullKey() + '\0').size();
    bool All = false;
    if (!Entry.Map->Hash) {
        All = Unknown == 1; // the first row whose map cannot be told
    } else if (Twins.size() == 2) {
        TEntry &Twin = Rows_.at(Twins.front() == Entry.Row ? Twins.back() : Twins.front()); // its first twin
        MarkChanged(Twin);
    } else if (Twins.size() == 1) {
        // A map new to the name: rows that saw one map alone now see another.
        const size_t HashedOthers = Group.Count - 1 - Unknown;
        for (const TEntry *Known = Group.First; Known; Known = Known->Next)
            if (Known != &Entry && Known->Map && Known->Map->Hash) {
                All = RowsIn(Maps_, Known->Map->Key).size() == HashedOthers;
                break;
            }
    }
    if (All)
        for (TEntry *Other = Group.First; Other; Other = Other->Next)
            MarkChanged(*Other);
}

void TNameBook::Remove(TRowId Row)
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end())
        return;
    TEntry &Entry = Found->second;
    if (Entry.Map && !Entry.Map->Key.empty())
        Leave(Maps_, Entry.Map->Key, Row);
    LeaveName(Entry);
    if (Entry.Listed == Round_)
        RemovedChanged_.insert(Row);
    Rows_.erase(Found);
    ++Generation_;
}

void TNameBook::Clear()
{
    Rows_.clear();
    ++Generation_;
    Groups_.clear();
    FreeGroups_.clear();
    Slots_.clear();
    Maps_.clear();
    Changed_.clear();
    RemovedChanged_.clear();
    ++Round_;
    Listings_.clear();
}

void TNameBook::RecheckDisk(TRowId Row)
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || Found->second.Group == NoGroup)
        return;
    TEntry &Entry = Found->second;
    const bool Taken = NameTakenOnDisk(Entry.Folder, Entry.Name(), Entry.File.Name, Entry.File.Identity);
    if (Taken != Entry.Taken) {
        Entry.Taken = Taken;
        MarkChanged(Entry);
    }
}

unsigned TNameBook::ClashWarnings(const TEntry &Entry, std::optional<TRowId> *SameMapAs) const
{
    if (!Entry.Map || !Entry.Map->Hash)
        return nwSameAsOtherRow;
    const size_t Group = Sharing(Entry);
    const std::vector<TRowId> &Twins = RowsIn(Maps_, Entry.Map->Key);
    const size_t Unknown = RowsIn(Maps_, Entry.FullKey() + '\0').size();
    unsigned Warnings = nwNone;
    if (Twins.size() > 1) {
        Warnings |= nwSameMap;
        if (SameMapAs)
            *SameMapAs = Twins.front() == Entry.Row ? Twins[1] : Twins.front();
    }
    if (Group > Twins.size() + Unknown)
        Warnings |= nwOtherMap;
    if (Unknown > 0)
        Warnings |= nwSameAsOtherRow;
    return Warnings;
}

unsigned TNameBook::Warnings(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    return Found == Rows_.end() ? nwNone : WarningsOf(Found->second);
}

unsigned TNameBook::WarningsOf(const TEntry &Entry) const
{
    if (Entry.Group == NoGroup)
        return nwNone;
    // A proposed name holds no "/" (the rename pass still refuses one), and it fits unless its
    // difficulties or extension alone do not.
    unsigned Warnings = Entry.Name().size() > Entry.File.NameMax ? nwTooLong : nwNone;
    if (Entry.Taken)
        Warnings |= nwTakenOnDisk;
    if (Entry.NoValues)
        Warnings |= nwNoValues;
    if (Sharing(Entry) > 1)
        Warnings |= ClashWarnings(Entry, nullptr);
    return Warnings;
}

std::optional<TRowId> TNameBook::SameMapAs(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || Found->second.Group == NoGroup || Sharing(Found->second) < 2)
        return std::nullopt;
    std::optional<TRowId> Twin;
    ClashWarnings(Found->second, &Twin);
    return Twin;
}

std::optional<TRowId> TNameBook::OtherMapAs(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || Found->second.Group == NoGroup || !Found->second.Map || !Found->second.Map->Hash)
        return std::nullopt;
    const TEntry &Entry = Found->second;
    for (const TEntry *Namesake = Groups_[Entry.Group].First; Namesake; Namesake = Namesake->Next)
        if (Namesake != &Entry && Namesake->Map && Namesake->Map->Hash && Namesake->Map->Key != Entry.Map->Key)
            return Namesake->Row;
    return std::nullopt;
}

const std::vector<TRowId> &TNameBook::SameMapRows(TRowId Row) const
{
    static const std::vector<TRowId> None;
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || Found->second.Group == NoGroup || Sharing(Found->second) < 2 || !Found->second.Map ||
        !Found->second.Map->Hash)
        return None;
    const std::vector<TRowId> &Twins = RowsIn(Maps_, Found->second.Map->Key);
    return Twins.size() > 1 ? Twins : None;
}

std::string_view TNameBook::NameOf(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    return Found == Rows_.end() ? std::string_view() : Found->second.Name();
}

const TNamedFile *TNameBook::FileOf(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    return Found == Rows_.end() ? nullptr : &Found->second.File;
}

std::vector<TRowId> TNameBook::TakeChanged()
{
    std::vector<TRowId> Rows = std::move(Changed_);
    Changed_.clear();
    if (!RemovedChanged_.empty()) {
        std::erase_if(Rows, [this](TRowId Row) { return RemovedChanged_.contains(Row); });
        RemovedChanged_.clear();
    }
    ++Round_;
    return Rows;
}
