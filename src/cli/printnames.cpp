#include "printnames.h"

#include "droppipeline.h"
#include "namebook.h"
#include "songarchive.h"
#include "terminal.h"
#include "texts.h"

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

int PrintNames(std::vector<std::string> Paths, std::FILE *Out, std::FILE *Err)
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
    TDropPipeline Pipeline(std::move(Paths), ReadSongArchive, Wake, {0, true});
    const std::vector<TDropResult> Results = ReadAll(Pipeline, Lock, Signal, Woken);

    // Every archive is in the book before any is printed: a clash needs both rows.
    TNameBook Book;
    TRowId Row = 0;
    int Status = 0;
    for (const TDropResult &Read : Results) {
        ++Row;
        if (Read.Failure) {
            WriteText(Err, DropStoppedText(Read.Path, *Read.Failure) + QLatin1Char('\n'));
            Status = 1;
            continue;
        }
        if (!Read.Info)
            continue;
        Book.Add(Row, {Read.Path, Read.Identity, Read.NameMax}, Read.NewName, Read.NoValues, Read.NameTaken);
    }
    Row = 0;
    for (const TDropResult &Read : Results) {
        ++Row;
        if (!Book.Has(Row))
            continue;
        const unsigned Warnings = Book.Warnings(Row);
        QString SameMapAs;
        if (const std::optional<TRowId> Twin = Book.SameMapAs(Row))
            SameMapAs = DisplayName(Results[*Twin - 1].Path);
        std::fwrite(Read.Path.data(), 1, Read.Path.size(), Out);
        std::fputc('\t', Out);
        std::fwrite(Read.NewName.data(), 1, Read.NewName.size(), Out);
        std::fputc('\t', Out);
        WriteText(Out,
                  NameWarningsText(Warnings, SameMapAs, Read.NameMax).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        std::fputc('\n', Out);
        if (Warnings != nwNone)
            Status = 1;
    }
    const std::vector<TPassedOver> PassedOver = Pipeline.PassedOver();
    if (!PassedOver.empty()) {
        WriteText(Err, PassedOverText(PassedOver) + QLatin1Char('\n'));
        Status = 1;
    }
    std::fflush(Out);
    return Status;
}
