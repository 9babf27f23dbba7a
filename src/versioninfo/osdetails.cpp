#include "zel_versioninfo.h"

#include "paths.h"
#include "textcodec.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// The linker defines these around the section that the build fills with the
// generated block (see versioninfo.cmake); no other file is ever consulted.
extern "C" const std::uint8_t __start_tendrixer_version[];
extern "C" const std::uint8_t __stop_tendrixer_version[];

namespace {

// ---------------------------------------------------------------------------
// VS_VERSIONINFO reading

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t FixedInfoSize = 13 * 4;
constexpr std::size_t NodeHeaderSize = 6;

std::uint16_t Word(std::span<const std::uint8_t> Data, std::size_t Offset)
{
    return static_cast<std::uint16_t>(Data[Offset] | (Data[Offset + 1] << 8));
}

std::uint32_t DWord(std::span<const std::uint8_t> Data, std::size_t Offset)
{
    return Word(Data, Offset) | (static_cast<std::uint32_t>(Word(Data, Offset + 2)) << 16);
}

std::size_t Align4(std::size_t Offset)
{
    return (Offset + 3) & ~std::size_t{3};
}

// One wLength/wValueLength/wType/szKey/Value/Children structure.
struct TVersionNode {
    std::size_t Length = 0;
    std::uint16_t Type = 0;
    std::u16string Key;
    std::span<const std::uint8_t> Value;
    std::span<const std::uint8_t> Children;
};

// Data must start on a 32-bit boundary of the block; its size bounds the node.
std::optional<TVersionNode> ReadNode(std::span<const std::uint8_t> Data)
{
    if (Data.size() < NodeHeaderSize)
        return std::nullopt;
    TVersionNode Node;
    Node.Length = Word(Data, 0);
    const std::uint16_t ValueLength = Word(Data, 2);
    Node.Type = Word(Data, 4);
    if (Node.Length < NodeHeaderSize || Node.Length > Data.size())
        return std::nullopt;
    const auto Whole = Data.first(Node.Length);

    std::size_t Pos = NodeHeaderSize;
    for (;;) {
        if (Pos + 2 > Whole.size())
            return std::nullopt; // key runs past the node
        const char16_t C = Word(Whole, Pos);
        Pos += 2;
        if (C == 0)
            break;
        Node.Key.push_back(C);
    }
    Pos = Align4(Pos);

    // Text values count characters, binary ones bytes.
    const std::size_t ValueBytes = Node.Type == 1 ? std::size_t{ValueLength} * 2 : ValueLength;
    if (ValueBytes > 0) {
        if (Pos + ValueBytes > Whole.size())
            return std::nullopt;
        Node.Value = Whole.subspan(Pos, ValueBytes);
        Pos = Align4(Pos + ValueBytes);
    }
    if (Pos < Whole.size())
        Node.Children = Whole.subspan(Pos);
    return Node;
}

// All children, or nothing when any of them is damaged.
std::optional<std::vector<TVersionNode>> ReadChildren(std::span<const std::uint8_t> Region)
{
    std::vector<TVersionNode> Children;
    std::size_t Offset = 0;
    while (Offset < Region.size()) {
        auto Child = ReadNode(Region.subspan(Offset));
        if (!Child)
            return std::nullopt;
        Offset = Align4(Offset + Child->Length);
        Children.push_back(std::move(*Child));
    }
    return Children;
}

// UTF-16LE up to the first NUL.
std::string Utf16ValueToUtf8(std::span<const std::uint8_t> Value)
{
    return Utf16ToUtf8(std::string_view(reinterpret_cast<const char *>(Value.data()), Value.size()), false, true);
}

bool SameIgnoringCase(const std::u16string &A, const std::u16string &B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        auto Lower = [](char16_t C) { return (C >= u'A' && C <= u'Z') ? char16_t(C + 32) : C; };
        if (Lower(A[I]) != Lower(B[I]))
            return false;
    }
    return true;
}

