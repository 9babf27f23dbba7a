// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dropped files: read on worker threads, one drop after another, turned into song rows a batch
// at a time so that the window keeps answering, with progress on long drops.
#include "mainunit.h"

#include "coverloader.h"
#include "dropaddresses.h"
#include "droppipeline.h"
#include "folderscan.h"
#include "paths.h"
#include "songinfo.h"
#include "songlist.h"
#include "songlistmodel.h"
#include "texts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The window returns to its event loop after this much work on a drop's results, so that it
// repaints, scrolls, and answers Cancel and screen readers in between.
constexpr qint64 SliceMs = 8;
// Results taken from the workers at a time, between looks at the clock.
constexpr size_t TakeAtOnce = 16;
// Rows go into the list, and the progress label follows, a few times a second: each insertion
// has the view lay out and repaint, which costs more than making the rows. When the workers
// are behind, what is there goes in sooner: nothing more would join it.
constexpr int ShowEveryMs = 100;
constexpr int ShowCaughtUpMs = 30;

} // namespace

// The drop being read: its workers, once started, and what the window shows of it.
struct TTendrixForm::TDropRun {
    TWaitingDrop Given;
    std::unique_ptr<TDropPipeline> Pipeline; // none until reading starts from the event loop
    TNamePattern Pattern;                    // the pattern its workers name rows by
    std::unique_ptr<QProgressDialog> Progress;
    QTimer ProgressTimer;
    QElapsedTimer Clock;
    // When the rows read last went into the view. They go in together: inserting them one by
    // one sent the view a pair of signals per archive, which cost as much as reading its text.
    QElapsedTimer Shown;
    size_t ReadShown = 0; // files whose rows, if any, are in the list
    int RowsBefore = 0;
    // Once everything is read: the rows from before that look on the disk again, and what is
    // told when that is done.
    std::vector<TSongRowId> Recheck;
    size_t RecheckNext = 0;
    QString Stopped;
    std::vector<TPassedOver> PassedOver;
    bool Canceled = false;
    // One DrainDrop waits in the event queue at most: two in a row would keep the window from
    // its events twice as long. Set by the workers' wake as well.
    std::atomic<bool> DrainQueued{false};
    // The ids of the first and the last row put into the list; 0 while there is none. Rows
    // are made in drop order, so the drop's rows are those between them.
    TSongRowId FirstId = 0;
    TSongRowId LastId = 0;
    void NoteNewRows(const std::vector<TSongRowId> &Added)
    {
        if (Added.empty())
            return;
        if (!FirstId)
            FirstId = Added.front();
        LastId = Added.back();
    }
};

void TTendrixForm::TDropRunDeleter::operator()(TDropRun *Run) const
{
    delete Run;
}

void TTendrixForm::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!DroppedFilePaths(*Event->mimeData(), 1).empty())
        Event->acceptProposedAction();
}

void TTendrixForm::dragMoveEvent(QDragMoveEvent *Event)
{
    Event->acceptProposedAction();
}

void TTendrixForm::dropEvent(QDropEvent *Event)
{
    // The file manager waits for this answer; the archives are read afterwards.
    std::vector<std::string> Paths = DroppedFilePaths(*Event->mimeData());
    if (Paths.empty())
        return;
    Event->acceptProposedAction();
    FormDropFiles(this, std::move(Paths));
}

void TTendrixForm::FormDropFiles(QObject *Sender, const QStringList &FileNames)
{
    std::vector<std::string> Paths;
    Paths.reserve(static_cast<size_t>(FileNames.size()));
    for (const QString &FileName : FileNames)
        Paths.push_back(QFile::encodeName(FileName).toStdString());
    FormDropFiles(Sender, std::move(Paths));
}

void TTendrixForm::FormDropFiles(QObject *, std::vector<std::string> FilePaths)
{
    QueueDrop(std::move(FilePaths), false);
}

void TTendrixForm::OpenCommandLinePaths(std::vector<std::string> FilePaths)
{
    QueueDrop(std::move(FilePaths), true, true);
}

bool TTendrixForm::DropInProgress() const
{
    return Drop || !WaitingDrops.empty();
}

void TTendrixForm::QueueDrop(std::vector<std::string> Paths, bool ReportMissing, bool FocusNewRows)
{
    WaitingDrops.push_back({std::move(Paths), ReportMissing, FocusNewRows});
    if (!Drop)
        StartNextDrop();
}

void TTendrixForm::StartNextDrop()
{
    // A drop reads as fast without covers as before there were any: they wait for it to end.
    Covers->Pause();
    Drop.reset(new TDropRun);
    Drop->Given = std::move(WaitingDrops.front());
    WaitingDrops.pop_front();
    Drop->RowsBefore = static_cast<int>(Rows().RowCount());
    Drop->Clock.start();
    Drop->ProgressTimer.setSingleShot(false);
    connect(&Drop->ProgressTimer, &QTimer::timeout, this, [this] {
        if (!Drop->Progress && Drop->Clock.elapsed() >= ProgressDelayMs)
            ShowDropProgress();
        ShowNewRows();
    });
    Drop->ProgressTimer.start(ProgressDelayMs > 0 ? std::min(ProgressDelayMs, ShowEveryMs) : ShowEveryMs);
    if (ProgressDelayMs <= 0)
        ShowDropProgress();
    QMetaObject::invokeMethod(this, &TTendrixForm::BeginReading, Qt::QueuedConnection);
}

