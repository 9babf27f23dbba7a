// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a song list and the names they propose: what the window's list shows and what the
// command line prints and renames. No Qt; paths are bytes, values UTF-8.
//
// One thread at a time: the caller's (the window's) thread alone calls it. Instances share
// nothing but immutable tables.
#pragma once

#include "desktoptrash.h"
#include "droppipeline.h"
#include "fileidentity.h"
#include "namebook.h"
#include "namepattern.h"
#include "newname.h"
#include "paths.h"
#include "renamer.h"
#include "songfields.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A row for as long as it lives: counted up, never given to another row. The name book knows
// the row by it too.
using TSongRowId = uint64_t;
static_assert(sizeof(TSongRowId) == sizeof(TRowId), "a row's id is its handle in the name book");

// What is wrong with a row's proposed name, with the rows the warnings speak of.
struct TSongWarnings {
    unsigned Bits = nwNone;               // TNameWarning
    std::optional<TSongRowId> SameMapAs;  // with nwSameMap: another download of the same map
    std::optional<TSongRowId> OtherMapAs; // with nwOtherMap: a different map under the same name
};

// Enough of a row to bring it back into the list after it left: an undo does.
struct TSavedRow {
    std::string Path; // the archive's, as it was dropped
    TSongValues Values;
    std::optional<TFileIdentity> Identity;
    uint16_t NameMax = MaxFileNameBytes;
    bool SongFolder = false;
    bool Checked = true;
    TPackedSongProblems Problems;
};

// What undoing a rename pass needs: each archive it renamed, and enough of its row to bring the
// row back should it have left the list since.
struct TUndoEntry {
    TRenameStep Step;
    TSongRowId Row = 0; // the row renamed; should it come back, it comes with a new id (TUndoOutcome::Back)
    TSavedRow Saved;
    // The caller took the row out of the list once renamed: an undo brings it back. A row that
    // left in another way (Clear List, Delete) stays away.
    bool TakenOut = false;
};
struct TUndoPass {
    std::vector<TUndoEntry> Entries; // in the pass's order
    bool Empty() const { return Entries.empty(); }
};

// A checked row's rename.
struct TRowRenamed {
    TSongRowId Row = 0;
    TRenameOutcome Outcome;
};
struct TRenamePass {
    std::vector<TRowRenamed> Outcomes; // per checked row, in list order
    TUndoPass Undo;                    // the archives that now carry another name
};

// An archive an undo gave its old name back, or could not.
struct TUndoOutcome {
    TRenameStep Step;
    TRenameOutcome Outcome;
    std::optional<TSongRowId> Back; // a row that had left the list and came back at its end
};

// A duplicate download that is to go to the trash, and the row of the same map that stays.
struct TDuplicate {
    TSongRowId Goes = 0;
    TSongRowId Keeps = 0;
};
struct TDuplicatePlan {
    std::vector<TDuplicate> Duplicates; // in list order of the rows that go
    bool Empty() const { return Duplicates.empty(); }
};

// A duplicate the trash took, or did not (its file stays where it is: Outcome says why).
struct TDuplicateTrashed {
    TDuplicate Duplicate;
    TTrashOutcome Outcome;
};
// What undoing a pass to the trash needs: each file it moved there, with its row as it was.
struct TTrashEntry {
    TTrashedFile File;
    TSavedRow Row;
};
struct TTrashPass {
    std::vector<TTrashEntry> Entries; // in the pass's order
    bool Empty() const { return Entries.empty(); }
};
struct TDuplicatesPass {
    std::vector<TDuplicateTrashed> Outcomes; // per duplicate, in the plan's order
    TTrashPass Undo;                         // the files now in the trash
};

// A file an undo brought back from the trash, or could not.
struct TRestoredRow {
    std::string Path; // where it was, and is again when restored
    TRestoreOutcome Outcome;
    std::optional<TSongRowId> Back; // restored: its row, back at the list's end
};

class TSongRows {
public:
    explicit TSongRows(TNameBook::TMapHashReader ReadMapHash = ComputeMapHash);
    TSongRows(const TSongRows &) = delete;
    TSongRows &operator=(const TSongRows &) = delete;

    // The calls below that take an id want one of a row in the list (Has); any other throws
    // std::out_of_range, but for Has, PositionOf, Remove (nothing done), ProposedName (empty) and
    // Warnings (none).

