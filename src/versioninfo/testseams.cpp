// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sources behind the test seams: the production defaults, the ones in use, and the
// setters the tests call. The details cache's reset lives with the cache, in osdetails.cpp.
#include "zel_versioninfo.h"
#include "zel_versioninfo_private.h"

#include <ctime>
#include <stdexcept>

#include <sys/sysinfo.h>

namespace {

std::int32_t LocalCurrentYear()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    if (localtime_r(&Now, &Local) == nullptr)
        throw std::runtime_error("Cannot determine the local date");
    return Local.tm_year + 1900;
}

bool SystemSysinfo(ZelVersionInfoTesting::TSysinfoFigures &Figures)
{
    struct sysinfo Info {};
    if (sysinfo(&Info) != 0)
        return false;
    Figures.UptimeSeconds = static_cast<double>(Info.uptime);
    Figures.TotalRamBytes = static_cast<std::uint64_t>(Info.totalram) * Info.mem_unit;
    return true;
}

ZelVersionInfoTesting::TCurrentYearSource CurrentYearSource = LocalCurrentYear;
ZelVersionInfoTesting::TSysinfoSource SysinfoSource = SystemSysinfo;
std::string SystemRoot;

} // namespace

namespace ZelVersionInfoDetail {

std::int32_t CurrentYear()
{
    return CurrentYearSource();
}

bool ReadSysinfo(ZelVersionInfoTesting::TSysinfoFigures &Figures)
{
    return SysinfoSource(Figures);
}

std::string SystemPath(const char *Path)
{
    return SystemRoot + Path;
}

} // namespace ZelVersionInfoDetail

namespace ZelVersionInfoTesting {

TCurrentYearSource SetCurrentYearSource(TCurrentYearSource Source)
{
    const auto Previous = CurrentYearSource;
    CurrentYearSource = Source ? Source : LocalCurrentYear;
    return Previous;
}

TSysinfoSource SetSysinfoSource(TSysinfoSource Source)
{
    const auto Previous = SysinfoSource;
    SysinfoSource = Source ? Source : SystemSysinfo;
    return Previous;
}

void SetSystemRoot(const std::string &Root)
{
    SystemRoot = Root;
}

} // namespace ZelVersionInfoTesting
