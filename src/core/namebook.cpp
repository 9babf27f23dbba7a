#include "namebook.h"

#include "namecheck.h"
#include "paths.h"

#include <algorithm>

TNameBook::TNameBook(TMapHashReader ReadMapHash) : ReadMapHash_(std::move(ReadMapHash)) {}

std::string TNameBook::KeyOf(std::string_view Folder, std::string_view Name)
{
    std::string Key;
    Key.reserve(Folder.size() + Name.size() + 1);
    Key.append(Folder).push_back('\0'); // no path holds a NUL, so keys cannot collide
    return Key.append(Name);
}

const std::vector<TRowId> &TNameBook::RowsIn(const TGroups &Groups, const std::string &Key)
{
    static const std::vector<TRowId> None;
    const auto It = Groups.find(Key);
    return It == Groups.end() ? None : It->second;
}

void TNameBook::Leave(TGroups &Groups, const std::string &Key, TRowId Row)
{
    const auto It = Groups.find(Key);
    if (It == Groups.end())
        return;
    std::erase(It->second, Row);
    if (It->second.empty())
        Groups.erase(It);
}

void TNameBook::Add(TRowId Row, TNamedFile File, std::string Name, bool NoValues, std::optional<bool> Taken)
{
    TEntry &Entry = Rows_[Row];
    Entry.File = std::move(File);
    this->File(Row, Entry, std::move(Name), NoValues, Taken);
}

void TNameBook::Propose(TRowId Row, std::string Name, bool NoValues)
{
    const auto Found = Rows_.find(Row);
    if (Found != Rows_.end())
        File(Row, Found->second, std::move(Name), NoValues, std::nullopt);
}

void TNameBook::ProposeAll(std::vector<TProposal> Proposals)
{
    // Below this many names a look-up each costs less than reading the folder.
    constexpr size_t ListFrom = 64;
    std::vector<TEntry *> Entries(Proposals.size(), nullptr);
    std::unordered_map<std::string_view, size_t> PerFolder;
    for (size_t i = 0; i < Proposals.size(); ++i)
        if (const auto Found = Rows_.find(Proposals[i].Row); Found != Rows_.end()) {
            Entries[i] = &Found->second;
            ++PerFolder[FolderOf(Found->second.File.Path)];
        }
    std::unordered_map<std::string_view, std::optional<TFolderListing>> Listings;
    for (const auto &[Folder, Count] : PerFolder)
        if (Count >= ListFrom)
            Listings.emplace(Folder, TFolderListing::Read(std::string(Folder)));
    Changed_.reserve(Changed_.size() + Proposals.size());
    for (size_t i = 0; i < Proposals.size(); ++i) {
        TEntry *Entry = Entries[i];
        if (!Entry)
            continue;
        const std::string_view Folder = FolderOf(Entry->File.Path);
        const auto Listing = Listings.find(Folder);
        const bool Taken =
            NameTakenOnDisk(Folder, Proposals[i].Name, FileNameOf(Entry->File.Path), Entry->File.Identity,
                            Listing != Listings.end() && Listing->second ? &*Listing->second : nullptr);
        File(Proposals[i].Row, *Entry, std::move(Proposals[i].Name), Proposals[i].NoValues, Taken);
    }
}

// The row leaves the name it was filed under. A row that no longer shares its name loses that
// warning; two or more keep theirs, though what they say of each other's maps may have changed
// with the row that left.
void TNameBook::LeaveName(TRowId Row, TEntry &Entry)
{
    if (!Entry.Group)
        return;
    std::vector<TRowId> &Others = Entry.Group->second;
    std::erase(Others, Row);
    if (Others.empty())
        Names_.erase(Names_.find(Entry.Group->first)); // not by the key it holds itself
    else
        for (const TRowId Other : Others)
            Changed_.insert(Other);
    Entry.Group = nullptr;
}

// Files the row under its proposed name and marks the rows whose warnings that may change.
void TNameBook::File(TRowId Row, TEntry &Entry, std::string Name, bool NoValues, std::optional<bool> Taken)
{
    const std::string_view Folder = FolderOf(Entry.File.Path);
    Entry.NoValues = NoValues;
    Entry.Taken = Taken ? *Taken
                        : NameTakenOnDisk(Folder, Name, FileNameOf(Entry.File.Path), Entry.File.Identity);
    Changed_.insert(Row);
    if (Entry.Group && Entry.Name() == Name)
        return;
    LeaveName(Row, Entry);
    const auto Group = Names_.try_emplace(KeyOf(Folder, Name)).first;
    Group->second.push_back(Row);
    Entry.Group = &*Group;
    Entry.FolderBytes = Folder.size();
    if (Entry.Map)
        FileUnderMap(Row, Entry); // its map goes along, so the rows it leaves no longer count it
    // The others under the new name change only when this row makes them two, or brings a map
    // they lacked: a drop of many archives that propose the same name must not refresh the whole
    // group for each of them.
    const std::vector<TRowId> &Same = Group->second;
    if (Same.size() == 2) {
        const TRowId Other = Same.front() == Row ? Same.back() : Same.front();
        FileUnderMap(Other, Rows_.at(Other));
        FileUnderMap(Row, Entry);
        Changed_.insert(Other);
    } else if (Same.size() > 2) {
        FileUnderMap(Row, Entry);
        JoinedMap(Row, Entry);
    }
}

