// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --trash-duplicates: the window's Move Duplicates to Trash without the window.
#pragma once

#include "namepattern.h"

#include <cstdio>
#include <string>
#include <vector>

// Finds the song archives and song folders among Paths as a drop does, names them by Pattern,
// and moves each duplicate download to the desktop's trash, as Move Duplicates to Trash does:
// of each map under one proposed name in one folder, the one already so named stays, else the
// first. Writes a line to Out for each duplicate: "PATH → trash (the same map as KEPT)", or the
// path and why it stays. Anything passed over, and a drop that had to stop, is told on Err.
// Returns the exit status: 0 when every duplicate went (or there were none), 1 when some stayed
// or something was passed over.
int TrashDuplicates(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out, std::FILE *Err);
