// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist's title from the name of the file it is written to. No Qt.
#pragma once

#include <string>
#include <string_view>

// The title a playlist file's name gives: the name without a ".bplist" ending, in any case.
std::string TitleFromFileName(std::string_view File);
