// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "printnames.h"

#include "jsonstring.h"
#include "maphash.h"
#include "readnames.h"
#include "terminal.h"


#include <algorithm>

namespace {

// What the warnings are called in JSON: fixed, so that scripts can rely on them.
constexpr std::pair<TNameWarning, std::string_view> WarningCodes[] = {
    {nwNoValues, "no-song-values"},          {nwSameMap, "duplicate-map"},
    {nwOtherMap, "different-map-same-name"}, {nwSameAsOtherRow, "same-name-in-folder"},
    {nwTakenOnDisk, "name-taken"},           {nwTooLong, "name-too-long"},
};

void AddMember(std::string &Line, std::string_view Name, std::string_view Bytes)
{
    if (Line.back() != '{')
        Line += ',';
    AppendJsonString(Line, Name);
    Line += ':';
    AppendJsonString(Line, Bytes);
}

std::string JsonLine(const TSongRows &Rows, TSongRowId Id, const TPrintOptions &Options)
{
    const std::string Path = Rows.Path(Id);
    const bool SongFolder = Rows.IsSongFolder(Id);
    std::string Line = "{";
    AddMember(Line, "path", Path);
    AddMember(Line, "kind", SongFolder ? "folder" : "archive");
    AddMember(Line, "name", Rows.ProposedName(Id));
    for (const TSongFieldInfo &Field : SongFields)
        AddMember(Line, Field.JsonKey, Rows.Value(Id, Field.Field));
    AddMember(Line, "key", MapKeyOf(Rows.FileName(Id), SongFolder));
    Line += ",\"warnings\":[";
    const std::vector<TWarningSentence> Sentences = WarningSentences(Rows, Id);
    bool First = true;
    for (const auto &[Warning, Code] : WarningCodes) {
        const auto Sentence =
            std::find_if(Sentences.begin(), Sentences.end(),
                         [Warning = Warning](const TWarningSentence &S) { return S.Warning == Warning; });
        if (Sentence == Sentences.end())
            continue;
        Line += First ? "{" : ",{";
        First = false;
        AddMember(Line, "code", Code);
        Line += ',';
        AppendJsonString(Line, "text");
        Line += ':';
        AppendJsonString(Line, Sentence->Text.toStdString());
        Line += '}';
    }
    Line += "],\"problems\":[";
    for (const TSongProblemNote &Problem : Rows.Problems(Id)) {
        Line += Line.back() == '[' ? "{" : ",{";
        AddMember(Line, "code", SongProblemCode(Problem.Code));
        Line += ',';
        AppendJsonString(Line, "text");
        Line += ':';
        AppendJsonString(Line, SongProblemText(Problem).toStdString());
        Line += '}';
    }
    Line += ']';
    if (Options.Hash) {
        Line += ",\"hash\":";
        const std::optional<TMapHash> Hash = ComputeMapHash(Path);
        Line += Hash ? "\"" + MapHashText(*Hash) + "\"" : "null";
    }
    return Line + "}\n";
}

} // namespace

int PrintNames(std::vector<std::string> Paths, const TPrintOptions &Options, std::FILE *Out, std::FILE *Err)
{
    TSongRows Rows;
    int Status = ReadSongRows(std::move(Paths), Options.Pattern, Err, Rows) ? 1 : 0;
    for (size_t Position = 0; Position < Rows.RowCount(); ++Position) {
        const TSongRowId Id = Rows.IdAt(Position);
        if (Rows.Warnings(Id).Bits != nwNone)
            Status = 1;
        if (Options.Json) {
            WriteBytes(Out, JsonLine(Rows, Id, Options));
            continue;
        }
        WriteBytes(Out, Rows.Path(Id));
        std::fputc('\t', Out);
        WriteBytes(Out, Rows.ProposedName(Id));
        std::fputc('\t', Out);
        WriteText(Out, WarningsLine(Rows, Id));
        std::fputc('\n', Out);
    }
    std::fflush(Out);
    return Status;
}
