// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list's proposed names and what is wrong with them: which rows of a folder propose the same
// name, which names a file on the disk already has or the folder cannot hold, and which rows
// sharing a name are the same map. No Qt: the window shows what this says, and the terminal
// prints it.
#pragma once

#include "fileidentity.h"
#include "maphash.h"
#include "namecheck.h"
#include "newname.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum TNameWarning : unsigned {
    nwNone = 0,
    nwSameAsOtherRow = 1 << 0, // another row of the same folder proposes it too
    nwTakenOnDisk = 1 << 1,    // a file of that name is already in the folder
    nwTooLong = 1 << 3,        // more bytes than a file name may hold in its folder
    nwSameMap = 1 << 4,        // another row proposing it is the same map: a duplicate download
    nwOtherMap = 1 << 5,       // another row proposing it is a different map
    nwNoValues = 1 << 6,       // no song name or author to name it by: it keeps its own name
};

// A row as the book knows it; the caller's own handle, never looked through.
using TRowId = std::uintptr_t;

// The archive behind a row, as dropped: its folder's bytes with the last "/", shared by the rows
// of a folder (a drop brings thousands of one), and its name.
struct TNamedFile {
    std::shared_ptr<const std::string> Folder; // never null
    std::string Name;
    std::optional<TFileIdentity> Identity; // the file the drop read, when known
    size_t NameMax = MaxFileNameBytes;     // the longest name its folder takes
    std::string Path() const { return *Folder + Name; }
};
// The file at Path; its folder's bytes are Folder's when they are the same.
TNamedFile NamedFileAt(std::string_view Path, std::optional<TFileIdentity> Identity = {},
                       size_t NameMax = MaxFileNameBytes, const std::shared_ptr<const std::string> &Folder = nullptr);

class TNameBook {
public:
    // Reads a row's map hash, when the row first shares its proposed name with another.
    using TMapHashReader = std::function<std::optional<TMapHash>(const std::string &ArchivePath)>;
    explicit TNameBook(TMapHashReader ReadMapHash = ComputeMapHash);

    // A new row with its archive and proposed name. Taken says whether a file of that name is on
    // the disk, when the caller has looked already; otherwise the book looks.
    void Add(TRowId Row, TNamedFile File, std::string Name, bool NoValues, std::optional<bool> Taken = {});
    // A row's new proposed name; the disk is looked at again.
    void Propose(TRowId Row, std::string Name, bool NoValues);
    struct TProposal {
        TRowId Row = 0;
        std::string_view Name; // the caller's, for the call only: the book keeps its own copy
        bool NoValues = false;
    };
    // Many rows' new names at once, as a new pattern gives them: a folder that many of them lie
    // in is listed once, not asked for each name.
    void ProposeAll(const std::vector<TProposal> &Proposals);
    void Remove(TRowId Row);
    // Every row goes: nothing is told of the rows that leave.
    void Clear();
    // Looks on the disk again for the row's name, as files come and go.
    void RecheckDisk(TRowId Row);

    bool Has(TRowId Row) const { return Rows_.contains(Row); }
    // The row's warnings, nwNone for a row not in the book.
    unsigned Warnings(TRowId Row) const;
    // With nwSameMap: another row of the same map, to name it by.
    std::optional<TRowId> SameMapAs(TRowId Row) const;
    // With nwOtherMap: a row of a different map under the same name, to name it by.
    std::optional<TRowId> OtherMapAs(TRowId Row) const;
    // With nwSameMap: every row of the same map under the same name, the row itself among them, in
    // the order they were filed; empty otherwise. Asks no archive for its hash.
    const std::vector<TRowId> &SameMapRows(TRowId Row) const;
    // The row's proposed name, empty for a row not in the book.
    std::string_view NameOf(TRowId Row) const;
    // The row's archive as it was given, or nullptr.
    const TNamedFile *FileOf(TRowId Row) const;

