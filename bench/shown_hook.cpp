// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a Qt program: prints the monotonic clock once its first top-level window has
// been exposed and painted, then ends the process, so start-up can be timed from outside
// without changing the program.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

class TShownWatcher : public QObject {
protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (!Seen && Event->type() == QEvent::Expose) {
            const auto *Window = qobject_cast<QWindow *>(Watched);
            if (Window && Window->isTopLevel()) {
                Seen = true;
                // Queued: runs once the expose, and the paint it triggers, have been handled.
                QMetaObject::invokeMethod(
                    this, [] { Report(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void Report()
    {
        timespec Now{};
        clock_gettime(CLOCK_MONOTONIC, &Now);
        std::printf("shown_ns %lld\n", static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec);
        std::fflush(stdout);
        _exit(0); // teardown is not start-up
    }

    bool Seen = false;
};

void InstallWatcher()
{
    QCoreApplication::instance()->installEventFilter(new TShownWatcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
