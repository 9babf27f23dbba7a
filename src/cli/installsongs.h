// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --install: the songs among the paths unpacked into the game's song folder.
#pragma once

#include "namepattern.h"

#include <cstdio>
#include <string>
#include <vector>

// Finds the songs among Paths as a drop does and installs each into Folder (which exists) as a
// song folder named by Pattern, never over anything. Writes a line for each to Out: the path as
// given, " → " and the folder it now is, or the path and why it is not installed. Anything passed
// over is told on Err. Returns 0 when every song is in Folder afterwards, 1 when some are not.
int InstallSongs(const std::string &Folder, std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out,
                 std::FILE *Err);
