// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every row's new name at once, as a new pattern gives them: the rows are found once and kept
// while none comes or goes, folders with many rows are listed rather than asked for each name,
// and when every row is named anew the names are filed from scratch.
#include "namebook.h"

#include "namecheck.h"
#include "paths.h"

#include <algorithm>

void TNameBook::Arrange(const std::vector<TProposal> &Proposals)
{
    TArrangement &Arranged = Arranged_;
    Arranged.Generation = Generation_;
    Arranged.Rows.clear();
    Arranged.Entries.assign(Proposals.size(), nullptr);
    Arranged.PerFolder.clear();
    std::unordered_map<std::string_view, size_t> PerFolder;
    // Rows come mostly folder by folder: the folder before is not looked up again.
    std::string_view LastFolder;
    size_t *LastCount = nullptr;
    const uint64_t Call = ++ArrangeCalls_;
    size_t Found = 0, Distinct = 0;
    for (size_t i = 0; i < Proposals.size(); ++i) {
        Arranged.Rows.push_back(Proposals[i].Row);
        const auto At = Rows_.find(Proposals[i].Row);
        if (At == Rows_.end())
            continue;
        TEntry &Entry = At->second;
        Arranged.Entries[i] = &Entry;
        ++Found;
        if (Entry.ArrangedIn != Call) {
            Entry.ArrangedIn = Call;
            ++Distinct;
        }
        if (!LastCount || Entry.Folder != LastFolder) {
            LastCount = &PerFolder[Entry.Folder];
            LastFolder = Entry.Folder;
        }
        ++*LastCount;
    }
    Arranged.PerFolder.assign(PerFolder.begin(), PerFolder.end());
    Arranged.EveryRowOnce = Distinct == Rows_.size() && Found == Distinct;
}

void TNameBook::ArrangeUnlessSame(const std::vector<TProposal> &Proposals)
{
    // Typing a pattern proposes the same rows in the same order at every keystroke: while no row
    // has come or gone, they are not looked up again.
    bool Same = Arranged_.Generation == Generation_ && Arranged_.Rows.size() == Proposals.size();
    for (size_t i = 0; Same && i < Proposals.size(); ++i)
        Same = Arranged_.Rows[i] == Proposals[i].Row;
    if (!Same)
        Arrange(Proposals);
}

TNameBook::TListings TNameBook::ListFoldersOfManyRows()
{
    // Below this many names a look-up each costs less than reading the folder.
    constexpr size_t ListFrom = 64;
    // A folder nothing has changed in since the last pattern is not read again.
    TListings Listings;
    for (const auto &[Folder, Count] : Arranged_.PerFolder) {
        if (Count < ListFrom)
            continue;
        std::string Path(Folder);
        auto Kept = Listings_.find(Path);
        if (Kept == Listings_.end() || !Kept->second.Current(Path)) {
            std::optional<TFolderListing> Read = TFolderListing::Read(Path);
            if (!Read) {
                if (Kept != Listings_.end())
                    Listings_.erase(Kept);
                continue;
            }
            Kept = Listings_.insert_or_assign(std::move(Path), std::move(*Read)).first;
        }
        Listings.emplace(Folder, &Kept->second);
    }
    return Listings;
}

void TNameBook::ForgetEveryName()
{
    Groups_.clear();
    FreeGroups_.clear();
    std::fill(Slots_.begin(), Slots_.end(), 0);
    Maps_.clear();
    Refiling_ = true;
}

void TNameBook::FileEveryProposal(const std::vector<TProposal> &Proposals, const TListings &Listings, bool Anew)
{
    const std::vector<TEntry *> &Entries = Arranged_.Entries;
    std::string_view LastFolder;
    const TFolderListing *LastListing = nullptr;
    bool Looked = false;
    size_t i = 0;
    try {
        for (; i < Proposals.size(); ++i) {
            // The entries lie all over the heap: asked for ahead, they have come when their turn
            // does. First the entry, then once it is there what it points to.
            if (i + 8 < Entries.size() && Entries[i + 8])
                for (size_t Line = 0; Line < sizeof(TEntry); Line += 64)
                    __builtin_prefetch(reinterpret_cast<const char *>(Entries[i + 8]) + Line);
            if (i + 4 < Entries.size() && Entries[i + 4]) {
                __builtin_prefetch(Entries[i + 4]->Key.data());
                __builtin_prefetch(Entries[i + 4]->File.Name.data());
            }
            TEntry *Entry = Entries[i];
            if (!Entry)
                continue;
            const std::string_view Folder = Entry->Folder;
            if (!Looked || Folder != LastFolder) {
                const auto Listing = Listings.find(Folder);
                LastListing = Listing != Listings.end() ? Listing->second : nullptr;
                LastFolder = Folder;
                Looked = true;
            }
            if (Anew)
                Unfile(*Entry);
            const bool Taken =
                NameTakenOnDisk(Folder, Proposals[i].Name, Entry->File.Name, Entry->File.Identity, LastListing);
            FileUnderName(*Entry, Proposals[i].Name, Proposals[i].NoValues, Taken);
        }
    } catch (...) {
        // The row being filed stands where it got to; those after it hold groups that are gone:
        // they stand unfiled rather than in the wrong place.
        Refiling_ = false;
        for (size_t j = i; Anew && j < Entries.size(); ++j)
            if (Entries[j]) {
                if (j > i)
                    Unfile(*Entries[j]);
                MarkChanged(*Entries[j]);
            }
        throw;
    }
}

void TNameBook::TellRowsFiledAnew()
{
    // Told now that every name is filed: the many rows that showed no warning and have none are
    // not told at all.
    Refiling_ = false;
    for (TEntry *Entry : Arranged_.Entries)
        if (Entry) {
            const bool Warns = WarningsOf(*Entry) != nwNone;
            if (Warns || Entry->MayWarn) {
                MarkChanged(*Entry);
                Entry->MayWarn = Warns;
            }
        }
}

void TNameBook::ProposeAll(const std::vector<TProposal> &Proposals)
{
    ArrangeUnlessSame(Proposals);
    const TListings Listings = ListFoldersOfManyRows();
    Changed_.reserve(Changed_.size() + Proposals.size());
    // Every row is filed anew, as a new pattern does: the names are filed from scratch rather
    // than each row leaving its old name first, which would visit the rows it shared it with.
    const bool Anew = Arranged_.EveryRowOnce;
    if (Anew)
        ForgetEveryName();
    FileEveryProposal(Proposals, Listings, Anew);
    if (Anew)
        TellRowsFiledAnew();
}
