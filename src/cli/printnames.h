// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --print: the window's names without the window, for a terminal, a NAS or a handheld
// over SSH.
#pragma once

#include "namepattern.h"

#include <cstdio>
#include <string>
#include <vector>

struct TPrintOptions {
    TNamePattern Pattern;
    bool Json = false; // a JSON object per line instead of tab-separated text
    bool Hash = false; // with Json: each map's hash
};

// Finds the song archives among Paths as a drop does and writes a line for each to Out: the path
// as given (its bytes), a tab, the proposed name, a tab, and its warnings in words; or, with
// Json, one JSON object per line. Anything passed over, and a drop that had to stop, is told on
// Err. Changes nothing. Returns the exit status: 0 when nothing is wrong, 1 when something is.
int PrintNames(std::vector<std::string> Paths, const TPrintOptions &Options, std::FILE *Out, std::FILE *Err);
