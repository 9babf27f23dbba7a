// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamefiles.h"

#include "readnames.h"
#include "terminal.h"
#include "texts.h"

#include <QCoreApplication>

#include <unordered_map>

namespace {

class TRenameTexts {
    Q_DECLARE_TR_FUNCTIONS(TRenameFiles)
};

} // namespace

int RenameFiles(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out, std::FILE *Err)
{
    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), Pattern, Err, Rows) ? 1 : 0;

    // A name that has a warning is one the user has not seen work: it is left for the window,
    // with its warnings as they were read, before the renames change the folders.
    std::unordered_map<TSongRowId, QString> Left;
    // As they were: a renamed row names its archive as it is after the pass.
    std::vector<std::string> Before(Rows.RowCount());
    std::vector<bool> AlreadyNamed(Rows.RowCount());
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        Before[Position] = Rows.Path(Id);
        AlreadyNamed[Position] = Rows.FileName(Id) == Rows.ProposedName(Id);
        if (Rows.Warnings(Id).Bits == nwNone)
            Rows.SetChecked(Id, true);
        else
            Left.emplace(Id, WarningsLine(Rows, Id));
    }
    const TRenamePass Pass = Rows.RenameChecked();

    size_t Next = 0;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        const std::string &Path = Before[Position];
        if (const auto Warned = Left.find(Id); Warned != Left.end()) {
            Status = 1;
            WriteLine(Out, Path, TRenameTexts::tr(": left as it is: %1").arg(Warned->second));
            continue;
        }
        const TRenameOutcome &Outcome = Pass.Outcomes[Next++].Outcome;
        if (!Outcome.Renamed) {
            Status = 1;
            WriteLine(Out, Path, TRenameTexts::tr(": not renamed: %1").arg(RenameProblemText(Outcome)));
        } else if (AlreadyNamed[Position]) {
            WriteLine(Out, Path, TRenameTexts::tr(": already has its name"));
        } else {
            WriteBytes(Out, Path);
            WriteBytes(Out, " \u2192 ");
            WriteBytes(Out, Rows.ProposedName(Id));
            std::fputc('\n', Out);
        }
    }
    std::fflush(Out);
    return Status;
}
