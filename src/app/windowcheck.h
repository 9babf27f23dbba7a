// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window can open at all, asked before the toolkit is started: Qt aborts, and
// leaves a core dump, when it finds no display, where a terminal user needs one line and an exit
// status. Qt Core and libxcb only.
#pragma once

#include <QString>

// Empty when the window can open (or this cannot tell); else the one line that says what to do.
// Reads the toolkit's own -platform, -platformpluginpath and -display from argv, as Qt would.
QString WindowCannotOpenText(int argc, const char *const *argv);

// What is said when the toolkit fails to start all the same, for lack of a display.
QString NoDisplayText();

// While one lives, a fatal message of the toolkit (its platform failed) ends the program with
// NoDisplayText() and exit status 2 instead of an abort; the toolkit's other messages are held
// back until then, as they only explain the failure, and are passed on when it starts after all.
class TWindowStartGuard {
public:
    TWindowStartGuard();
    ~TWindowStartGuard();
    TWindowStartGuard(const TWindowStartGuard &) = delete;
    TWindowStartGuard &operator=(const TWindowStartGuard &) = delete;
};
