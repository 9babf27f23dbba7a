// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Map hashes by archive path, for tests of what is told by the map: the test says which archives
// hold the same map. An archive it does not know has a map that cannot be told.
#pragma once

#include "namebook.h"

#include <map>
#include <optional>
#include <string>

struct TFakeMaps {
    std::map<std::string, int> Of;
    std::map<std::string, int> Reads; // how often each archive's hash was asked for

    TNameBook::TMapHashReader Reader()
    {
        return [this](const std::string &Path) -> std::optional<TMapHash> {
            ++Reads[Path];
            const auto Found = Of.find(Path);
            if (Found == Of.end())
                return std::nullopt;
            TMapHash Hash{};
            Hash[0] = static_cast<unsigned char>(Found->second);
            return Hash;
        };
    }
};
