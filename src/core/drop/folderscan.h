// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a drop's paths into the files to read: a dropped file as it is, a dropped folder as
// the song archives beneath it. No Qt; paths are bytes as the file system takes them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Whether a file name ends in ".zip", letter case aside.
bool HasZipExtension(std::string_view Name);
// Whether a name is "info.dat", letter case aside: the description a song folder holds at its top.
bool IsInfoFileName(std::string_view Name);

// A file to read, or a song folder to read as one song.
struct TFoundFile {
    std::string Path;
    bool SongFolder = false;
    bool operator==(const TFoundFile &) const = default;
};

// A folder or entry the walk had to pass over, and why.
struct TPassedOver {
    std::string Path;
    int Errno = 0;
    bool Missing = false; // a path given to read that does not exist
    bool operator==(const TPassedOver &) const = default;
};


// Walks a drop a little at a time, so that a caller can keep a window alive in between.
// Each dropped folder gives, depth first, the archives of each folder in byte order of their
// names, then its sub-folders in the same order. A song folder, one that holds a regular file
// "info.dat" (any case) at its top, is given itself, in its place, and not looked into; a dropped
// song folder too. Its path has no "/" at its end. Links to folders beneath a dropped folder are
// not followed, so no loop can arise; a link whose name ends in ".zip" is listed like a file.
// A dropped link to a folder is walked: the user chose it. A dropped path that cannot be looked
// at is listed like a file, for the reader to turn down, unless ReportMissing: then one that
// does not exist is passed over as Missing.
class TArchiveScan {
public:
    // Without SongFolders, song folders are walked as any folder is.
    explicit TArchiveScan(std::vector<std::string> Dropped, bool ReportMissing = false, bool SongFolders = false);
    ~TArchiveScan();
    TArchiveScan(const TArchiveScan &) = delete;
    TArchiveScan &operator=(const TArchiveScan &) = delete;

    // Does one bounded piece: one dropped path, or at most EntriesPerStep entries of one
    // folder. False once everything has been listed.
    bool Step();

    // The files to read so far, in drop order; a folder's archives appear once it is read.
    const std::vector<TFoundFile> &Files() const { return Files_; }
    // Folders that could not be read and entries that vanished meanwhile, each path once.
    const std::vector<TPassedOver> &PassedOver() const { return PassedOver_; }

    static constexpr size_t EntriesPerStep = 2048;

private:
    struct TFolder;
    struct TPending;
    void OpenNext();
    void ReadSome();
    void FinishFolder();
    void PassOver(const std::string &Path, int Errno, bool Missing = false);

    std::vector<std::string> Dropped_;
    bool ReportMissing_;
    bool SongFolders_;
    size_t NextDropped_ = 0;
    std::vector<TPending> Pending_; // a stack: the next folder to read is at the back
    std::unique_ptr<TFolder> Current_;
    std::vector<TFoundFile> Files_;
    std::vector<TPassedOver> PassedOver_;
    std::unordered_set<std::string> PassedOverPaths_;
};
