// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Song covers read and decoded on the drop's worker threads while no drop is being read, for the
// rows the window is showing, and kept for a bounded number of rows. The window's thread only
// asks, and draws what has arrived.
#pragma once

#include "workerpool.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// A row's cover to read: the row by its serial, its archive or song folder, and the side of the
// square to fit it in, in device pixels.
struct TCoverJob {
    uint64_t Serial = 0;
    std::string Path;
    int Side = 0;
};

// A row's cover at tooltip size, ready for rich text.
struct TLargeCover {
    uint64_t Serial = 0;
    QString DataUrl; // a PNG as a data: address
    QSize Size;      // in device pixels
};

class TCoverLoader : public QObject {
    Q_OBJECT

public:
    // The pool to work on, made if need be; the rows whose covers are not known yet (Known), those
    // on screen first, then a margin.
    using TPoolSource = std::function<TWorkerPool *()>;
    using TWanted = std::function<std::vector<TCoverJob>()>;
    using TCoverReader = std::function<std::optional<std::string>(const std::string &Path)>;

    TCoverLoader(TPoolSource Pool, TWanted Wanted, QObject *Parent = nullptr);
    ~TCoverLoader() override;

    // Where the bytes come from; called on the worker threads. Not changed while reading.
    TCoverReader Reader;
    // Rows whose small covers are kept, the longest unseen going first.
    size_t Capacity = 512;
    // Large covers kept for tooltips.
    static constexpr size_t LargeCapacity = 4;

    // Whether the row's cover has been read, and its small picture: a null icon when it has none.
    bool Known(uint64_t Serial) const { return Index_.count(Serial) != 0; }
    const QIcon *Small(uint64_t Serial) const;
    // The row was drawn: its cover is the last to go.
    void Touch(uint64_t Serial);
    // The large cover if read, else nullptr; WantLarge reads it ahead of everything else.
    const TLargeCover *Large(uint64_t Serial) const;
    void WantLarge(TCoverJob Job);

    // Asks for the rows to read from the event loop, soon; many calls before then make one look.
    void Refresh();
    // Drops use the threads: Pause returns once the covers being read have been read, and none is
    // started until Resume.
    void Pause();
    void Resume();
    bool Paused() const { return Paused_; }
    // Nothing is being read or waits to be (tests and the bench).
    bool Idle() const;

signals:
    void SmallCoversArrived();
    void LargeCoverArrived(quint64 Serial);

private:
    struct TDone {
        uint64_t Serial = 0;
        bool Large = false;
        QImage Image;
        QString DataUrl;
    };
    void Look();
    void StartReading();
    void Work(); // on a worker thread
    void TakeDone();
    void Keep(uint64_t Serial, QIcon Icon);

    TPoolSource Pool_;
    TWanted Wanted_;
    bool Paused_ = false;
    bool LookQueued_ = false;
    bool TaskStarted_ = false; // the pool may still be returning from our task

    // Shared with the workers.
    mutable std::mutex Lock_;
    std::deque<TCoverJob> Jobs_;      // small covers, in the order wanted
    std::deque<TCoverJob> LargeJobs_; // before any small one
    std::vector<uint64_t> Reading_;   // rows a worker has taken
    std::vector<TDone> Done_;
    unsigned Active_ = 0; // workers in our task
    bool Stopping_ = false;
    bool WakeQueued_ = false;

    // The window's thread only.
    struct TEntry {
        uint64_t Serial;
        QIcon Icon;
    };
    std::list<TEntry> Order_; // the most recently drawn first
    std::unordered_map<uint64_t, std::list<TEntry>::iterator> Index_;
    std::deque<TLargeCover> Large_;
};