void TNameBook::FileUnderMap(TRowId Row, TEntry &Entry)
{
    if (!Entry.Map) {
        // Read from the archive as it was dropped, once per row: only rows that clash pay.
        Entry.Map = std::make_unique<TMap>();
        try {
            Entry.Map->Hash = ReadMapHash_(Entry.File.Path);
        } catch (const std::exception &) {
            // Out of memory and the like: the map cannot be told, which the plain warning says.
        }
    }
    std::string Key = Entry.Key();
    Key.push_back('\0');
    if (Entry.Map->Hash)
        Key.append(reinterpret_cast<const char *>(Entry.Map->Hash->data()), Entry.Map->Hash->size());
    if (Key == Entry.Map->Key)
        return; // filed already, in its place among its twins
    if (!Entry.Map->Key.empty())
        Leave(Maps_, Entry.Map->Key, Row);
    Entry.Map->Key = std::move(Key);
    Maps_[Entry.Map->Key].push_back(Row);
}

void TNameBook::JoinedMap(TRowId Row, const TEntry &Entry)
{
    if (!Entry.Map)
        return;
    const std::vector<TRowId> &Group = Entry.Group->second;
    const std::vector<TRowId> &Twins = RowsIn(Maps_, Entry.Map->Key);
    const size_t Unknown = RowsIn(Maps_, Entry.Key() + '\0').size();
    bool All = false;
    if (!Entry.Map->Hash) {
        All = Unknown == 1; // the first row whose map cannot be told
    } else if (Twins.size() == 2) {
        Changed_.insert(Twins.front() == Row ? Twins.back() : Twins.front()); // its first twin
    } else if (Twins.size() == 1) {
        // A map new to the name: rows that saw one map alone now see another.
        const size_t HashedOthers = Group.size() - 1 - Unknown;
        for (const TRowId Other : Group) {
            const TEntry &Known = Rows_.at(Other);
            if (Other != Row && Known.Map && Known.Map->Hash) {
                All = RowsIn(Maps_, Known.Map->Key).size() == HashedOthers;
                break;
            }
        }
    }
    if (All)
        for (const TRowId Other : Group)
            Changed_.insert(Other);
}

void TNameBook::Remove(TRowId Row)
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end())
        return;
    TEntry &Entry = Found->second;
    if (Entry.Map && !Entry.Map->Key.empty())
        Leave(Maps_, Entry.Map->Key, Row);
    LeaveName(Row, Entry);
    Rows_.erase(Found);
    Changed_.erase(Row);
}

void TNameBook::Clear()
{
    Rows_.clear();
    Names_.clear();
    Maps_.clear();
    Changed_.clear();
}

void TNameBook::RecheckDisk(TRowId Row)
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || !Found->second.Group)
        return;
    TEntry &Entry = Found->second;
    const bool Taken = NameTakenOnDisk(FolderOf(Entry.File.Path), Entry.Name(), FileNameOf(Entry.File.Path),
                                       Entry.File.Identity);
    if (Taken != Entry.Taken) {
        Entry.Taken = Taken;
        Changed_.insert(Row);
    }
}

unsigned TNameBook::ClashWarnings(TRowId Row, const TEntry &Entry, std::optional<TRowId> *SameMapAs) const
{
    if (!Entry.Map || !Entry.Map->Hash)
        return nwSameAsOtherRow;
    const size_t Group = Entry.Sharing();
    const std::vector<TRowId> &Twins = RowsIn(Maps_, Entry.Map->Key);
    const size_t Unknown = RowsIn(Maps_, Entry.Key() + '\0').size();
    unsigned Warnings = nwNone;
    if (Twins.size() > 1) {
        Warnings |= nwSameMap;
        if (SameMapAs)
            *SameMapAs = Twins.front() == Row ? Twins[1] : Twins.front();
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
    if (Found == Rows_.end() || !Found->second.Group)
        return nwNone;
    const TEntry &Entry = Found->second;
    // A proposed name holds no "/" (the rename pass still refuses one), and it fits unless its
    // difficulties or extension alone do not.
    unsigned Warnings = Entry.Name().size() > Entry.File.NameMax ? nwTooLong : nwNone;
    if (Entry.Taken)
        Warnings |= nwTakenOnDisk;
    if (Entry.NoValues)
        Warnings |= nwNoValues;
    if (Entry.Sharing() > 1)
        Warnings |= ClashWarnings(Row, Entry, nullptr);
    return Warnings;
}

std::optional<TRowId> TNameBook::SameMapAs(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || !Found->second.Group || Found->second.Sharing() < 2)
        return std::nullopt;
    std::optional<TRowId> Twin;
    ClashWarnings(Row, Found->second, &Twin);
    return Twin;
}

std::optional<TRowId> TNameBook::OtherMapAs(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    if (Found == Rows_.end() || !Found->second.Group || !Found->second.Map || !Found->second.Map->Hash)
        return std::nullopt;
    const TEntry &Entry = Found->second;
    for (const TRowId Other : Entry.Group->second) {
        const TEntry &Namesake = Rows_.at(Other);
        if (Other != Row && Namesake.Map && Namesake.Map->Hash && Namesake.Map->Key != Entry.Map->Key)
            return Other;
    }
    return std::nullopt;
}

const TNamedFile *TNameBook::FileOf(TRowId Row) const
{
    const auto Found = Rows_.find(Row);
    return Found == Rows_.end() ? nullptr : &Found->second.File;
}

std::vector<TRowId> TNameBook::TakeChanged()
{
    std::vector<TRowId> Rows(Changed_.begin(), Changed_.end());
    Changed_.clear();
    return Rows;
}
