// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --games: where an installed Beat Saber keeps its custom songs, without the window.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Writes each song folder of an installed game under Home to Out, one a line, as the file
// system's bytes. Returns 0, or 1 with a line on Err when none is found.
int PrintGames(std::string_view Home, std::FILE *Out, std::FILE *Err);
