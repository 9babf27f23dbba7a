// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a file or a whole folder is, down to every entry: enough to tell later whether anything in
// it changed, was added or went. No Qt.
#pragma once

#include "fileidentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TTreeEntry {
    std::string Path;  // relative to the tree's top, "" for the top itself
    uint32_t Type = 0; // S_IFMT bits
    uint64_t Size = 0;
    TFileIdentity Identity;
    bool operator==(const TTreeEntry &) const = default;
};

// Entries in the order of their paths' bytes; links are entries, never followed.
using TTreeIdentity = std::vector<TTreeEntry>;

// nullopt when Path is not there or some part of it cannot be read.
std::optional<TTreeIdentity> IdentifyTree(const std::string &Path);
