// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "writeplaylist.h"

#include "commandline.h"
#include "playlistcover.h"
#include "playlistfile.h"
#include "playlistjson.h"
#include "playlistsongs.h"
#include "playlisttitle.h"
#include "readnames.h"
#include "terminal.h"
#include "texts.h"
#include "zel_versioninfo.h"

#include <QCoreApplication>
#include <QDate>

#include <sys/stat.h>

namespace {

// Turns the songs among the paths into one playlist file: rows become sources, sources are
// gathered into songs and a cover, and these go out as JSON. Unless Force is set, an existing
// target is refused twice, before the songs are read and again at the writing. A song left out
// makes the status 1 but does not stop the others from being written; when none is left, no file
// is made.
class TPlaylistTexts {
    Q_DECLARE_TR_FUNCTIONS(TWritePlaylist)
};

} // namespace

int WritePlaylist(std::vector<std::string> Paths, const TPlaylistRequest &Request, const TNamePattern &Pattern,
                  std::FILE *Out, std::FILE *Err)
{
    // Asked before the songs are read, so that a slip of the finger costs no wait.
    struct stat St {};
    // lstat does not follow links, so a link to nothing counts as existing too. If lstat fails for
    // whatever reason, the run goes on and the writing has to tell the problem.
    if (!Request.Force && ::lstat(Request.File.c_str(), &St) == 0) {
        WriteLine(Err, Request.File, TPlaylistTexts::tr(": exists; --force replaces it."));
        WriteText(Err, TryHelpText() + QLatin1Char('\n'));
        return PlaylistBadUse;
    }

    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), Pattern, Err, Rows) ? 1 : 0;
    // Filled in row order and not changed afterwards, because the entries of LeftOut refer back to
    // it by index.
    std::vector<TPlaylistSource> Sources;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        Sources.push_back({Rows.Path(Id), std::string(Rows.FileName(Id)), Rows.IsSongFolder(Id),
                           std::string(Rows.Value(Id, TSongField::SongName)),
                           std::string(Rows.Value(Id, TSongField::LevelAuthor))});
    }
    // The terminal decodes no pictures: a cover goes in only as the PNG it already is.
    TPlaylistSongs Gathered = GatherPlaylistSongs(Sources, PngCoverAsItIs);
    for (const TLeftOut &Left : Gathered.LeftOut) {
        Status = 1;
        // SameAs is used as an index only when the reason is SameMap; for other reasons the name
        // stays empty.
        const QString SameAs = Left.Why == TLeftOutWhy::SameMap ? DisplayName(Sources[Left.SameAs].Path) : QString();
        WriteLine(Out, Sources[Left.Source].Path,
                  TPlaylistTexts::tr(": left out: %1").arg(PlaylistLeftOutText(Left.Why, SameAs)));
    }
    if (Gathered.Songs.empty()) {
        WriteLine(Out, Request.File, TPlaylistTexts::tr(": not written: no song could go into it"));
        std::fflush(Out);
        return 1;
    }

    TPlaylist Playlist;
    Playlist.Title = Request.Title ? *Request.Title : TitleFromFileName(Request.File);
    Playlist.Author = AccountName();
    // The songs are counted here, before the move below takes them out of Gathered; after it, only
    // Playlist.Songs can be counted.
    Playlist.Description =
        PlaylistDescriptionText(QDate::currentDate().toString(Qt::ISODate), Gathered.Songs.size()).toStdString();
    Playlist.CoverPng = std::move(Gathered.CoverPng);
    Playlist.Songs = std::move(Gathered.Songs);
    const TPlaylistWriteOutcome Written = WritePlaylistFile(Request.File, PlaylistJson(Playlist), Request.Force);
    if (Written.Problem == TPlaylistWriteProblem::Exists) {
        // Made between the question above and now.
        WriteLine(Err, Request.File, TPlaylistTexts::tr(": exists; --force replaces it."));
        return PlaylistBadUse;
    }
    if (Written.Problem != TPlaylistWriteProblem::None) {
        WriteLine(Err, Request.File, TPlaylistTexts::tr(": not written: %1").arg(PlaylistWriteProblemText(Written)));
        std::fflush(Out);
        return 1;
    }
    WriteLine(Out, Request.File,
              Playlist.Songs.size() == 1
                  ? TPlaylistTexts::tr(": a playlist of 1 song")
                  : TPlaylistTexts::tr(": a playlist of %1 songs").arg(QString::number(Playlist.Songs.size())));
    std::fflush(Out);
    // Still 1 when a song was left out or the reading told something on Err, even though the
    // playlist was written.
    return Status;
}
