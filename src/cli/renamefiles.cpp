// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamefiles.h"

#include "paths.h"
#include "readnames.h"
#include "renamer.h"
#include "terminal.h"
#include "texts.h"

#include <QCoreApplication>

namespace {

class TRenameTexts {
    Q_DECLARE_TR_FUNCTIONS(TRenameFiles)
};

void WriteLine(std::FILE *Out, std::string_view Path, const QString &Rest)
{
    WriteBytes(Out, Path);
    WriteText(Out, Rest + QLatin1Char('\n'));
}

} // namespace

int RenameFiles(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out, std::FILE *Err)
{
    TNamedSongs Songs;
    ReadNamedSongs(std::move(Paths), Pattern, Err, Songs);
    int Status = Songs.Troubled ? 1 : 0;

    // A name that has a warning is one the user has not seen work: it is left for the window.
    std::vector<size_t> Renamed;
    std::vector<TRenameRequest> Requests;
    for (size_t Index = 0; Index < Songs.Results.size(); ++Index) {
        const TRowId Row = TNamedSongs::RowOf(Index);
        if (!Songs.Book.Has(Row) || Songs.Book.Warnings(Row) != nwNone)
            continue;
        Renamed.push_back(Index);
        Requests.push_back({Songs.Results[Index].Path, Songs.Results[Index].NewName});
    }
    const std::vector<TRenameOutcome> Outcomes = RenameAll(Requests);

    size_t Next = 0;
    for (size_t Index = 0; Index < Songs.Results.size(); ++Index) {
        const TRowId Row = TNamedSongs::RowOf(Index);
        if (!Songs.Book.Has(Row))
            continue;
        const TDropResult &Read = Songs.Results[Index];
        if (Next == Renamed.size() || Renamed[Next] != Index) {
            Status = 1;
            WriteLine(Out, Read.Path, TRenameTexts::tr(": left as it is: %1").arg(Songs.WarningsLine(Index)));
            continue;
        }
        const TRenameOutcome &Outcome = Outcomes[Next++];
        if (!Outcome.Renamed) {
            Status = 1;
            WriteLine(Out, Read.Path, TRenameTexts::tr(": not renamed: %1").arg(RenameProblemText(Outcome)));
        } else if (FileNameOf(Read.Path) == Read.NewName) {
            WriteLine(Out, Read.Path, TRenameTexts::tr(": already has its name"));
        } else {
            WriteBytes(Out, Read.Path);
            WriteBytes(Out, " \u2192 ");
            WriteBytes(Out, Read.NewName);
            std::fputc('\n', Out);
        }
    }
    std::fflush(Out);
    return Status;
}
