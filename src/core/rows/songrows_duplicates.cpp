// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Duplicate downloads: which rows are the same map as another, which one of them stays, and the
// others to the desktop's trash and back.
#include "songrows.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>

namespace {

bool SameFile(const TNamedFile &A, const TNamedFile &B)
{
    if (A.Name == B.Name && *A.Folder == *B.Folder)
        return true;
    return A.Identity && B.Identity && A.Identity->Device == B.Identity->Device &&
           A.Identity->Inode == B.Identity->Inode;
}

// Whether the file at its path is still the one the drop read: one put in its place since was
// never found the same map. A song folder's time moves with every entry made in it, so the folder
// is known by its inode alone. A file that cannot be looked at is left for the trash to tell of.
bool StillTheFileRead(const TNamedFile &File, bool SongFolder)
{
    struct stat St;
    if (!File.Identity || ::stat(File.Path().c_str(), &St) != 0)
        return true;
    const TFileIdentity Now = IdentityOf(St);
    if (SongFolder)
        return Now.Device == File.Identity->Device && Now.Inode == File.Identity->Inode;
    return Now == *File.Identity;
}

} // namespace

bool TSongRows::FindDuplicates(TDuplicatePlan *Plan) const
{
    std::vector<std::pair<size_t, TDuplicate>> Found;
    std::unordered_set<TSongRowId> Seen;
    std::vector<size_t> Set;
    for (size_t Position = 0; Position < Rows_.size(); ++Position) {
        const TRow &Each = Rows_[Position];
        if (Seen.contains(Each.Id) || !(Book_.Warnings(Each.Id) & nwSameMap))
            continue;
        // An archive and a song folder of one map are two ways to keep it: each kind keeps one.
        Set.clear();
        for (const TRowId Twin : Book_.SameMapRows(Each.Id)) {
            const std::optional<size_t> At = PositionOf(Twin);
            if (At && Rows_[*At].SongFolder == Each.SongFolder && Seen.insert(Twin).second)
                Set.push_back(*At);
        }
        if (Set.size() < 2)
            continue;
        std::sort(Set.begin(), Set.end());
        const auto Named = std::find_if(Set.begin(), Set.end(), [this](size_t At) {
            return Rows_[At].FileName() == Book_.NameOf(Rows_[At].Id);
        });
        const TRow &Kept = Rows_[Named != Set.end() ? *Named : Set.front()];
        for (const size_t At : Set) {
            const TRow &Other = Rows_[At];
            if (&Other == &Kept || SameFile(*Other.File, *Kept.File))
                continue;
            if (!Plan)
                return true;
            Found.push_back({At, {Other.Id, Kept.Id}});
        }
    }
    if (!Plan)
        return false;
    std::sort(Found.begin(), Found.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
    for (const auto &[At, Duplicate] : Found)
        Plan->Duplicates.push_back(Duplicate);
    return !Found.empty();
}

TDuplicatePlan TSongRows::DuplicatePlan() const
{
    TDuplicatePlan Plan;
    FindDuplicates(&Plan);
    return Plan;
}

bool TSongRows::HasDuplicates() const
{
    return FindDuplicates(nullptr);
}

TDuplicatesPass TSongRows::TrashDuplicates(const TDuplicatePlan &Plan)
{
    TDuplicatesPass Pass;
    for (const TDuplicate &Each : Plan.Duplicates) {
        if (!Has(Each.Goes) || !Has(Each.Keeps))
            continue;
        const TRow &Goes = Row(Each.Goes);
        TTrashOutcome Outcome = StillTheFileRead(*Goes.File, Goes.SongFolder)
                                    ? MoveToTrash(Goes.File->Path())
                                    : TTrashOutcome{TTrashCode::NotThere, std::nullopt, 0};
        if (Outcome.Trashed)
            Pass.Undo.Entries.push_back({*Outcome.Trashed, Save(Goes)});
        Pass.Outcomes.push_back({Each, std::move(Outcome)});
    }
    RecheckDisk(); // names the duplicates held are free now
    return Pass;
}

std::vector<TRestoredRow> TSongRows::RestoreTrashed(TTrashPass &Pass)
{
    std::vector<TRestoredRow> Told;
    std::vector<TTrashEntry> Left;
    for (TTrashEntry &Entry : Pass.Entries) {
        TRestoredRow &Outcome = Told.emplace_back(TRestoredRow{Entry.Row.Path, RestoreFromTrash(Entry.File), {}});
        switch (Outcome.Outcome.Code) {
        case TRestoreCode::Restored:
            Outcome.Back = BringBack(std::move(Entry.Row));
            break;
        case TRestoreCode::PathTaken:
        case TRestoreCode::FolderGone:
        case TRestoreCode::Failed:
            Left.push_back(std::move(Entry)); // the way back may clear
            break;
        case TRestoreCode::NotInTrash:
        case TRestoreCode::ChangedInTrash:
            break; // it can never come back as it went
        }
    }
    Pass.Entries = std::move(Left);
    RecheckDisk(); // the names on the disk have changed under the rows' proposed names
    return Told;
}
