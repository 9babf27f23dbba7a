// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the user last chose to install songs into, kept for the next runs.
#pragma once

#include <optional>
#include <string>

// The folder kept from an earlier choice, as the file system's bytes; nothing when none was
// chosen, or it is no folder now.
std::optional<std::string> StoredInstallFolder();

void StoreInstallFolder(const std::string &Folder);
