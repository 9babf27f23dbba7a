// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverloader.h"

#include "coverimage.h"
#include "songcover.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <exception>

// Turns wanted rows into kept covers in a loop between the window's thread and the pool's workers.
// Refresh queues a Look, which replaces the waiting small jobs and has StartReading start a pool
// task, whose workers run Work until no job is left. Results pass through Done_ to TakeDone,
// queued back to this object's thread, which stores them and emits the signals. Lock_ guards the
// queues, Done_ and the worker state; the kept covers are never touched by a worker and need no
// lock.
TCoverLoader::TCoverLoader(TPoolSource Pool, TWanted Wanted, QObject *Parent)
    : QObject(Parent), Reader(ReadCoverBytes), Pool_(std::move(Pool)), Wanted_(std::move(Wanted))
{
}

TCoverLoader::~TCoverLoader()
{
    Pause();
}

const QIcon *TCoverLoader::Small(uint64_t Serial) const
{
    const auto Found = Index_.find(Serial);
    return Found == Index_.end() ? nullptr : &Found->second->Icon;
}

void TCoverLoader::Touch(uint64_t Serial)
{
    const auto Found = Index_.find(Serial);
    // Splicing moves the node itself, so the iterator held in Index_ stays valid.
    if (Found != Index_.end())
        Order_.splice(Order_.begin(), Order_, Found->second);
}

const TLargeCover *TCoverLoader::Large(uint64_t Serial) const
{
    for (const TLargeCover &Cover : Large_)
        if (Cover.Serial == Serial)
            return &Cover;
    return nullptr;
}

void TCoverLoader::WantLarge(TCoverJob Job)
{
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        // Only the last hovered row matters.
        LargeJobs_.clear();
        LargeJobs_.push_back(std::move(Job));
    }
    StartReading();
}

void TCoverLoader::Refresh()
{
    if (LookQueued_)
        return;
    LookQueued_ = true;
    QMetaObject::invokeMethod(this, &TCoverLoader::Look, Qt::QueuedConnection);
}

void TCoverLoader::Look()
{
    // Cleared before Wanted_ runs, so a Refresh made from here on queues another look.
    LookQueued_ = false;
    if (Paused_)
        return; // Resume looks again
    std::vector<TCoverJob> Wanted = Wanted_();
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        // Rows scrolled away are not read: what is wanted now replaces what was.
        Jobs_.clear();
        for (TCoverJob &Job : Wanted)
            if (std::find(Reading_.begin(), Reading_.end(), Job.Serial) == Reading_.end())
                Jobs_.push_back(std::move(Job));
    }
    StartReading();
}

void TCoverLoader::StartReading()
{
    if (Paused_)
        return;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        if (Active_ != 0 || (Jobs_.empty() && LargeJobs_.empty()))
            return; // the workers at it take the new jobs too
    }
    TWorkerPool *Pool = Pool_();
    if (!Pool)
        return;
    // Active_ at zero says the workers are done with the queues, not that the pool's threads have
    // returned.
    if (TaskStarted_)
        Pool->Wait(); // our last task's threads are on their way out
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        // Set before the start because each worker takes itself off on leaving: a quick one would
        // otherwise count down from zero, and the unsigned count would wrap.
        Active_ = Pool->Size();
    }
    Pool->Start([this](unsigned) { Work(); }, Pool->Size());
    TaskStarted_ = true;
}

void TCoverLoader::Pause()
{
    Paused_ = true;
    if (!TaskStarted_)
        return;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        // Workers finish the cover in hand and leave. Large jobs still queued wait for the next
        // task; small ones are replaced by the Look that Resume asks for.
        Stopping_ = true;
    }
    if (TWorkerPool *Pool = Pool_())
        Pool->Wait();
    TaskStarted_ = false;
    const std::lock_guard<std::mutex> Guard(Lock_);
    // Left set, it would make the next task's workers leave at once.
    Stopping_ = false;
}

