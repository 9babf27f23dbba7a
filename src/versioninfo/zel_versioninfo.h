// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zel_versioninfo: the program's identity (version block, window title, own
// folder) and answers about the machine and the Linux system it runs on.
// Qt-free; all texts are UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Application details

struct TAppDetails {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Revision = 0;
    std::uint16_t Build = 0;
    std::string TargetCPU;
    std::uint16_t TargetBits = 0;
    std::string ProductName;
    std::string Comments;
    std::string CompanyName;
    std::string FileDescription;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string ProductVersion;
};

// Reads the version block carried in the running program's own image.
// Never throws; a damaged string table gives seven empty texts.
TAppDetails GetAppDetails();

// The same reading over any copy of a block, so damaged blocks can be examined.
TAppDetails ParseAppDetails(std::span<const std::uint8_t> Block);

// The version block as the running image carries it.
std::span<const std::uint8_t> GetImageVersionBlock();

std::string GetWindowAppCaption(std::int32_t StartYear, const std::string &WindowCaption, bool ShowCopyrightYears,
                                bool ShowBuild);

// GetWindowAppCaption with the details and the current year given.
std::string ComposeWindowAppCaption(const TAppDetails &AppDetails, std::int32_t CurrentYear, std::int32_t StartYear,
                                    const std::string &WindowCaption, bool ShowCopyrightYears, bool ShowBuild);

// Folder of the running executable with a trailing "/", or empty.
std::string GetApplicationPath();

// The folder part of an executable path as GetApplicationPath answers it.
std::string ApplicationFolderOf(const std::string &ExecutablePath);

// ---------------------------------------------------------------------------
// Operating-system details

struct TOSDetails {
    std::int32_t CPUCount = 0;
    double PhysicalMemoryGB = 0.0;
    std::int32_t OSBits = 0;
    double SecondsUptime = 0.0;
    std::string OSVersion_String;
    std::int32_t OSVersion_Major = 0;
    std::int32_t OSVersion_Minor = 0;
    std::int32_t OSVersion_Patch = 0;
    std::string OSName;
    std::string HostName;
    std::string UserName;
    std::string FullUserName;
    bool Initialized = false;
};

// An existing system file that could not be read.
class ESystemFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// First call gathers everything and caches it; later calls refresh only the
// uptime. Throws ESystemFileError, leaving the cache unfilled.
TOSDetails GetOSDetails();

bool OSIsAtLeast(std::int32_t MinimumOSVersion_Major, std::int32_t MinimumOSVersion_Minor,
                 std::int32_t MinimumOSVersion_Patch);

void OSGetKernelVersion(std::int32_t &Major, std::int32_t &Minor, std::int32_t &Patch, std::string &LongStringVersion);

std::int32_t OSGetBits();

std::string GetOSHostName();

std::string GetOSName();

void GetUserName(std::string &LoginName, std::string &FullName);
// The user as the password database has them: the full name (the GECOS field up to its first
// comma), else the login name; empty when the user has no entry.
std::string AccountName();

// Building blocks of the operating-system queries, usable on their own.

struct TCommandRun {
    bool Succeeded = false; // started and ended with exit status 0
    std::string Output;     // standard output, whole
};

// Runs Program, looked up on PATH, with Arguments and no shell in between.
TCommandRun RunCommand(const std::string &Program, const std::vector<std::string> &Arguments);

// Whole text file, lines split at LF, CR LF or CR and joined with LF after
// every line. Throws ESystemFileError when the file cannot be read.
std::string ReadTextFileJoined(const std::string &Path);

// Memory in GiB rounded half-to-even to one decimal place.
double PhysicalMemoryGBFromBytes(std::uint64_t TotalBytes);

// ---------------------------------------------------------------------------
// Seams for the tests only; production code never calls these.
namespace ZelVersionInfoTesting {

using TCurrentYearSource = std::int32_t (*)();
// nullptr restores the local clock. Returns the previous source.
TCurrentYearSource SetCurrentYearSource(TCurrentYearSource Source);

struct TSysinfoFigures {
    double UptimeSeconds = 0.0;
    std::uint64_t TotalRamBytes = 0;
};
using TSysinfoSource = bool (*)(TSysinfoFigures &Figures);
// nullptr restores the sysinfo system call. Returns the previous source.
TSysinfoSource SetSysinfoSource(TSysinfoSource Source);

// Prefix put before "/proc/version" and "/etc/..." release files; "" is the real root.
void SetSystemRoot(const std::string &Root);

// Back to the unfilled cache of program start.
void ResetOSDetailsCache();

} // namespace ZelVersionInfoTesting
