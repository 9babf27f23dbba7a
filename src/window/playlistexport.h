// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist's songs read and its file written on a thread of its own, so that the window keeps
// answering meanwhile. It touches no widget: it gets plain data and hands plain data back.
#pragma once

#include "playlistfile.h"
#include "playlistsongs.h"
#include "threadjob.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPlaylistExportJob {
    std::string File;  // the file system's bytes
    std::string Title; // UTF-8, as are the author and the day
    std::string Author;
    std::string Date;                     // yyyy-mm-dd, for the description
    std::vector<TPlaylistSource> Sources; // in the list's order
};

struct TPlaylistExportResult {
    bool Canceled = false; // nothing was written
    bool NoSongs = false;  // every song was left out, so nothing was written
    size_t SongCount = 0;  // in the file written
    std::vector<TLeftOut> LeftOut;
    TPlaylistWriteOutcome Written;
    std::optional<std::string> Unexpected; // an exception's text (empty: it had none); nothing was written
};

// A song cover's bytes as a PNG of at most MaxPlaylistCoverSide pixels a side, decoded with the
// cover decoder's bounds; nullopt when they are no picture it reads.
std::optional<std::string> ScaledCoverPng(std::string_view CoverBytes);

class TPlaylistExport {
public:
    // Starts reading at once. Done is called once, on Context's thread through its event queue,
    // unless the export is cancelled first.
    TPlaylistExport(TPlaylistExportJob Job, TPlaylistReaders Readers, QObject *Context,
                    std::function<void(TPlaylistExportResult)> Done);
    TPlaylistExport(const TPlaylistExport &) = delete;
    TPlaylistExport &operator=(const TPlaylistExport &) = delete;

    // Stops between songs and waits for the thread; nothing is written after.
    void Cancel() { Worker.Stop(); }
    size_t SongsRead() const { return Read.load(); }
    size_t SongCount() const { return Count; }

private:
    void Run(const TPlaylistExportJob &Job, const TPlaylistReaders &Readers, const std::atomic<bool> &Stop,
             TPlaylistExportResult &Result);

    size_t Count = 0;
    std::atomic<size_t> Read{0};
    // Last, so that its thread is stopped and joined before the count it adds to goes.
    TThreadJob<TPlaylistExportResult> Worker;
};
