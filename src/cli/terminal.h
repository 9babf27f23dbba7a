// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt text written where the command line answers: a terminal, or a pipe in its place.
#pragma once

#include <QString>

#include <cstdio>

// Writes Text as it is, adding nothing.
void WriteText(std::FILE *To, const QString &Text);
