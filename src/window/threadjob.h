// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One job on a thread of its own, so that the window keeps answering meanwhile: it gets plain
// data, fills in a plain result, and hands it back through the window's event queue. It can be
// stopped at any time, and is waited for then.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// TResult has a member std::optional<std::string> Unexpected, for an exception's text (empty:
// it had none); Work stopped there.
template <typename TResult>
class TThreadJob {
public:
    using TWork = std::function<void(const std::atomic<bool> &Stop, TResult &Result)>;

    // Starts Work at once. Work fills in Result as it goes and looks at Stop as often as it can;
    // Done is called with the result once, on Context's thread through its event queue, unless
    // the job is stopped first.
    TThreadJob(TWork Work, QObject *Context, std::function<void(const TResult &)> Done)
        : Context(Context), Done(std::move(Done))
    {
        Worker = std::thread([this, Work = std::move(Work)] { Run(Work); });
    }
    // Stops and waits.
    ~TThreadJob() { Stop(); }
    TThreadJob(const TThreadJob &) = delete;
    TThreadJob &operator=(const TThreadJob &) = delete;

    // Waits for Work to see the stop and return: what it had done by then. Done is not called after.
    TResult Stop()
    {
        Stopping = true;
        if (Worker.joinable())
            Worker.join();
        return Result;
    }

private:
    void Run(const TWork &Work)
    {
        // Nothing may escape the thread: what goes wrong is handed back to be told.
        try {
            Work(Stopping, Result);
        } catch (const std::exception &Error) {
            Result.Unexpected = Error.what();
        } catch (...) {
            Result.Unexpected = std::string();
        }
        if (Stopping)
            return;
        QMetaObject::invokeMethod(
            Context, [Done = Done, Copy = Result] { Done(Copy); }, Qt::QueuedConnection);
    }

    QObject *Context; // outlives the job, which it stops before it goes
    std::function<void(const TResult &)> Done;
    std::atomic<bool> Stopping{false};
    TResult Result; // the thread's own until it is joined
    std::thread Worker;
};