void TTendrixForm::BeginReading()
{
    if (!Drop || Drop->Pipeline)
        return;
    if (Drop->Canceled) {
        EndReadingDrop({});
        return;
    }
    TDropPipeline::TOptions Options;
    Options.Workers = DropWorkers;
    Options.ReportMissing = Drop->Given.ReportMissing;
    Options.SongFolders = true;
    Options.Pattern = NamePattern();
    Drop->Pattern = NamePattern();
    TWorkerPool *Pool = WorkerPool();
    // Called on a worker thread; the window is told through its event queue.
    const auto Wake = [this, Run = Drop.get()] {
        if (!Run->DrainQueued.exchange(true))
            QMetaObject::invokeMethod(this, &TTendrixForm::DrainDrop, Qt::QueuedConnection);
    };
    Drop->Pipeline = std::make_unique<TDropPipeline>(std::move(Drop->Given.Paths), SongReader, Wake, Options, Pool);
}

TWorkerPool *TTendrixForm::WorkerPool()
{
    // A worker count changed since makes the pool anew; the old one waits for its threads.
    const unsigned Workers = DropWorkers ? DropWorkers : DefaultDropWorkers();
    if (!DropPool || DropPool->Size() != Workers)
        DropPool = std::make_unique<TWorkerPool>(Workers);
    return DropPool.get();
}

void TTendrixForm::DrainDrop()
{
    if (!Drop || !Drop->Pipeline)
        return;
    Drop->DrainQueued = false;
    QElapsedTimer Slice;
    Slice.start();
    std::vector<TDropResult> Results;
    QString Stopped;
    bool More = false;
    bool CaughtUp = false;
    try {
        for (;;) {
            Results.clear();
            const size_t Got = Drop->Pipeline->Take(Results, TakeAtOnce);
            // The rest of this drop would fail the same way; rows already read stay.
            const auto Failed = std::find_if(Results.begin(), Results.end(),
                                             [](const TDropResult &Read) { return Read.Failure.has_value(); });
            if (Failed != Results.end()) {
                Stopped = DropStoppedText(Failed->Path, *Failed->Failure);
                Results.erase(Failed, Results.end());
            }
            // A row whose name clashes with another's has its map read as it joins.
            Drop->NoteNewRows(GetFileSongTitle(Results, Drop->Pattern));
            if (!Stopped.isEmpty())
                break;
            if (Got < TakeAtOnce) {
                CaughtUp = true; // the workers tell when more is ready
                break;
            }
            if (Slice.elapsed() >= SliceMs) {
                More = true;
                break;
            }
        }
    } catch (const std::exception &Error) {
        // Out of memory and the like: the drop ends with what was read, and says why.
        Stopped = QString::fromLocal8Bit(Error.what());
    }
    if (!Stopped.isEmpty() || Drop->Pipeline->Finished()) {
        EndReadingDrop(Stopped);
        return;
    }
    if (!Drop->Shown.isValid() || Drop->Shown.elapsed() >= (CaughtUp ? ShowCaughtUpMs : ShowEveryMs))
        ShowNewRows(); // the first rows at once, then a few times a second
    if (More && !Drop->DrainQueued.exchange(true))
        QMetaObject::invokeMethod(this, &TTendrixForm::DrainDrop, Qt::QueuedConnection);
}

void TTendrixForm::ShowNewRows()
{
    if (!Drop)
        return;
    Songs->RevealNewRows();
    Drop->Shown.start();
    // What the count says is read is in the list when it repaints.
    if (Drop->Pipeline)
        Drop->ReadShown = Drop->Pipeline->Taken();
    UpdateDropProgress();
}

std::unique_ptr<QProgressDialog> TTendrixForm::NewProgressDialog(int Maximum)
{
    // Not modal: while a long drop or a playlist's songs are read, the rows can be scrolled and
    // looked at.
    auto Progress = std::make_unique<QProgressDialog>(QString(), tr("Cancel"), 0, Maximum, this);
    Progress->setWindowTitle(MessageCaption());
    Progress->setWindowModality(Qt::NonModal);
    Progress->setMinimumDuration(0);
    Progress->setAutoClose(false);
    Progress->setAutoReset(false);
    return Progress;
}

void TTendrixForm::ShowDropProgress()
{
    if (!Drop || Drop->Progress)
        return;
    std::unique_ptr<QProgressDialog> Progress = NewProgressDialog(0);
    connect(Progress.get(), &QProgressDialog::canceled, this, &TTendrixForm::CancelDrop);
    Drop->Progress = std::move(Progress);
    UpdateDropProgress();
    Drop->Progress->show();
}

