// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Marker search on byte strings; positions are 1-based, 0 means "not found".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

int64_t Zel_Pos(std::string_view SubStr, std::string_view SourceStr, int64_t Occurance, bool IgnorCase);
int64_t Zel_CountStr(std::string_view SubStr, std::string_view SourceStr, bool IgnorCase);
std::string Zel_GetStrBetweenMarkers(std::string_view Marker, std::string_view AText, int64_t Occurance,
                                     bool IgnorCase);