    // The rows whose warnings may have changed since the last call, each once.
    std::vector<TRowId> TakeChanged();

private:
    struct TMap {
        std::optional<TMapHash> Hash; // none: the archive's map files could not all be read
        std::string Key;              // the proposed name's key, a NUL, the hash
    };
    static constexpr uint32_t NoGroup = UINT32_MAX;
    struct TEntry {
        TRowId Row = 0;
        TNamedFile File;
        std::string_view Folder; // of File.Folder, which the entry keeps
        size_t FolderHash = 0;
        // The proposed name: its buffer stays from name to name, so that a new pattern for every
        // row allocates nothing per row. The row is filed under its folder and this.
        std::string Key;
        size_t KeyHash = 0;                      // of the folder and the name
        TEntry *Prev = nullptr, *Next = nullptr; // the rows under the same name, in filing order
        uint64_t Listed = 0;                     // the Round_ it was put in Changed_ in
        uint64_t ArrangedIn = 0;                 // the Arrange call that last found it
        std::unique_ptr<TMap> Map;               // only rows that have shared their name pay for it
        // Together at the end, so that ten thousand entries pay for no padding between them.
        uint32_t Group = NoGroup; // in Groups_, while filed under a name
        bool NoValues = false;
        bool Taken = false;
        bool MayWarn = true; // may show a warning: as told, or to be told with Changed_
        std::string_view Name() const { return Key; }
        // The folder, a NUL, the name: no path holds a NUL, so such keys cannot collide.
        std::string FullKey() const;
    };
    // The rows filed under one name. Kept in a vector that reuses what the rows leave, and found
    // through an open-addressed table of indexes: filing ten thousand rows under new names costs
    // no allocation, where a node per name cost two.
    struct TGroup {
        TEntry *First = nullptr, *Last = nullptr;
        size_t Count = 0;
        size_t Hash = 0; // of the rows' key
    };
    using TMapGroups = std::unordered_map<std::string, std::vector<TRowId>>;

    void FileUnderName(TEntry &Entry, std::string_view Name, bool NoValues, std::optional<bool> Taken);
    void LeaveName(TEntry &Entry);
    uint32_t GroupOf(const TEntry &Entry);
    void DropGroup(uint32_t Group);
    void GrowSlots();
    size_t Sharing(const TEntry &Entry) const { return Groups_[Entry.Group].Count; }
    void MarkChanged(TEntry &Entry);
    static const std::vector<TRowId> &RowsIn(const TMapGroups &Groups, const std::string &Key);
    static void Leave(TMapGroups &Groups, const std::string &Key, TRowId Row);
    void FileUnderMap(TEntry &Entry);
    void JoinedMap(const TEntry &Entry);
    unsigned ClashWarnings(const TEntry &Entry, std::optional<TRowId> *SameMapAs) const;

    TMapHashReader ReadMapHash_;
    std::unordered_map<TRowId, TEntry> Rows_; // no entry moves: the groups hold them by address
    std::vector<TGroup> Groups_;
    std::vector<uint32_t> FreeGroups_;
    std::vector<uint32_t> Slots_; // a group's index + 1, 0 for none; a power of two long
    TMapGroups Maps_;             // rows that share a name, by their map
    // Folders listed for many names at once, kept for the next pattern while they stay current.
    std::unordered_map<std::string, TFolderListing> Listings_;
    // The rows changed since the last TakeChanged, each once, and those of them removed since,
    // which TakeChanged leaves out. A new round empties the list without visiting its rows.
    std::vector<TRowId> Changed_;
    std::unordered_set<TRowId> RemovedChanged_;
    uint64_t Round_ = 1;
    // What ProposeAll found for its rows the last time, trusted while Generation_ stays.
    struct TArrangement {
        uint64_t Generation = 0;
        std::vector<TRowId> Rows;
        std::vector<TEntry *> Entries;                              // by proposal; nullptr for a row not in the book
        std::vector<std::pair<std::string_view, size_t>> PerFolder; // the rows of each folder
        bool EveryRowOnce = false;
    };
    // ProposeAll's steps, in order.
    using TListings = std::unordered_map<std::string_view, const TFolderListing *>;
    void Arrange(const std::vector<TProposal> &Proposals);
    void ArrangeUnlessSame(const std::vector<TProposal> &Proposals);
    TListings ListFoldersOfManyRows();
    void ForgetEveryName();
    void FileEveryProposal(const std::vector<TProposal> &Proposals, const TListings &Listings, bool Anew);
    void TellRowsFiledAnew();
    static void Unfile(TEntry &Entry);
    unsigned WarningsOf(const TEntry &Entry) const;
    bool Refiling_ = false; // every row is being filed anew: ProposeAll tells of them after
    TArrangement Arranged_;
    uint64_t Generation_ = 1; // moves whenever a row comes, goes or is given another archive
    uint64_t ArrangeCalls_ = 0;
};
