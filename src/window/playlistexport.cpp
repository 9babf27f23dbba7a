// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistexport.h"

#include "coverimage.h"
#include "playlistjson.h"
#include "texts.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>


// Turns song covers into PNG pictures and writes a playlist file from a job's sources. The
// constructor hands job and readers to the worker, whose thread goes through Run and fills the
// Result that Done later receives. Run wraps the caller's readers so that each looks at Stop
// first, gathers the songs through them, then either notes why there is nothing to write or builds
// the playlist and writes it. Read is the progress count shared with the window.
std::optional<std::string> ScaledCoverPng(std::string_view CoverBytes)
{
    const QImage Cover = DecodeCover(std::string(CoverBytes), static_cast<int>(MaxPlaylistCoverSide));
    if (Cover.isNull())
        return std::nullopt;
    QByteArray Png;
    QBuffer Buffer(&Png);
    if (!Buffer.open(QIODevice::WriteOnly) || !Cover.save(&Buffer, "PNG"))
        return std::nullopt;
    return Png.toStdString();
}

// Count is declared before Worker, so it is set while Job still has its sources; only then does
// the worker's lambda take Job over. The lambda keeps this, so the export has to stay at its
// address while the worker lives.
TPlaylistExport::TPlaylistExport(TPlaylistExportJob Job, TPlaylistReaders Readers, QObject *Context,
                                 std::function<void(TPlaylistExportResult)> Done)
    : Count(Job.Sources.size()),
      Worker([this, Job = std::move(Job), Readers = std::move(Readers)](
                 const std::atomic<bool> &Stop, TPlaylistExportResult &Result) { Run(Job, Readers, Stop, Result); },
             Context, [Done = std::move(Done)](const TPlaylistExportResult &Result) { Done(Result); })
{
}

void TPlaylistExport::Run(const TPlaylistExportJob &Job, const TPlaylistReaders &Readers, const std::atomic<bool> &Stop,
                          TPlaylistExportResult &Result)
{
    // A cancel is seen between songs: once it is set, every read answers at once with
    // nothing, and the songs gathered so far are thrown away.
    TPlaylistReaders Stoppable;
    Stoppable.MapHash = [&](const std::string &Path) -> std::optional<TMapHash> {
        if (Stop)
            return std::nullopt;
        std::optional<TMapHash> Hash = Readers.MapHash(Path);
        // A hash that could not be read counts too, so the progress moves on past a broken song.
        ++Read;
        return Hash;
    };
    Stoppable.Difficulties = [&](const std::string &Path) -> std::optional<std::vector<TMapDifficulty>> {
        return Stop ? std::nullopt : Readers.Difficulties(Path);
    };
    Stoppable.CoverBytes = [&](const std::string &Path) -> std::optional<std::string> {
        return Stop ? std::nullopt : Readers.CoverBytes(Path);
    };
    const TCoverToPng CoverToPng = [&](std::string_view Bytes) -> std::optional<std::string> {
        return Stop ? std::nullopt : ScaledCoverPng(Bytes);
    };
    TPlaylistSongs Gathered = GatherPlaylistSongs(Job.Sources, CoverToPng, Stoppable);
    Result.LeftOut = std::move(Gathered.LeftOut);
    // Asked before the empty test: a cancel early on can leave no songs either, and that must not
    // be reported as NoSongs.
    if (Stop) {
        Result.Canceled = true;
    } else if (Gathered.Songs.empty()) {
        Result.NoSongs = true;
    } else {
        TPlaylist Playlist;
        Playlist.Title = Job.Title;
        Playlist.Author = Job.Author;
        Playlist.Description =
            PlaylistDescriptionText(QString::fromStdString(Job.Date), Gathered.Songs.size()).toStdString();
        Playlist.CoverPng = std::move(Gathered.CoverPng);
        Playlist.Songs = std::move(Gathered.Songs);
        // Counted from Playlist, since Gathered.Songs has just been moved from.
        Result.SongCount = Playlist.Songs.size();
        // The file dialog asked before replacing a file of that name.
        Result.Written = WritePlaylistFile(Job.File, PlaylistJson(Playlist), true);
    }
}
