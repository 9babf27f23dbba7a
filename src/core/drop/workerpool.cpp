// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "workerpool.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

TWorkerPool::TWorkerPool(unsigned Threads)
{
    Threads_.reserve(Threads);
    try {
        for (unsigned i = 0; i < std::max(1u, Threads); ++i)
            Threads_.emplace_back(&TWorkerPool::Serve, this, i);
    } catch (...) {
        if (Threads_.empty())
            throw; // none to work with
        // Fewer threads than asked for still do the work.
    }
}

TWorkerPool::~TWorkerPool()
{
    Wait();
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        Ending_ = true;
    }
    Changed_.notify_all();
    for (std::thread &Thread : Threads_)
        Thread.join();
}

void TWorkerPool::Start(std::function<void(unsigned Index)> Task, unsigned Count)
{
    {
        const std::lock_guard<std::mutex> Guard(Lock_);
        Task_ = std::move(Task);
        Count_ = std::min(Count, Size());
        Running_ = Count_;
        ++Round_;
    }
    Changed_.notify_all();
}

void TWorkerPool::Wait()
{
    std::unique_lock<std::mutex> Guard(Lock_);
    Changed_.wait(Guard, [&] { return Running_ == 0; });
    Task_ = nullptr;
}

void TWorkerPool::Serve(unsigned Index)
{
    // Below the window's thread: with every core busy reading, the window still gets the
    // processor as soon as it has something to do. A thread that may not be lowered just works.
    errno = 0;
    const int Nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(Nice + BackgroundNice, 19));
    unsigned long Seen = 0;
    std::unique_lock<std::mutex> Guard(Lock_);
    for (;;) {
        Changed_.wait(Guard, [&] { return Ending_ || Round_ != Seen; });
        if (Ending_)
            return;
        Seen = Round_;
        if (Index >= Count_)
            continue;
        const std::function<void(unsigned)> &Task = Task_;
        Guard.unlock();
        Task(Index); // the task catches what it throws: a thread must not end the program
        Guard.lock();
        if (--Running_ == 0)
            Changed_.notify_all();
    }
}