std::u16string TranslationTableName(std::uint16_t Language, std::uint16_t CodePage)
{
    char Text[9];
    std::snprintf(Text, sizeof Text, "%04X%04X", unsigned{Language}, unsigned{CodePage});
    return std::u16string(Text, Text + 8);
}

struct TVersionTexts {
    std::string ProductName, LegalCopyright, LegalTrademarks, Comments, CompanyName,
        FileDescription, ProductVersion;
};

// The string table named by the translation list, else the first one.
std::optional<TVersionTexts> ReadVersionTexts(const TVersionNode &Root)
{
    const auto Sections = ReadChildren(Root.Children);
    if (!Sections)
        return std::nullopt;

    const TVersionNode *StringFileInfo = nullptr;
    std::optional<std::u16string> Wanted;
    for (const auto &Section : *Sections) {
        if (Section.Key == u"StringFileInfo" && !StringFileInfo) {
            StringFileInfo = &Section;
        } else if (Section.Key == u"VarFileInfo" && !Wanted) {
            const auto Vars = ReadChildren(Section.Children);
            if (!Vars)
                return std::nullopt;
            for (const auto &Var : *Vars) {
                if (Var.Key == u"Translation") {
                    if (Var.Value.size() >= 4)
                        Wanted = TranslationTableName(Word(Var.Value, 0), Word(Var.Value, 2));
                    break;
                }
            }
        }
    }
    if (!StringFileInfo)
        return std::nullopt;

    const auto Tables = ReadChildren(StringFileInfo->Children);
    if (!Tables || Tables->empty())
        return std::nullopt;
    const TVersionNode *Table = &Tables->front();
    if (Wanted) {
        for (const auto &Candidate : *Tables) {
            if (SameIgnoringCase(Candidate.Key, *Wanted)) {
                Table = &Candidate;
                break;
            }
        }
    }

    const auto Strings = ReadChildren(Table->Children);
    if (!Strings)
        return std::nullopt;
    auto Lookup = [&](std::u16string_view Key) {
        for (const auto &S : *Strings)
            if (S.Key == Key)
                return Utf16ValueToUtf8(S.Value);
        return std::string();
    };
    TVersionTexts Texts;
    Texts.ProductName = Lookup(u"ProductName");
    Texts.LegalCopyright = Lookup(u"LegalCopyright");
    Texts.LegalTrademarks = Lookup(u"LegalTrademarks");
    Texts.Comments = Lookup(u"Comments");
    Texts.CompanyName = Lookup(u"CompanyName");
    Texts.FileDescription = Lookup(u"FileDescription");
    Texts.ProductVersion = Lookup(u"ProductVersion");
    return Texts;
}

// ---------------------------------------------------------------------------
// Test seams and their production defaults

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

std::string SystemPath(const char *Path)
{
    return SystemRoot + Path;
}

// ---------------------------------------------------------------------------
// Text rules of the operating-system queries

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

std::string UpperCased(std::string Text)
{
    for (char &C : Text)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 32);
    return Text;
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

[[noreturn]] void ThrowReadError(const std::string &Path, int Error)
{
    throw ESystemFileError("Cannot read " + Path + ": " + std::strerror(Error));
}

TOSDetails _LocalOSDetails;

} // namespace

// ---------------------------------------------------------------------------
// Application details

std::span<const std::uint8_t> GetImageVersionBlock()
{
    return {__start_tendrixer_version, __stop_tendrixer_version};
}

