// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Threads kept for the program's life and lent to one task at a time. No Qt.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Reusing threads keeps each one's memory arena: threads made anew for every drop took fresh
// arenas from the allocator, whose kept memory added up drop after drop.
class TWorkerPool {
public:
    explicit TWorkerPool(unsigned Threads);
    // Waits for a running task, then ends and joins the threads.
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool &) = delete;
    TWorkerPool &operator=(const TWorkerPool &) = delete;

    unsigned Size() const { return static_cast<unsigned>(Threads_.size()); }

    // How much nicer than the thread that made the pool its threads run.
    static constexpr int BackgroundNice = 10;

    // Runs Task(Index) once on each of Count threads (at most Size()), Index 0 to Count - 1, and
    // returns at once. A task started before must have ended (Wait).
    void Start(std::function<void(unsigned Index)> Task, unsigned Count);
    // Until every thread of the last task has returned from it.
    void Wait();

private:
    void Serve(unsigned Index);

    std::mutex Lock_;
    std::condition_variable Changed_;
    std::function<void(unsigned)> Task_;
    unsigned Count_ = 0;   // threads the current task runs on
    unsigned Running_ = 0; // of those, not yet returned
    unsigned long Round_ = 0;
    bool Ending_ = false;
    std::vector<std::thread> Threads_;
};
