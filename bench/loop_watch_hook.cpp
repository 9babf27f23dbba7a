// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a Qt program by bench/xdnd_drop.py: reports on stdout when the first drop
// arrives, when the list "lsFiles" first holds TENDRIXER_WATCH_ROWS rows, and the longest
// stretch in between in which the GUI thread did not get back to an event loop, so a real drop
// can be timed from outside without changing the program.
//
//   qt_version <x.y.z>    Qt the program runs with, once the list is found
//   list_ns <ns>          the list was found, so the hook is in
//   drop_ns <ns>          first QEvent::Drop seen (CLOCK_MONOTONIC, the clock Python's
//                         time.monotonic_ns() reads)
//   a11y_active <0|1>     whether the accessibility bridge was on at the drop
//   rows <count>          list growth, a few times a second at most
//   last_row_ns <ns>      the row count first reached TENDRIXER_WATCH_ROWS
//   max_stretch_ms <x>    largest gap between ticks, minus the tick, from the drop to the
//                         first tick after the last row
//   idle_ns <ns>          that first tick after the last row
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QAbstractItemView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int TickMs = 5;

long long NowNs()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}

void Say(const char *Format, long long Value)
{
    std::printf(Format, Value);
    std::fflush(stdout); // the harness reads lines as they come
}

class TLoopWatcher : public QObject {
public:
    TLoopWatcher()
    {
        const char *Wanted = std::getenv("TENDRIXER_WATCH_ROWS");
        WantedRows = Wanted ? std::atoi(Wanted) : 0;
    }

    // Timers need the event dispatcher, which a QApplication makes only after its start-up
    // functions have run.
    void Start()
    {
        // The list exists only once the program has built its window, after this runs.
        auto *Finder = new QTimer(this);
        Finder->setInterval(20);
        QObject::connect(Finder, &QTimer::timeout, this, [this, Finder] {
            if (FindList())
                Finder->stop();
        });
        Finder->start();
        // Precise: a coarse timer may fire up to 5 % late by design, which would read as lag.
        Tick.setTimerType(Qt::PreciseTimer);
        Tick.setInterval(TickMs);
        QObject::connect(&Tick, &QTimer::timeout, this, [this] { OnTick(); });
        Tick.start();
        LastTickNs = NowNs();
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (DropNs == 0 && Event->type() == QEvent::Drop) {
            DropNs = NowNs();
            Say("drop_ns %lld\n", DropNs);
            Say("a11y_active %lld\n", QAccessible::isActive() ? 1 : 0);
        }
        return false;
    }

private:
    bool FindList()
    {
        // Any item view will do, so a list that moves to a model of its own is still watched.
        for (QWidget *Widget : QApplication::allWidgets()) {
            auto *View = qobject_cast<QAbstractItemView *>(Widget);
            if (!View || !View->model() || View->objectName() != QLatin1String("lsFiles"))
                continue;
            List = View;
            std::printf("qt_version %s\n", qVersion());
            Say("list_ns %lld\n", NowNs());
            QObject::connect(View->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &Parent) {
                if (!Parent.isValid())
                    OnRows();
            });
            QObject::connect(View->model(), &QAbstractItemModel::modelReset, this, [this] { OnRows(); });
            return true;
        }
        return false;
    }

    void OnRows()
    {
        const int Count = List->model()->rowCount();
        const long long Now = NowNs();
        if (Now - LastRowsSaidNs > 250000000LL || (LastRowNs == 0 && Count >= WantedRows)) {
            Say("rows %lld\n", Count);
            LastRowsSaidNs = Now;
        }
        if (LastRowNs == 0 && WantedRows > 0 && Count >= WantedRows) {
            LastRowNs = Now;
            Say("last_row_ns %lld\n", LastRowNs);
        }
    }

    void OnTick()
    {
        const long long Now = NowNs();
        // Only stretches that end after the drop count; one that began before it was idle.
        if (DropNs != 0 && !Reported && Now > DropNs) {
            const long long Stretch = Now - LastTickNs - TickMs * 1000000LL;
            if (Stretch > MaxStretchNs)
                MaxStretchNs = Stretch;
            if (LastRowNs != 0) {
                // The drop may keep the thread busy after the last row; this tick ends that.
                Reported = true;
                std::printf("max_stretch_ms %.3f\n", static_cast<double>(MaxStretchNs) / 1e6);
                Say("idle_ns %lld\n", Now);
                Tick.stop();
            }
        }
        LastTickNs = Now;
    }

    QAbstractItemView *List = nullptr;
    QTimer Tick;
    int WantedRows = 0;
    long long DropNs = 0;
    long long LastRowNs = 0;
    long long LastRowsSaidNs = 0;
    long long LastTickNs = 0;
    long long MaxStretchNs = 0;
    bool Reported = false;
};

void InstallWatcher()
{
    auto *Watcher = new TLoopWatcher;
    Watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Watcher);
    QMetaObject::invokeMethod(
        Watcher, [Watcher] { Watcher->Start(); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
