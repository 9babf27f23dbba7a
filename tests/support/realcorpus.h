// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real description files from public map repositories are not part of this project: a run that
// should check them names their folders in TENDRIXER_REAL_CORPUS, separated by ':' as in PATH.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

inline constexpr const char *RealCorpusVariable = "TENDRIXER_REAL_CORPUS";

// The folders named that exist; none when the variable is unset.
inline std::vector<std::filesystem::path> RealCorpusFolders()
{
    std::vector<std::filesystem::path> Folders;
    const char *Value = std::getenv(RealCorpusVariable);
    for (std::string_view Rest = Value ? Value : ""; !Rest.empty();) {
        const size_t Colon = Rest.find(':');
        const std::string_view One = Rest.substr(0, Colon);
        Rest = Colon == std::string_view::npos ? std::string_view() : Rest.substr(Colon + 1);
        std::error_code Ec;
        if (!One.empty() && std::filesystem::is_directory(One, Ec))
            Folders.emplace_back(One);
    }
    return Folders;
}
