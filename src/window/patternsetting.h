// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A name pattern the user chose that differs from the default, kept for the next runs.
#pragma once

#include "namepattern.h"

#include <optional>

// The pattern kept from an earlier run; nothing when there is none, or it no longer works.
std::optional<TNamePattern> StoredNamePattern();

// Keeps Pattern for the next runs; the default removes what was kept, so that a user who never
// leaves it has nothing written.
void StoreNamePattern(const TNamePattern &Pattern);