TAppDetails ParseAppDetails(std::span<const std::uint8_t> Block)
{
    TAppDetails Details;
    Details.TargetCPU = "x86_64";
    Details.TargetBits = 64;

    const auto Root = ReadNode(Block);
    if (!Root || Root->Key != u"VS_VERSION_INFO")
        return Details;

    if (Root->Value.size() >= FixedInfoSize && DWord(Root->Value, 0) == FixedInfoSignature) {
        const std::uint32_t High = DWord(Root->Value, 8);
        const std::uint32_t Low = DWord(Root->Value, 12);
        Details.Major = static_cast<std::uint16_t>(High >> 16);
        Details.Minor = static_cast<std::uint16_t>(High & 0xFFFF);
        Details.Revision = static_cast<std::uint16_t>(Low >> 16);
        Details.Build = static_cast<std::uint16_t>(Low & 0xFFFF);
    }

    // A string table that cannot be read leaves all seven texts empty; the
    // caller is deliberately not told (the title then shows "No Productname ").
    if (auto Texts = ReadVersionTexts(*Root)) {
        Details.ProductName = std::move(Texts->ProductName);
        Details.LegalCopyright = std::move(Texts->LegalCopyright);
        Details.LegalTrademarks = std::move(Texts->LegalTrademarks);
        Details.Comments = std::move(Texts->Comments);
        Details.CompanyName = std::move(Texts->CompanyName);
        Details.FileDescription = std::move(Texts->FileDescription);
        Details.ProductVersion = std::move(Texts->ProductVersion);
    }
    return Details;
}

TAppDetails GetAppDetails()
{
    return ParseAppDetails(GetImageVersionBlock());
}

std::string ComposeWindowAppCaption(const TAppDetails &AppDetails, std::int32_t CurrentYear,
                                    std::int32_t StartYear, const std::string &WindowCaption,
                                    bool ShowCopyrightYears, bool ShowBuild)
{
    const std::string AppName =
        AppDetails.ProductName.empty() ? std::string("No Productname ") : AppDetails.ProductName + " ";

    char Buffer[64];
    if (ShowBuild)
        std::snprintf(Buffer, sizeof Buffer, "v%d.%d.%d build %d", AppDetails.Major, AppDetails.Minor,
                      AppDetails.Revision, AppDetails.Build);
    else
        std::snprintf(Buffer, sizeof Buffer, "v%d.%d.%d", AppDetails.Major, AppDetails.Minor,
                      AppDetails.Revision);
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

    const std::string Copyright =
        AppDetails.LegalCopyright.empty() ? std::string() : " " + AppDetails.LegalCopyright;
    return AppName + VersionString + Caption + YearString + Copyright;
}

std::string GetWindowAppCaption(std::int32_t StartYear, const std::string &WindowCaption,
                                bool ShowCopyrightYears, bool ShowBuild)
{
    const TAppDetails AppDetails = GetAppDetails();
    // The clock is read only when the year part is wanted.
    const std::int32_t CurrentYear = ShowCopyrightYears ? CurrentYearSource() : 0;
    return ComposeWindowAppCaption(AppDetails, CurrentYear, StartYear, WindowCaption,
                                   ShowCopyrightYears, ShowBuild);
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

// ---------------------------------------------------------------------------
// Operating-system details

TCommandRun RunCommand(const std::string &Program, const std::vector<std::string> &Arguments)
{
    TCommandRun Run;

    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return Run; // could not be started: a failed run with empty output

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A GUI host may ignore SIGPIPE or block signals; the child must not inherit that.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Defaults, NoMask;
    sigemptyset(&Defaults);
    sigaddset(&Defaults, SIGPIPE);
    sigemptyset(&NoMask);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    posix_spawnattr_setsigmask(&Attributes, &NoMask);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char *> Argv;
    Argv.push_back(const_cast<char *>(Program.c_str()));
    for (const auto &Argument : Arguments)
        Argv.push_back(const_cast<char *>(Argument.c_str()));
    Argv.push_back(nullptr);

    pid_t Child = -1;
    const int SpawnError =
        posix_spawnp(&Child, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    if (SpawnError != 0) {
        close(Pipe[0]);
        return Run; // missing or not startable: a failed run with empty output
    }

    char Buffer[4096];
    for (;;) {
        const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
        if (Got > 0)
            Run.Output.append(Buffer, static_cast<std::size_t>(Got));
        else if (Got == 0 || errno != EINTR)
            break;
    }
    close(Pipe[0]);

    int Status = 0;
    pid_t Waited;
    do
        Waited = waitpid(Child, &Status, 0);
    while (Waited < 0 && errno == EINTR);
    Run.Succeeded = Waited == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    return Run;
}

std::string ReadTextFileJoined(const std::string &Path)
{
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        ThrowReadError(Path, errno);
    std::string Raw;
    char Buffer[4096];
    for (;;) {
        const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
        if (Got > 0) {
            Raw.append(Buffer, static_cast<std::size_t>(Got));
        } else if (Got == 0) {
            break;
        } else if (errno != EINTR) {
            const int Error = errno;
            close(Fd);
            ThrowReadError(Path, Error);
        }
    }
    close(Fd);

    std::string Joined;
    Joined.reserve(Raw.size() + 1);
    std::size_t I = 0;
    while (I < Raw.size()) {
        const auto Break = Raw.find_first_of("\r\n", I);
        if (Break == std::string::npos) {
            Joined.append(Raw, I, std::string::npos);
            Joined.push_back('\n');
            break;
        }
        Joined.append(Raw, I, Break - I);
        Joined.push_back('\n');
        I = Break + 1;
        if (Raw[Break] == '\r' && I < Raw.size() && Raw[I] == '\n')
            ++I;
    }
    return Joined;
}

double PhysicalMemoryGBFromBytes(std::uint64_t TotalBytes)
{
    const double Tenths = static_cast<double>(TotalBytes) / 1024.0 / 1024.0 / 1024.0 * 10.0;
    // Halves go to the even neighbour whatever the floating-point rounding mode.
    double Whole = std::floor(Tenths);
    const double Fraction = Tenths - Whole;
    if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Whole, 2.0) != 0.0))
        Whole += 1.0;
    return Whole / 10.0;
}

