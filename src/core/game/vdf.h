// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Valve's KeyValues text (.vdf, .acf), read leniently: quoted or bare keys and values, nested
// blocks, the escapes \\ \" \n \t, // comments, and [$OS] conditions passed over. No Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TVdfNode {
    std::string Key;
    std::string Value;              // a value's text; empty for a block
    std::vector<TVdfNode> Children; // a block's entries, in the text's order
    bool IsBlock = false;

    // The first entry of this block under Key, in any ASCII case as Valve matches keys; null
    // when there is none.
    const TVdfNode *Find(std::string_view Key) const;
};

// The text's entries as the children of a root block; nullopt when the text is broken (a quote
// or block left open, a "}" too many, a key without a value, blocks nested beyond reason).
std::optional<TVdfNode> ParseVdf(std::string_view Text);

// The same for the file at Path; nullopt as well when it cannot be read.
std::optional<TVdfNode> ReadVdfFile(const std::string &Path);
