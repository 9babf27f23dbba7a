// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "readnames.h"

#include "songarchive.h"
#include "terminal.h"
#include "texts.h"

#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace {

// Every result of a drop, in drop order, taken as the pipeline wakes its consumer.
std::vector<TDropResult> ReadAll(TDropPipeline &Pipeline, std::mutex &Lock, std::condition_variable &Signal,
                                 bool &Woken)
{
    std::vector<TDropResult> All;
    for (;;) {
        while (Pipeline.Take(All, 256) == 256) {
        }
        if (Pipeline.Finished())
            return All;
        std::unique_lock<std::mutex> Guard(Lock);
        Signal.wait(Guard, [&] { return Woken; });
        Woken = false;
    }
}

} // namespace

void WriteBytes(std::FILE *To, std::string_view Bytes)
{
    std::fwrite(Bytes.data(), 1, Bytes.size(), To);
}

std::vector<TWarningSentence> TNamedSongs::WarningSentences(size_t Index) const
{
    const unsigned Warnings = Book.Warnings(RowOf(Index));
    QString SameMapAs, OtherMapAs;
    if (const std::optional<TRowId> Twin = Book.SameMapAs(RowOf(Index)))
        SameMapAs = DisplayName(Results[*Twin - 1].Path);
    if (Warnings & nwOtherMap)
        if (const std::optional<TRowId> Namesake = Book.OtherMapAs(RowOf(Index)))
            OtherMapAs = DisplayName(Results[*Namesake - 1].Path);
    return NameWarningSentences(Warnings, SameMapAs, OtherMapAs, Results[Index].NameMax);
}

QString TNamedSongs::WarningsLine(size_t Index) const
{
    QStringList Sentences;
    for (const TWarningSentence &Sentence : WarningSentences(Index))
        Sentences << Sentence.Text;
    // A file's name may hold a line break too.
    return Sentences.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void ReadNamedSongs(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Err, TNamedSongs &Songs)
{
    std::mutex Lock;
    std::condition_variable Signal;
    bool Woken = false;
    const auto Wake = [&] {
        {
            const std::lock_guard<std::mutex> Guard(Lock);
            Woken = true;
        }
        Signal.notify_one();
    };
    TDropPipeline::TOptions Options;
    Options.ReportMissing = true;
    Options.SongFolders = true;
    Options.Pattern = Pattern;
    TDropPipeline Pipeline(std::move(Paths), ReadSongArchive, Wake, Options);
    Songs.Results = ReadAll(Pipeline, Lock, Signal, Woken);

    // Every song is in the book before any is told of: a clash needs both rows.
    for (size_t Index = 0; Index < Songs.Results.size(); ++Index) {
        const TDropResult &Read = Songs.Results[Index];
        if (Read.Failure) {
            WriteText(Err, DropStoppedText(Read.Path, *Read.Failure, TPathsCame::Given) + QLatin1Char('\n'));
            Songs.Troubled = true;
            continue;
        }
        if (Read.Info)
            Songs.Book.Add(TNamedSongs::RowOf(Index), {Read.Path, Read.Identity, Read.NameMax}, Read.NewName,
                           Read.NoValues, Read.NameTaken);
    }
    const std::vector<TPassedOver> PassedOver = Pipeline.PassedOver();
    if (!PassedOver.empty()) {
        WriteText(Err, PassedOverText(PassedOver, TPathsCame::Given) + QLatin1Char('\n'));
        Songs.Troubled = true;
    }
}
