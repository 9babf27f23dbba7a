// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "printnames.h"

#include "jsonstring.h"
#include "maphash.h"
#include "readnames.h"
#include "paths.h"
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

std::string JsonLine(const TNamedSongs &Songs, size_t Index, const TPrintOptions &Options)
{
    const TDropResult &Read = Songs.Results[Index];
    const TSongInfo &Info = *Read.Info;
    std::string Line = "{";
    AddMember(Line, "path", Read.Path);
    AddMember(Line, "kind", Read.SongFolder ? "folder" : "archive");
    AddMember(Line, "name", Read.NewName);
    AddMember(Line, "songName", Info.SongName);
    AddMember(Line, "songAuthor", Info.SongAuthor);
    AddMember(Line, "levelAuthor", Info.LevelAuthor);
    AddMember(Line, "levels", Info.Levels);
    AddMember(Line, "key", MapKeyOf(FileNameOf(Read.Path), Read.SongFolder));
    Line += ",\"warnings\":[";
    const std::vector<TWarningSentence> Sentences = Songs.WarningSentences(Index);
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
    Line += ']';
    if (Options.Hash) {
        Line += ",\"hash\":";
        const std::optional<TMapHash> Hash = ComputeMapHash(Read.Path);
        Line += Hash ? "\"" + MapHashText(*Hash) + "\"" : "null";
    }
    return Line + "}\n";
}

} // namespace

int PrintNames(std::vector<std::string> Paths, const TPrintOptions &Options, std::FILE *Out, std::FILE *Err)
{
    TNamedSongs Songs;
    ReadNamedSongs(std::move(Paths), Options.Pattern, Err, Songs);
    int Status = Songs.Troubled ? 1 : 0;
    for (size_t Index = 0; Index < Songs.Results.size(); ++Index) {
        const TRowId Row = TNamedSongs::RowOf(Index);
        if (!Songs.Book.Has(Row))
            continue;
        const unsigned Warnings = Songs.Book.Warnings(Row);
        if (Warnings != nwNone)
            Status = 1;
        if (Options.Json) {
            WriteBytes(Out, JsonLine(Songs, Index, Options));
            continue;
        }
        const TDropResult &Read = Songs.Results[Index];
        WriteBytes(Out, Read.Path);
        std::fputc('\t', Out);
        WriteBytes(Out, Read.NewName);
        std::fputc('\t', Out);
        WriteText(Out, Songs.WarningsLine(Index));
        std::fputc('\n', Out);
    }
    std::fflush(Out);
    return Status;
}