    // The list in its order.
    size_t RowCount() const { return Rows_.size(); }
    TSongRowId IdAt(size_t Position) const { return Rows_.at(Position).Id; }
    std::optional<size_t> PositionOf(TSongRowId Id) const;
    bool Has(TSongRowId Id) const { return Slot(Id) != nullptr; }

    // A read song becomes an unchecked row at the end, named with the name the drop gave it when
    // the drop was read with the pattern in force (ReadWith, the pattern in force when not
    // given), and by the pattern in force otherwise. A result without a song adds nothing.
    std::optional<TSongRowId> Add(TDropResult Read);
    std::optional<TSongRowId> Add(TDropResult Read, const TNamePattern &ReadWith);
    // A value changes: the row is named again.
    void SetValue(TSongRowId Id, TSongField Field, std::string Utf8);
    // The song author and the level author change places: many archives have them the wrong way
    // round.
    void FlipAuthors(TSongRowId Id);
    void SetChecked(TSongRowId Id, bool Checked);
    void Toggle(TSongRowId Id);
    void ToggleAll();
    void Remove(TSongRowId Id);
    // The Count rows from Position on, in one pass however many there are.
    void RemoveAt(size_t Position, size_t Count);
    void Clear();
    // Puts the rows in the order Less gives, rows it holds equal keeping theirs; ids stay.
    void Sort(const std::function<bool(TSongRowId, TSongRowId)> &Less);
    // Puts the row at position Order[i] at position i; Order holds every position once.
    void Reorder(const std::vector<size_t> &Order);

    // A name of the user's own rather than the one the values give, until a value changes.
    void SetProposedName(TSongRowId Id, std::string Utf8);
    // Every row named anew by Pattern.
    void SetPattern(const TNamePattern &Pattern);
    const TNamePattern &Pattern() const { return Pattern_; }

    std::string_view Value(TSongRowId Id, TSongField Field) const { return Row(Id).Value(Field); }
    TSongValues Values(TSongRowId Id) const { return Row(Id).AllValues(); }
    std::string_view ProposedName(TSongRowId Id) const { return Book_.NameOf(Id); }
    // The name the pattern in force gives the song as a folder (no extension), up to MaxBytes:
    // what the row would propose were it a song folder, as an install names it.
    std::string FolderName(TSongRowId Id, size_t MaxBytes = MaxFileNameBytes) const;
    std::string Path(TSongRowId Id) const { return Row(Id).File->Path(); }
    std::string_view FileName(TSongRowId Id) const { return Row(Id).FileName(); }
    bool IsSongFolder(TSongRowId Id) const { return Row(Id).SongFolder; }
    bool IsChecked(TSongRowId Id) const { return Row(Id).Checked; }
    bool AnyChecked() const;
    // The longest name the row's folder takes.
    size_t NameMax(TSongRowId Id) const { return Row(Id).NameMax; }
    // The file the drop read, when known.
    std::optional<TFileIdentity> Identity(TSongRowId Id) const;

    // What keeps the row's song out of the game, as its read found it; none for most rows.
    TSongProblems Problems(TSongRowId Id) const;
    bool HasProblems(TSongRowId Id) const;

    TSongWarnings Warnings(TSongRowId Id) const;
    // The rows whose proposed names have no warning, in list order.
    std::vector<TSongRowId> RowsWithoutWarning() const;
    // Looks on the disk again for the names of the first Count rows (all of them when not
    // given), as files come and go.
    void RecheckDisk(std::optional<size_t> Count = {});
    // The same for one row; a row no longer in the list is passed over.
    void RecheckDiskOf(TSongRowId Id);

    // Renames the checked rows' archives to their proposed names, in list order, never over
    // another file. The rows stay (the caller removes those it is done with), a renamed one
    // holding its archive's new name and path; the other rows' names are looked for on the disk
    // again.
    TRenamePass RenameChecked();
    // Gives the pass's archives their old names back, and a row still in the list its archive's
    // old name and path. A row the caller took out since (TakenOut) comes back, as it was, at
    // the end; an archive that could not be given back stays in Pass,
    // to be tried again. One outcome per entry, in the pass's order.
    std::vector<TUndoOutcome> Undo(TUndoPass &Pass);

