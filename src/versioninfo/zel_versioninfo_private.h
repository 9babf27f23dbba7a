// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the files of zel_versioninfo share with one another and with nobody else: the sources
// the test seams (ZelVersionInfoTesting) can replace, as they stand now. Only the unit's own
// .cpp files include this header.
#pragma once

#include "zel_versioninfo.h"

#include <cstdint>
#include <string>

namespace ZelVersionInfoDetail {

// The current year: the local clock's, or the test's source's.
std::int32_t CurrentYear();

// Uptime and total memory from sysinfo, or from the test's source; false when unavailable.
bool ReadSysinfo(ZelVersionInfoTesting::TSysinfoFigures &Figures);

// A system file's absolute path, below the test's system root ("" is the real root).
std::string SystemPath(const char *Path);

} // namespace ZelVersionInfoDetail
