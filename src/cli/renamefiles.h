// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --rename: the window's rename pass without the window, for a terminal over SSH.
#pragma once

#include "namepattern.h"

#include <cstdio>
#include <string>
#include <vector>

// Finds the song archives among Paths as a drop does, names them by Pattern, and renames each
// whose proposed name has no warning, as Rename Checked Files does: in drop order, inside its
// own folder, never over another file. Writes a line for each to Out: the path as given, " → "
// and the new name; or the path and why it keeps its name. Anything passed over, and a drop that
// had to stop, is told on Err. Returns the exit status: 0 when every archive has its proposed
// name now (or had it), 1 when some were left.
int RenameFiles(std::vector<std::string> Paths, const TNamePattern &Pattern, std::FILE *Out, std::FILE *Err);