void OSGetKernelVersion(std::int32_t &Major, std::int32_t &Minor, std::int32_t &Patch,
                        std::string &LongStringVersion)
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
    return Contains(UpperCased(RunCommand("uname", {"-m"}).Output), "X86_64") ? 64 : 32;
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
    if (!Contains(UpperCased(Name), "LINUX"))
        Name = "Linux " + Name;
    return Name;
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
        if (const auto Pos = UpperCased(Line).find("NAME: "); Pos != std::string::npos)
            FullName = Trimmed(Line.substr(Pos + 6));
    } else {
        const auto Pinky = RunCommand("pinky", {"-l", LoginName});
        if (Pinky.Succeeded && !Pinky.Output.empty()) {
            const std::string Line = FirstLine(Pinky.Output);
            if (const auto Pos = UpperCased(Line).find("LIFE: "); Pos != std::string::npos)
                FullName = Trimmed(Line.substr(Pos + 6));
        }
    }
    if (FullName.empty())
        FullName = "(unknown)";
}

TOSDetails GetOSDetails()
{
    ZelVersionInfoTesting::TSysinfoFigures Figures;
    if (_LocalOSDetails.Initialized) {
        if (SysinfoSource(Figures))
            _LocalOSDetails.SecondsUptime = Figures.UptimeSeconds;
        return _LocalOSDetails;
    }

    // Filled on the side: an error thrown below leaves the cache unfilled.
    TOSDetails Details;
    Details.CPUCount = static_cast<std::int32_t>(sysconf(_SC_NPROCESSORS_CONF));
    if (SysinfoSource(Figures)) {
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
    _LocalOSDetails = Details;
    return Details;
}

bool OSIsAtLeast(std::int32_t MinimumOSVersion_Major, std::int32_t MinimumOSVersion_Minor,
                 std::int32_t MinimumOSVersion_Patch)
{
    if (!_LocalOSDetails.Initialized)
        GetOSDetails();
    const TOSDetails &D = _LocalOSDetails;
    if (D.OSVersion_Major != MinimumOSVersion_Major)
        return D.OSVersion_Major > MinimumOSVersion_Major;
    if (D.OSVersion_Minor != MinimumOSVersion_Minor)
        return D.OSVersion_Minor > MinimumOSVersion_Minor;
    return D.OSVersion_Patch >= MinimumOSVersion_Patch;
}

// ---------------------------------------------------------------------------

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

void ResetOSDetailsCache()
{
    _LocalOSDetails = TOSDetails();
}

} // namespace ZelVersionInfoTesting