void TTendrixForm::UpdateDropProgress()
{
    if (!Drop || !Drop->Progress || Drop->Canceled)
        return;
    QProgressDialog &Progress = *Drop->Progress;
    const TDropPipeline *Pipeline = Drop->Pipeline.get();
    if (!Pipeline || Pipeline->Scanning()) {
        // Folders are looked through before anything is read, so the count shown while
        // reading is the whole drop's.
        Progress.setRange(0, 0);
        Progress.setLabelText(tr("Looking for song archives: %1 found").arg(Pipeline ? Pipeline->Found() : 0));
        return;
    }
    const int Count = static_cast<int>(Pipeline->Found());
    const int Done = static_cast<int>(Drop->ReadShown);
    Progress.setRange(0, Count);
    Progress.setValue(Done);
    // The label names the archive read next; after the last there is none to name.
    if (Done < Count)
        Progress.setLabelText(tr("Reading %1 of %2 archives").arg(Done + 1).arg(Count));
}

void TTendrixForm::CancelDrop()
{
    if (!Drop || Drop->Canceled)
        return;
    Drop->Canceled = true;
    if (!Drop->Pipeline)
        return; // BeginReading finds it cancelled and reads nothing
    Drop->Pipeline->Cancel();
    DrainDrop(); // the rows read so far are shown, and the drop ends
}

void TTendrixForm::EndReadingDrop(const QString &Stopped)
{
    Drop->ProgressTimer.stop();
    Drop->Progress.reset();
    if (Drop->Pipeline) {
        Drop->PassedOver = Drop->Pipeline->PassedOver();
        Drop->Pipeline.reset(); // the workers have ended, or end the archive they are reading
    }
    Drop->Stopped = Stopped;
    Songs->RevealNewRows();
    // Files come and go between drops: the rows from before look on the disk again, a few
    // thousand at a time with the event loop in between, however long the list. Rows the user
    // removes meanwhile have left the name book, which passes them over.
    Drop->Recheck.clear();
    const size_t Before = std::min(static_cast<size_t>(Drop->RowsBefore), Rows().RowCount());
    Drop->Recheck.reserve(Before);
    for (size_t Position = 0; Position < Before; ++Position)
        Drop->Recheck.push_back(Rows().IdAt(Position));
    RecheckSlice();
}

void TTendrixForm::RecheckSlice()
{
    if (!Drop)
        return;
    QElapsedTimer Slice;
    Slice.start();
    const std::vector<TSongRowId> &Recheck = Drop->Recheck;
    while (Drop->RecheckNext < Recheck.size() && Slice.elapsed() < SliceMs) {
        const size_t Stop = std::min(Recheck.size(), Drop->RecheckNext + 32);
        Songs->RecheckDiskOf({Recheck.begin() + static_cast<std::ptrdiff_t>(Drop->RecheckNext),
                              Recheck.begin() + static_cast<std::ptrdiff_t>(Stop)});
        Drop->RecheckNext = Stop;
    }
    if (Drop->RecheckNext < Recheck.size()) {
        QMetaObject::invokeMethod(this, &TTendrixForm::RecheckSlice, Qt::QueuedConnection);
        return;
    }
    ReportDropAndGoOn();
}

void TTendrixForm::ReportDropAndGoOn()
{
    std::unique_ptr<TDropRun, TDropRunDeleter> Done = std::move(Drop);
    const QString &Stopped = Done->Stopped;
    const std::vector<TPassedOver> &PassedOver = Done->PassedOver;
    // Songs added from the keyboard put it on the topmost of their rows still in the list; a
    // mouse drop leaves the focus where it is.
    if (Done->Given.FocusNewRows && Done->FirstId) {
        for (size_t Position = 0; Position < Rows().RowCount(); ++Position) {
            const TSongRowId Row = Rows().IdAt(Position);
            if (Row >= Done->FirstId && Row <= Done->LastId) {
                FocusList(Songs->IndexOf(Row));
                break;
            }
        }
    }
    if (Stopped.isEmpty())
        SetButtons();
    else
        MessageDlg(QMessageBox::Critical, Stopped, QMessageBox::Ok);
    // Everything passed over is told once, after the drop, however it ends.
    if (!PassedOver.empty())
        MessageDlg(QMessageBox::Warning, PassedOverText(PassedOver), QMessageBox::Ok);
    Done.reset();
    if (Drop)
        return; // a message's own event loop started the next drop already
    if (!WaitingDrops.empty()) {
        StartNextDrop();
        return;
    }
    GiveBackReadingMemory();
    Covers->Resume();
    emit DropsDone();
}

void TTendrixForm::GiveBackReadingMemory()
{
#ifdef __GLIBC__
    // The workers made each result in a heap of their own, which the rows have emptied by now;
    // glibc keeps such pages as the program's until asked. On two cores, where the results wait
    // longest for the window, that is a few dozen bytes a row.
    malloc_trim(0);
#endif
}

void TTendrixForm::StopDrops()
{
    WaitingDrops.clear();
    const bool Running = Drop != nullptr;
    Covers->Pause(); // its workers are the drop's
    // The workers end the archives they are reading, each removing its own scratch folder, and
    // are joined; results not yet shown are thrown away with the window.
    Drop.reset();
    DropPool.reset();
    Covers->Resume(); // on a pool made anew, should the window be shown again
    if (Running)
        emit DropsDone();
}
