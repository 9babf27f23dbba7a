// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --check: which songs the game would not take as they are, without the window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads the songs among Paths as --print does and writes a line to Out for each song with a
// problem: its path as given (its bytes), a tab, and its problems in words joined by "; ". A
// healthy song gets no line. What was passed over, and a drop that had to stop, is told on Err.
// Changes nothing. Returns the exit status: 0 when no song has a problem and all was read, 1
// otherwise.
int CheckSongs(std::vector<std::string> Paths, std::FILE *Out, std::FILE *Err);
