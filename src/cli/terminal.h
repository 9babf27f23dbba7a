// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt text written where the command line answers: a terminal, or a pipe in its place.
#pragma once

#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

// Writes Text as it is, adding nothing.
void WriteText(std::FILE *To, const QString &Text);
// Writes Text with %1, %2, ... standing for Paths, each written as the file system's bytes: a
// translated sentence that names files whose names need not be UTF-8.
void WriteWithPaths(std::FILE *To, const QString &Text, const std::vector<std::string_view> &Paths);
