// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Crafted archives shared by the reader-level and window-level tests: what each one is and the
// result it must give (a row with these values, or no row).
#pragma once

#include "songinfo.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

extern const std::string HostileJson;
extern const TSongInfo HostileValues;

struct THostileCase {
    const char *Name;
    std::function<std::string()> Bytes; // the archive's bytes, built on demand
    std::optional<TSongInfo> Expected;
};

inline void PrintTo(const THostileCase &Case, std::ostream *Os)
{
    *Os << Case.Name;
}

std::vector<THostileCase> HostileCases();
