// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trashduplicates.h"

#include "readnames.h"
#include "terminal.h"
#include "texts.h"

// Reads the paths into rows, has the rows plan and carry out the trashing in one pass, then writes
// a line for each outcome; a message from the reading or a duplicate that stays makes the status
// 1.
int TrashDuplicates(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out, std::FILE *Err)
{
    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), Pattern, Err, Rows) ? 1 : 0;
    const TDuplicatesPass Pass = Rows.TrashDuplicates(Rows.DuplicatePlan());
    for (const TDuplicateTrashed &Each : Pass.Outcomes) {
        const std::string Path = Rows.Path(Each.Duplicate.Goes);
        if (Each.Outcome.Code == TTrashCode::Trashed) {
            WriteWithPaths(Out, DuplicateToTrashText() + QLatin1Char('\n'), {Path, Rows.Path(Each.Duplicate.Keeps)});
            continue;
        }
        // One failure does not end the report: later outcomes still get their lines, and none of
        // them sets the status back to 0.
        Status = 1;
        WriteLine(Out, Path, QStringLiteral(": ") + TrashProblemText(Each.Outcome));
    }
    std::fflush(Out);
    return Status;
}
