// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "installsongs.h"

#include "namecheck.h"
#include "paths.h"
#include "readnames.h"
#include "songinstall.h"
#include "terminal.h"
#include "texts.h"

// Reads the paths into song rows, then hands them in row order to a single installer bound to
// Folder, each with the folder name the pattern gives and the song's name and author. One song's
// failure doesn't stop the others. The status starts at 1 if reading had trouble and is never set
// back to 0.
int InstallSongs(const std::string &Folder, std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out,
                 std::FILE *Err)
{
    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), Pattern, Err, Rows) ? 1 : 0;
    TSongInstaller Installer(Folder);
    const size_t NameMax = FolderNameMax(Folder);
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        const std::string Path = Rows.Path(Id);
        const TInstallOutcome Outcome =
            Installer.Install(Path, Rows.FolderName(Id, NameMax), Rows.Value(Id, TSongField::SongName),
                              Rows.Value(Id, TSongField::SongAuthor));
        WriteBytes(Out, Path);
        if (Outcome.Code == TInstallCode::Installed) {
            WriteBytes(Out, " \u2192 ");
            WriteBytes(Out, JoinPath(Folder, Outcome.Name));
            std::fputc('\n', Out);
            continue;
        }
        // A song that was already there gets its line but leaves the status alone, so a repeated
        // run can still return 0.
        if (Outcome.Code != TInstallCode::AlreadyInstalled)
            Status = 1;
        WriteText(Out, QStringLiteral(": ") + InstallProblemText(Outcome) + QLatin1Char('\n'));
    }
    std::fflush(Out);
    return Status;
}
