// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the install's thread is given, does and hands back: plain data, no widget.
#pragma once

#include "songinstall.h"
#include "treeidentity.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TSongToInstall {
    std::string Path;       // the archive or song folder, the file system's bytes
    std::string FolderName; // what it is called in the target
    std::string SongName;   // as info.dat gives them, UTF-8
    std::string SongAuthor;
};

struct TSongInstallJob {
    std::string Target; // exists
    std::vector<TSongToInstall> Songs;
};

struct TSongInstalled {
    TInstallOutcome Outcome;
    // Installed: the new folder as it was right after, so that an undo can tell whether anything
    // in it changed since; nothing when it could not be read.
    std::optional<TTreeIdentity> Tree;
};

struct TSongInstallResult {
    std::vector<TSongInstalled> Songs; // in the job's order, as far as it went
    std::optional<std::string>
        Unexpected; // an exception's text (empty: it had none); the songs after it were not tried
};

// Read by the window while the thread writes.
struct TInstallProgress {
    std::atomic<size_t> SongsDone{0};
    std::atomic<uint64_t> SongBytes{0}; // of the song being installed, written so far
};

// Called on the install's thread after each chunk written; tests slow it down with it.
using TInstallPace = std::function<void()>;

// Installs Job's songs in order, each into Result as it is done. Once Stop is set, the song
// being installed stops midway, leaving nothing of itself, and every song after it is Cancelled.
void RunSongInstall(const TSongInstallJob &Job, const TInstallPace &Pace, TInstallProgress &Progress,
                    const std::atomic<bool> &Stop, TSongInstallResult &Result);