void TCoverLoader::Resume()
{
    if (!Paused_)
        return;
    Paused_ = false;
    Refresh();
}

bool TCoverLoader::Idle() const
{
    const std::lock_guard<std::mutex> Guard(Lock_);
    return Active_ == 0 && Jobs_.empty() && LargeJobs_.empty() && Done_.empty() && !LookQueued_;
}

void TCoverLoader::Work()
{
    for (;;) {
        TCoverJob Job;
        bool Large = false;
        {
            const std::lock_guard<std::mutex> Guard(Lock_);
            // The check and the decrement share one lock, so StartReading sees either a worker
            // that will still take its job, or zero and starts a task.
            if (Stopping_ || (Jobs_.empty() && LargeJobs_.empty())) {
                --Active_;
                return;
            }
            std::deque<TCoverJob> &From = LargeJobs_.empty() ? Jobs_ : LargeJobs_;
            Large = &From == &LargeJobs_;
            Job = std::move(From.front());
            From.pop_front();
            Reading_.push_back(Job.Serial);
        }
        TDone Result{Job.Serial, Large, {}, {}};
        // A cover that cannot be read, however it fails, leaves its row without a picture: that
        // is no fault of the song, and nothing to tell the user.
        try {
            // Without bytes the image stays null but the result is still handed over, so a small
            // cover counts as known and is not asked for again while kept.
            if (const std::optional<std::string> Bytes = Reader(Job.Path)) {
                Result.Image = DecodeCover(*Bytes, Job.Side);
                if (Large && !Result.Image.isNull()) {
                    QByteArray Png;
                    QBuffer Buffer(&Png);
                    if (Buffer.open(QIODevice::WriteOnly) && Result.Image.save(&Buffer, "PNG"))
                        Result.DataUrl = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(Png.toBase64());
                }
            }
        } catch (const std::exception &) {
            Result.Image = QImage();
            Result.DataUrl.clear();
        }
        bool Wake = false;
        {
            const std::lock_guard<std::mutex> Guard(Lock_);
            std::erase(Reading_, Job.Serial);
            Done_.push_back(std::move(Result));
            // Three results finished before TakeDone runs share one queued call.
            Wake = !WakeQueued_;
            WakeQueued_ = true;
        }
        if (Wake)
            QMetaObject::invokeMethod(this, &TCoverLoader::TakeDone, Qt::QueuedConnection);
    }
}

void TCoverLoader::TakeDone()
{
    std::vector<TDone> Got;
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        Got.swap(Done_);
        WakeQueued_ = false;
    }
    bool AnySmall = false;
    for (TDone &Done : Got) {
        if (Done.Large) {
            if (Done.DataUrl.isEmpty())
                continue;
            Large_.push_front({Done.Serial, std::move(Done.DataUrl), Done.Image.size()});
            if (Large_.size() > LargeCapacity)
                Large_.pop_back();
            emit LargeCoverArrived(Done.Serial);
            continue;
        }
        Keep(Done.Serial, Done.Image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(std::move(Done.Image))));
        AnySmall = true;
    }
    if (AnySmall)
        emit SmallCoversArrived();
}

void TCoverLoader::Keep(uint64_t Serial, QIcon Icon)
{
    const auto Found = Index_.find(Serial);
    // A second node for the same serial would lose its index entry when either one was dropped.
    if (Found != Index_.end()) {
        Found->second->Icon = std::move(Icon);
        Order_.splice(Order_.begin(), Order_, Found->second);
        return;
    }
    Order_.push_front({Serial, std::move(Icon)});
    Index_.emplace(Serial, Order_.begin());
    while (Order_.size() > Capacity) {
        // The serial is read from the last node, so the index entry goes first. With Capacity at
        // 512, a 513th row drops the one longest undrawn.
        Index_.erase(Order_.back().Serial);
        Order_.pop_back();
    }
}
