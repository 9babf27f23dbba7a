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

void WriteLine(std::FILE *To, std::string_view Path, const QString &Rest)
{
    WriteBytes(To, Path);
    WriteText(To, Rest + QLatin1Char('\n'));
}

std::vector<TWarningSentence> WarningSentences(const TSongRows &Rows, TSongRowId Id)
{
    const TSongWarnings Warnings = Rows.Warnings(Id);
    QString SameMapAs, OtherMapAs;
    if (Warnings.SameMapAs)
        SameMapAs = DisplayName(Rows.Path(*Warnings.SameMapAs));
    if (Warnings.OtherMapAs)
        OtherMapAs = DisplayName(Rows.Path(*Warnings.OtherMapAs));
    return NameWarningSentences(Warnings.Bits, SameMapAs, OtherMapAs, Rows.NameMax(Id));
}

QString WarningsLine(const TSongRows &Rows, TSongRowId Id)
{
    QStringList Sentences;
    for (const TWarningSentence &Sentence : WarningSentences(Rows, Id))
        Sentences << Sentence.Text;
    // A file's name may hold a line break too.
    return Sentences.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool ReadSongRows(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Err, TSongRows &Rows)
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
    std::vector<TDropResult> Results = ReadAll(Pipeline, Lock, Signal, Woken);

    // The rows take the names the drop gave them, made by the same pattern.
    Rows.SetPattern(Pattern);
    bool Troubled = false;
    for (TDropResult &Read : Results) {
        if (Read.Failure) {
            WriteText(Err, DropStoppedText(Read.Path, *Read.Failure, TPathsCame::Given) + QLatin1Char('\n'));
            Troubled = true;
            continue;
        }
        Rows.Add(std::move(Read));
    }
    const std::vector<TPassedOver> PassedOver = Pipeline.PassedOver();
    if (!PassedOver.empty()) {
        WriteText(Err, PassedOverText(PassedOver, TPathsCame::Given) + QLatin1Char('\n'));
        Troubled = true;
    }
    return Troubled;
}
