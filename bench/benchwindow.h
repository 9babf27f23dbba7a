// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window the figures drive: shown, offscreen, with dialogs that answer at once.
#pragma once

#include "mainunit.h"

#include <QMessageBox>
#include <QStringList>

// Deferred layout and paint belong to the cost of the action that caused them.
void Settle();

// A shown window whose dialogs answer at once; counts what they were asked.
struct TBenchWindow {
    TBenchWindow();
    void Drop(const QStringList &Paths);
    void Clear();
    int RowCount() const;
    void Select(int Row);

    TTendrixForm Form;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    int Dialogs = 0;
};
