// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drops in tests: a drop is read from the event loop after FormDropFiles returns, so a test
// that looks at the rows waits for it first.
#pragma once

#include "mainunit.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <string>
#include <vector>

// Runs the event loop until every drop given so far is read; false if that took too long. The
// loop sleeps between events, as the program's does: a loop that polled would take a core from
// the drop's workers.
inline bool WaitForDrops(TTendrixForm &Form, int TimeoutMs = 120000)
{
    const QDeadlineTimer Deadline(TimeoutMs);
    while (Form.DropInProgress() && !Deadline.hasExpired()) {
        QEventLoop Loop;
        QObject::connect(&Form, &TTendrixForm::DropsDone, &Loop, &QEventLoop::quit);
        QTimer::singleShot(std::max<qint64>(1, Deadline.remainingTime()), &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    if (Form.DropInProgress())
        qWarning("a drop was still being read after %d ms", TimeoutMs);
    return !Form.DropInProgress();
}

inline bool DropAndWait(TTendrixForm &Form, const QStringList &Paths)
{
    Form.FormDropFiles(&Form, Paths);
    return WaitForDrops(Form);
}

inline bool DropAndWait(TTendrixForm &Form, std::vector<std::string> Paths)
{
    Form.FormDropFiles(&Form, std::move(Paths));
    return WaitForDrops(Form);
}