    // The duplicate downloads among the rows: rows of one kind (archives, or song folders) that
    // the name book finds the same map under the same proposed name. Of each such set one stays:
    // the one whose file already has the proposed name, else the first in the list; a row of the
    // very file that stays (listed twice, or through a link) is none of the others. Reads no
    // archive: only rows that share a name have been hashed, and those are all it looks at.
    TDuplicatePlan DuplicatePlan() const;
    // Whether the list has any, without making the whole plan.
    bool HasDuplicates() const;
    // Moves the file of each duplicate of Plan to the desktop's trash, in the plan's order; a
    // duplicate whose rows have left the list since, or whose file on the disk is no longer the
    // one read, stays. The rows stay as they were (the caller removes those whose files went);
    // the other rows' names are looked for on the disk again.
    TDuplicatesPass TrashDuplicates(const TDuplicatePlan &Plan);
    // Brings the pass's files back from the trash to their old paths, where those are free and
    // the files unchanged, and their rows back, as they were, at the end of the list. A file
    // that may yet come back (its path taken, its folder gone, an error) stays in Pass, to be
    // tried again. One outcome per entry, in the pass's order.
    std::vector<TRestoredRow> RestoreTrashed(TTrashPass &Pass);

    // The rows whose proposed name, values or warnings changed since the last call, each once;
    // rows removed since are left out.
    std::vector<TSongRowId> TakeChanged();

private:
    // 88 bytes a row (sizeof with libstdc++ on x86-64), its values' block and its name parts;
    // the archive's path, the proposed name and the file identity live in the name book alone.
    struct TRow {
        TSongRowId Id = 0;
        const TNamedFile *File = nullptr; // the name book's, which keeps it in place while the row is filed
        // The values one after another, each ending where ValueEnds says: one allocation for
        // all four, where a string each cost most rows three.
        std::string ValueBytes;
        std::array<uint32_t, SongFieldCount> ValueEnds{};
        mutable TNameParts Parts; // made when first needed, forgotten when a value changes
        // Only a row with problems pays for them: one pointer for the healthy rest.
        TPackedSongProblems Problems;
        uint16_t NameMax = MaxFileNameBytes;
        bool SongFolder = false;
        bool Checked = false;
        bool Listed = false; // in Changed_

        std::string_view FileName() const { return File->Name; }
        std::string_view Value(TSongField Field) const;
        TSongValues AllValues() const;
        void SetValues(const TSongValues &Values);
    };

    TRow &Row(TSongRowId Id);
    const TRow &Row(TSongRowId Id) const;
    void Reindex() const;
    // A row at the end, not yet in the name book; File() then files it there.
    TRow &Append(const TSongValues &Values, size_t NameMax, bool SongFolder, bool Checked);
    void File(TRow &Row, TNamedFile File, std::string Name, bool NoValues, std::optional<bool> Taken = {});
    // The row's archive is named Caption, while it is not yet in the name book.
    void MakeParts(const TRow &Row, std::string_view Caption) const;
    bool NameOf(const TRow &Row, std::string_view Caption, std::string &Name) const; // false: no values to name it by
    bool NameOf(const TRow &Row, std::string &Name) const { return NameOf(Row, Row.FileName(), Name); }
    void Rename(TRow &Row);
    void MarkChanged(TRow &Row);
    // The row's archive carries another name now (a rename, or its undo): the row follows it.
    void Refile(TRow &Row, const std::string &Path);
    TSavedRow Save(const TRow &Row) const;
    // A row that had left comes back at the end, named by the pattern in force.
    TSongRowId BringBack(TSavedRow Saved);
    // Puts the duplicates into Plan; without one, stops at the first. Whether it found any.
    bool FindDuplicates(TDuplicatePlan *Plan) const;

    TNamePattern Pattern_;
    TNameBook Book_;
    // A deque: ten thousand rows grow it by blocks, where a vector would keep up to twice the
    // rows' room and copy them all at every doubling.
    std::deque<TRow> Rows_;
    // Every row's position, by its id less IdBase_, NoPosition for a row gone: ids are counted
    // up and never given again, so four bytes for each row added since the last Clear. Positions
    // from StaleFrom_ on are set again when next asked, so that removing many rows costs one
    // pass.
    static constexpr uint32_t NoPosition = UINT32_MAX;
    mutable std::vector<uint32_t> Index_;
    TSongRowId IdBase_ = 1;
    uint32_t *Slot(TSongRowId Id) const;
    mutable size_t StaleFrom_ = SIZE_MAX;
    TSongRowId LastId_ = 0;
    std::vector<TSongRowId> Changed_;
    // Kept from call to call, so that naming ten thousand rows allocates little.
    struct TNamingBuffers {
        std::string Names, Name;
        std::vector<size_t> Ends;
        std::vector<TNameBook::TProposal> Proposals;
    };
    mutable TNamingBuffers Buffers_;
};
