// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test-side encoder of the VS_VERSIONINFO layout, written from the published
// format independently of the build's generator, to describe expected blocks
// and to make variants the build never produces.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TBlockString {
    std::u16string Key;
    std::u16string Value;
};

struct TBlockTable {
    std::u16string Name;
    std::vector<TBlockString> Strings;
};

struct TBlockLayout {
    std::uint32_t Fixed[13] = {};
    std::vector<TBlockTable> Tables;
    bool HasVarFileInfo = true;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Translations; // language, code page
};

std::vector<std::uint8_t> EncodeBlock(const TBlockLayout &Layout);

// The layout that the build must produce with its current settings.
TBlockLayout BuildBlockLayout();

std::u16string ToUtf16(const std::string &Utf8);

// Offset of the node whose key is Key (first match), or -1.
long FindNodeWithKey(const std::vector<std::uint8_t> &Block, const std::u16string &Key);
