// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksongs.h"

#include "readnames.h"
#include "terminal.h"

// Reads the songs with the default name pattern and writes a line for each row that has problems;
// the status starts at 1 when ReadSongRows returns true, and a healthy row never sets it back to
// 0.
int CheckSongs(std::vector<std::string> Paths, std::FILE *Out, std::FILE *Err)
{
    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), TNamePattern(), Err, Rows) ? 1 : 0;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        if (!Rows.HasProblems(Id))
            continue;
        Status = 1;
        WriteBytes(Out, Rows.Path(Id));
        std::fputc('\t', Out);
        WriteText(Out, SongProblemTexts(Rows.Problems(Id)).join(QStringLiteral("; ")));
        std::fputc('\n', Out);
    }
    std::fflush(Out);
    return Status;
}
