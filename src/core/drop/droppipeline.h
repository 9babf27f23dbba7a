// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a drop on worker threads: its folders looked through, then its archives read several
// at a time, the results handed back in drop order. No Qt; paths are bytes.
#pragma once

#include "droperror.h"
#include "fileidentity.h"
#include "folderscan.h"
#include "namepattern.h"
#include "songinfo.h"
#include "songreader.h"
#include "workerpool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One file of the drop as it was read.
struct TDropResult {
    std::string Path;
    bool SongFolder = false;               // a song folder, read where it lies, rather than an archive
    std::optional<TSongInfo> Info;         // nullopt: no song archive, so no row
    std::optional<TFileIdentity> Identity; // nullopt: the reader could not tell
    std::optional<TDropError> Failure;     // the drop stopped at this file, for this reason
    // With Info: the longest name its folder takes, the name its values propose there, and
    // whether another file already has that name. Worked out here, beside the reading, as the
    // look on the disk costs the window's thread more than making the row.
    size_t NameMax = 0;
    std::string NewName;
    bool NoValues = false; // neither a song name nor an author: the archive keeps its own name
    bool NameTaken = false;
};

// Workers to read with when the caller does not say: enough to keep every core busy while one
// waits for the disk to remove a scratch folder.
unsigned DefaultDropWorkers();

class TDropPipeline {
public:
    struct TOptions {
        unsigned Workers = 0;       // 0: DefaultDropWorkers(); at most the pool's size
        bool ReportMissing = false; // a dropped path that does not exist is passed over, not read
        bool SongFolders = false;   // song folders are read as songs, not walked for archives
        TNamePattern Pattern;       // what the proposed names are made by
    };

    // Starts at once, on Pool's threads, or on threads of its own when none is given; a pool
    // serves one drop at a time. Wake is called on a worker thread whenever there is news the
    // consumer has not been told of (a result ready to take, the walk over) at most once between
    // two calls of Take; it must be quick.
    TDropPipeline(std::vector<std::string> Dropped, TSongReader Reader, std::function<void()> Wake, TOptions Options,
                  TWorkerPool *Pool = nullptr);
    // Stops the workers and waits for them: each ends the archive it is reading, which removes
    // its own scratch folder.
    ~TDropPipeline();
    TDropPipeline(const TDropPipeline &) = delete;
    TDropPipeline &operator=(const TDropPipeline &) = delete;

    // Nothing more is read; what was read before stays to be taken.
    void Cancel();

    // Moves up to Max results, in drop order, that follow those taken before; returns how many.
    // After a result with a Failure nothing more is handed out.
    size_t Take(std::vector<TDropResult> &Out, size_t Max);

    // Whether the folders are still being looked through, and how many files were found so far.
    // Files found are read while the walk goes on.
    bool Scanning() const { return !ScanDone_.load(std::memory_order_acquire); }
    size_t Found() const { return FoundCount_.load(std::memory_order_relaxed); }
    // Results taken so far.
    size_t Taken() const { return Taken_; }
    // Everything there is to take has been taken: the drop is over.
    bool Finished() const;
    // What the walk passed over; complete once Scanning() is false.
    std::vector<TPassedOver> PassedOver() const;
    unsigned Workers() const { return Workers_; }

private:
    void Work(unsigned Index);
    void Scan();
    void Read(size_t Index, TFoundFile Found);
    void Propose(TDropResult &Result);
    size_t NameMaxOf(const std::string &Folder);
    void Stop();

    TSongReader Reader_;
    const TNamePattern Pattern_;
    std::function<void()> Wake_;

    mutable std::mutex Lock_;
    std::condition_variable Found_; // more files found, the walk over, or a stop
    std::vector<std::string> Dropped_;
    bool ReportMissing_ = false;
    bool SongFolders_ = false;
    std::vector<TFoundFile> Files_;                     // as the walk finds them; complete once it is over
    std::unordered_map<std::string, size_t> NameMaxes_; // by folder, asked of the system once
    std::vector<TPassedOver> PassedOver_;               // complete once the walk is over
    // One per file, set once read. Each result is its own allocation: one block for a whole big
    // drop would raise the allocator's threshold for giving memory back, and keep it.
    std::vector<std::unique_ptr<TDropResult>> Results_;
    size_t Taken_ = 0;      // consumer's side; also guarded by Lock_
    size_t End_ = SIZE_MAX; // nothing at or after this is handed out
    bool WakeArmed_ = true;

    std::atomic<bool> Stopping_{false};
    std::atomic<bool> ScanDone_{false};
    std::atomic<size_t> FoundCount_{0};
    size_t Next_ = 0; // the next file a worker reads
    std::unique_ptr<TWorkerPool> OwnPool_;
    TWorkerPool *Pool_;
    unsigned Workers_ = 0;
};
