// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operating-system queries, and the cache of their answers that GetOSDetails keeps.
#include "zel_versioninfo.h"
#include "zel_versioninfo_private.h"

#include "asciicase.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using ZelVersionInfoDetail::ReadSysinfo;
using ZelVersionInfoDetail::SystemPath;

namespace {

// Text rules of the queries

const std::string DistribDescriptionMarker = "DISTRIB_DESCRIPTION=\"";
const std::string PrettyNameMarker = "PRETTY_NAME=\"";
const std::string NameMarker = "NAME=\"";
const std::string VersionMarker = "VERSION=\"";

std::string Trimmed(const std::string &Text)
{
    auto Blank = [](char C) { return static_cast<unsigned char>(C) <= 32; };
    std::size_t Begin = 0, End = Text.size();
    while (Begin < End && Blank(Text[Begin]))
        ++Begin;
    while (End > Begin && Blank(Text[End - 1]))
        --End;
    return Text.substr(Begin, End - Begin);
}

bool Contains(const std::string &Text, const std::string &Part)
{
    return Text.find(Part) != std::string::npos;
}

std::string TextBefore(const std::string &Text, const std::string &Marker)
{
    const auto Pos = Text.find(Marker);
    return Pos == std::string::npos ? std::string() : Text.substr(0, Pos);
}

std::string TextAfter(const std::string &Text, const std::string &Marker)
{
    const auto Pos = Text.find(Marker);
    return Pos == std::string::npos ? Text : Text.substr(Pos + Marker.size());
}

// The value between the marker at MarkerPos and the next double quote; empty without one.
std::string QuotedValueAfter(const std::string &Text, std::size_t MarkerPos, const std::string &Marker)
{
    const std::size_t Start = MarkerPos + Marker.size();
    const auto Quote = Text.find('"', Start);
    return Quote == std::string::npos ? std::string() : Text.substr(Start, Quote - Start);
}

std::string FirstLine(const std::string &Text)
{
    return Text.substr(0, Text.find_first_of("\r\n"));
}

// Signed 32-bit decimal, or -1.
std::int32_t ToInt32OrMinusOne(const std::string &Text)
{
    std::size_t Pos = 0;
    bool Negative = false;
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
        Negative = Text[Pos++] == '-';
    if (Pos == Text.size())
        return -1;
    std::int64_t Value = 0;
    for (; Pos < Text.size(); ++Pos) {
        if (Text[Pos] < '0' || Text[Pos] > '9')
            return -1;
        Value = Value * 10 + (Text[Pos] - '0');
        if (Value > std::int64_t{INT32_MAX} + 1)
            return -1;
    }
    if (Negative)
        Value = -Value;
    if (Value > INT32_MAX || Value < INT32_MIN)
        return -1;
    return static_cast<std::int32_t>(Value);
}

// Existence as the release-file rules mean it: symlinks followed, folders are no files.
bool FileExists(const std::string &Path)
{
    struct stat Info {};
    return stat(Path.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

// What GetOSDetails gathered; unfilled until its first call succeeds.
TOSDetails CachedOSDetails;

} // namespace

void OSGetKernelVersion(std::int32_t &Major, std::int32_t &Minor, std::int32_t &Patch, std::string &LongStringVersion)
{
    LongStringVersion.clear();
    const std::string Text = ReadTextFileJoined(SystemPath("/proc/version"));
    const std::string Marker = "Linux version ";
    if (!Contains(Text, Marker)) {
        LongStringVersion = "(unknown)";
        Major = Minor = Patch = -1;
        return;
    }
    std::string Rest = TextAfter(Text, Marker);
    LongStringVersion = TextBefore(Rest, " ");
    const std::string MajorText = TextBefore(Rest, ".");
    Rest = TextAfter(Rest, ".");
    const std::string MinorText = TextBefore(Rest, ".");
    Rest = TextAfter(Rest, ".");
    // Deliberately searched in the rest of the whole file: without a "-" in the
    // release, the patch text runs into the compiler banner and is no number.
    const std::string PatchText = TextBefore(Rest, "-");
    Major = ToInt32OrMinusOne(MajorText);
    Minor = ToInt32OrMinusOne(MinorText);
    Patch = ToInt32OrMinusOne(PatchText);
}

std::int32_t OSGetBits()
{
    return Contains(UpperAsciiText(RunCommand("uname", {"-m"}).Output), "X86_64") ? 64 : 32;
}

std::string GetOSHostName()
{
    const std::string Output = RunCommand("uname", {"-n"}).Output;
    return Output.empty() ? std::string("(unknown)") : Trimmed(Output);
}

std::string GetOSName()
{
    std::string Name;
    if (const std::string Lsb = SystemPath("/etc/lsb-release"); FileExists(Lsb)) {
        const std::string Text = ReadTextFileJoined(Lsb);
        if (const auto Pos = Text.find(DistribDescriptionMarker); Pos != std::string::npos)
            Name = QuotedValueAfter(Text, Pos, DistribDescriptionMarker);
    } else if (const std::string Initrd = SystemPath("/etc/initrd-release"); FileExists(Initrd)) {
        const std::string Text = ReadTextFileJoined(Initrd);
        if (const auto Pretty = Text.find(PrettyNameMarker); Pretty != std::string::npos) {
            Name = QuotedValueAfter(Text, Pretty, PrettyNameMarker);
        } else if (Contains(Text, NameMarker) && Contains(Text, VersionMarker)) {
            const auto NamePos = Text.find(NameMarker);
            Name = QuotedValueAfter(Text, NamePos, NameMarker);
            // With every VERSION before the NAME there is no version to add.
            if (const auto VersionPos = Text.find(VersionMarker, NamePos + NameMarker.size());
                VersionPos != std::string::npos)
                Name += " " + QuotedValueAfter(Text, VersionPos, VersionMarker);
        }
    } else if (const std::string Os = SystemPath("/etc/os-release"); FileExists(Os)) {
        const std::string Text = ReadTextFileJoined(Os);
        if (const auto Pretty = Text.find(PrettyNameMarker); Pretty != std::string::npos)
            Name = QuotedValueAfter(Text, Pretty, PrettyNameMarker);
        else if (const auto NamePos = Text.find(NameMarker); NamePos != std::string::npos)
            Name = QuotedValueAfter(Text, NamePos, NameMarker);
    } else {
        Name = "Linux";
    }
    if (!Contains(UpperAsciiText(Name), "LINUX"))
        Name = "Linux " + Name;
    return Name;
}

std::string AccountName()
{
    long Size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> Buffer(Size > 0 ? static_cast<size_t>(Size) : 4096);
    passwd Entry{};
    passwd *Found = nullptr;
    int Err = 0;
    while ((Err = ::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found)) == ERANGE)
        Buffer.resize(Buffer.size() * 2);
    if (Err != 0 || !Found)
        return {};
    // GECOS holds the full name, then the office and the telephones after commas.
    std::string FullName = Found->pw_gecos ? Found->pw_gecos : "";
    FullName = Trimmed(FullName.substr(0, FullName.find(',')));
    return FullName.empty() ? std::string(Found->pw_name ? Found->pw_name : "") : FullName;
}

void GetUserName(std::string &LoginName, std::string &FullName)
{
    LoginName.clear();
    FullName.clear();

    if (const auto WhoAmI = RunCommand("whoami", {}); WhoAmI.Succeeded && !WhoAmI.Output.empty()) {
        LoginName = Trimmed(WhoAmI.Output);
    } else if (const auto Who = RunCommand("who", {}); Who.Succeeded && !Who.Output.empty()) {
        LoginName = Trimmed(TextBefore(Who.Output, " "));
    }
    if (LoginName.empty()) {
        LoginName = FullName = "(unknown)";
        return;
    }

    const auto Finger = RunCommand("finger", {LoginName});
    if (Finger.Succeeded && !Finger.Output.empty()) {
        const std::string Line = FirstLine(Finger.Output);
        if (const auto Pos = UpperAsciiText(Line).find("NAME: "); Pos != std::string::npos)
            FullName = Trimmed(Line.substr(Pos + 6));
    } else {
        const auto Pinky = RunCommand("pinky", {"-l", LoginName});
        if (Pinky.Succeeded && !Pinky.Output.empty()) {
            const std::string Line = FirstLine(Pinky.Output);
            if (const auto Pos = UpperAsciiText(Line).find("LIFE: "); Pos != std::string::npos)
                FullName = Trimmed(Line.substr(Pos + 6));
        }
    }
    if (FullName.empty())
        FullName = "(unknown)";
}

TOSDetails GetOSDetails()
{
    ZelVersionInfoTesting::TSysinfoFigures Figures;
    if (CachedOSDetails.Initialized) {
        if (ReadSysinfo(Figures))
            CachedOSDetails.SecondsUptime = Figures.UptimeSeconds;
        return CachedOSDetails;
    }

    // Filled on the side: an error thrown below leaves the cache unfilled.
    TOSDetails Details;
    Details.CPUCount = static_cast<std::int32_t>(sysconf(_SC_NPROCESSORS_CONF));
    if (ReadSysinfo(Figures)) {
        Details.SecondsUptime = Figures.UptimeSeconds;
        Details.PhysicalMemoryGB = PhysicalMemoryGBFromBytes(Figures.TotalRamBytes);
    }
    Details.OSBits = OSGetBits();
    OSGetKernelVersion(Details.OSVersion_Major, Details.OSVersion_Minor, Details.OSVersion_Patch,
                       Details.OSVersion_String);
    Details.OSName = GetOSName();
    Details.HostName = GetOSHostName();
    GetUserName(Details.UserName, Details.FullUserName);
    Details.Initialized = true;
    CachedOSDetails = Details;
    return Details;
}

bool OSIsAtLeast(std::int32_t MinimumOSVersion_Major, std::int32_t MinimumOSVersion_Minor,
                 std::int32_t MinimumOSVersion_Patch)
{
    if (!CachedOSDetails.Initialized)
        GetOSDetails();
    const TOSDetails &D = CachedOSDetails;
    if (D.OSVersion_Major != MinimumOSVersion_Major)
        return D.OSVersion_Major > MinimumOSVersion_Major;
    if (D.OSVersion_Minor != MinimumOSVersion_Minor)
        return D.OSVersion_Minor > MinimumOSVersion_Minor;
    return D.OSVersion_Patch >= MinimumOSVersion_Patch;
}

namespace ZelVersionInfoTesting {

// Here rather than with the other seams: the cache is this file's own.
void ResetOSDetailsCache()
{
    CachedOSDetails = TOSDetails();
}

} // namespace ZelVersionInfoTesting
