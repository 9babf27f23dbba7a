// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window title, and the folder the program runs from.
#include "zel_versioninfo.h"
#include "zel_versioninfo_private.h"

#include "paths.h"

#include <cstdio>

#include <unistd.h>

std::string ComposeWindowAppCaption(const TAppDetails &AppDetails, std::int32_t CurrentYear, std::int32_t StartYear,
                                    const std::string &WindowCaption, bool ShowCopyrightYears, bool ShowBuild)
{
    const std::string AppName =
        AppDetails.ProductName.empty() ? std::string("No Productname ") : AppDetails.ProductName + " ";

    char Buffer[64];
    if (ShowBuild)
        std::snprintf(Buffer, sizeof Buffer, "v%d.%d.%d build %d", AppDetails.Major, AppDetails.Minor,
                      AppDetails.Revision, AppDetails.Build);
    else
        std::snprintf(Buffer, sizeof Buffer, "v%d.%d.%d", AppDetails.Major, AppDetails.Minor, AppDetails.Revision);
    const std::string VersionString = Buffer;

    const std::string Caption = WindowCaption.empty() ? std::string() : " - " + WindowCaption;
    if (!ShowCopyrightYears)
        return AppName + VersionString + Caption;

    std::snprintf(Buffer, sizeof Buffer, "%04d", static_cast<int>(CurrentYear));
    std::string YearString = Buffer;
    const std::string Start = std::to_string(StartYear);
    if (Start != YearString)
        YearString = Start + "-" + YearString;
    YearString = " - \xC2\xA9" + YearString;

    const std::string Copyright = AppDetails.LegalCopyright.empty() ? std::string() : " " + AppDetails.LegalCopyright;
    return AppName + VersionString + Caption + YearString + Copyright;
}

std::string GetWindowAppCaption(std::int32_t StartYear, const std::string &WindowCaption, bool ShowCopyrightYears,
                                bool ShowBuild)
{
    const TAppDetails AppDetails = GetAppDetails();
    // The clock is read only when the year part is wanted.
    const std::int32_t CurrentYear = ShowCopyrightYears ? ZelVersionInfoDetail::CurrentYear() : 0;
    return ComposeWindowAppCaption(AppDetails, CurrentYear, StartYear, WindowCaption, ShowCopyrightYears, ShowBuild);
}

std::string ApplicationFolderOf(const std::string &ExecutablePath)
{
    return ExecutablePath.substr(0, FileNameStart(ExecutablePath));
}

std::string GetApplicationPath()
{
    std::string Target(256, '\0');
    for (;;) {
        const ssize_t Length = readlink("/proc/self/exe", Target.data(), Target.size());
        if (Length < 0)
            return {}; // an unreadable link means "no folder", by design
        if (static_cast<std::size_t>(Length) < Target.size()) {
            Target.resize(static_cast<std::size_t>(Length));
            return ApplicationFolderOf(Target);
        }
        Target.resize(Target.size() * 2); // possibly cut off: retry larger
    }
}
