// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes dropped as a file: the reader and the map hash must not crash or leak, the reader
// must agree with a direct read of the member, and its private temporary folder must be empty every time.
// Every member of an archive that opens also goes through the install's member checks, which
// must never place a file outside the song's folder.
#include "droperror.h"
#include "fuzzcheck.h"
#include "installmembers.h"
#include "maphash.h"
#include "songarchive.h"
#include "songcover.h"
#include "ziparchive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Root, Temp, Dropped;

size_t EntryCount(const std::string &Folder)
{
    size_t Count = 0;
    if (DIR *Dir = ::opendir(Folder.c_str())) {
        while (const dirent *Entry = ::readdir(Dir))
            if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
                ++Count;
        ::closedir(Dir);
    }
    return Count;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The name's parts as the installer is to place them: split at either separator, without empty
// and "." parts.
std::vector<std::string> SplitName(std::string_view Name)
{
    std::vector<std::string> Parts;
    std::string Part;
    for (const char c : std::string(Name) + "/") {
        if (!IsSeparator(c)) {
            Part += c;
            continue;
        }
        if (!Part.empty() && Part != ".")
            Parts.push_back(Part);
        Part.clear();
    }
    return Parts;
}

bool Outward(std::string_view Name, const std::vector<std::string> &Parts)
{
    const bool Drive = Name.size() >= 2 && Name[1] == ':' &&
                       ((Name[0] >= 'A' && Name[0] <= 'Z') || (Name[0] >= 'a' && Name[0] <= 'z'));
    bool Up = false;
    for (const std::string &Part : Parts)
        Up = Up || Part == "..";
    return Name.empty() || IsSeparator(Name.front()) || Drive || Up;
}

void CheckMembers(const std::string &Path)
{
    const TZipArchive Archive = OpenZipArchive(Path);
    if (!Archive)
        return;
    const zip_int64_t Count = zip_get_num_entries(Archive.get(), 0);
    for (zip_int64_t Index = 0; Index < Count; ++Index) {
        const auto At = static_cast<zip_uint64_t>(Index);
        const char *Stored = zip_get_name(Archive.get(), At, ZIP_FL_ENC_RAW);
        zip_uint8_t System = 0;
        zip_uint32_t Attributes = 0;
        if (!Stored || zip_file_get_external_attributes(Archive.get(), At, 0, &System, &Attributes) != 0)
            continue; // the installer refuses the song then, before any member is placed
        std::optional<uint32_t> Mode;
        if (System == ZIP_OPSYS_UNIX)
            Mode = Attributes >> 16;
        const std::string_view Name = Stored;
        const uint32_t Type = Mode ? (*Mode & S_IFMT) : 0;
        const bool Trailing = !Name.empty() && IsSeparator(Name.back());
        const std::vector<std::string> Expected = SplitName(Name);
        TMemberPlace Place;
        const TMemberVerdict Verdict = CheckMember(Name, Mode, Place);
        if (Verdict == TMemberVerdict::Unsafe)
            continue;
        // Whatever is kept or left out could not have led outward.
        FUZZ_CHECK(!Outward(Name, Expected));
        FUZZ_CHECK(Place.Parts == Expected);
        FUZZ_CHECK(Place.Folder == (Trailing || Type == S_IFDIR));
        bool Mac = false;
        for (const std::string &Part : Place.Parts)
            Mac = Mac || Part == "__MACOSX";
        const std::string Last = Place.Parts.empty() ? std::string() : Place.Parts.back();
        const bool Companion = Mac || (!Place.Folder && (Last.starts_with("._") || Last == ".DS_Store"));
        if (Verdict == TMemberVerdict::LeaveOut) {
            // Mac OS's companions, or a folder entry for the song's own top.
            FUZZ_CHECK(Companion || (Place.Parts.empty() && Place.Folder));
            continue;
        }
        FUZZ_CHECK(!Companion && !Place.Parts.empty());
        for (const std::string &Part : Place.Parts)
            FUZZ_CHECK(!Part.empty() && Part != "." && Part.find_first_of("/\\") == std::string::npos);
        // A link, a device, a pipe or a socket is never unpacked, nor a file named as a folder.
        FUZZ_CHECK(Type == 0 || Type == S_IFREG || Type == S_IFDIR);
        FUZZ_CHECK(!(Type == S_IFREG && Trailing));
    }
}

void RemoveRoot()
{
    ::unlink(Dropped.c_str());
    ::rmdir(Temp.c_str());
    ::rmdir(Root.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *Base = std::getenv("TMPDIR");
    std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/tendrixer-fuzz-XXXXXX";
    if (!::mkdtemp(Template.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    Root = Template;
    Temp = Root + "/temp";
    Dropped = Root + "/dropped.zip";
    if (::mkdir(Temp.c_str(), 0700) != 0) {
        std::perror("mkdir");
        std::exit(1);
    }
    ::setenv("TEMP", Temp.c_str(), 1);
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const int Fd = ::open(Dropped.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(Fd >= 0);
    FUZZ_CHECK(::write(Fd, Data, Size) == static_cast<ssize_t>(Size));
    ::close(Fd);

    std::optional<TSongInfo> Info;
    try {
        Info = ReadSongArchive(Dropped);
    } catch (const TDropError &e) {
        // Only an unusable temporary folder or an unreadable copy may throw; neither can happen here.
        std::fprintf(stderr, "unexpected drop error: %s\n", e.what());
        std::abort();
    }
    FUZZ_CHECK(EntryCount(Temp) == 0);
    FUZZ_CHECK(EntryCount(Root) == 2);

    // The scratch copy must carry the member's bytes unchanged.
    const std::optional<std::string> Member = ReadInfoMember(Dropped);
    FUZZ_CHECK(Info.has_value() == Member.has_value());
    if (Member) {
        FUZZ_CHECK(Member->size() <= MaxInfoFileSize);
        // The values are the text's alone; the problems also ask the archive for the files named.
        TSongInfo Values = *Info;
        Values.Problems.clear();
        FUZZ_CHECK(Values == ParseInfoDat(ReadTextLines(*Member)));
    }
    // The map hash starts from the same description, and reads nothing the folder would keep.
    FUZZ_CHECK(!ComputeMapHash(Dropped) || Member);
    // So does the cover, within its bound.
    const std::optional<std::string> Cover = ReadCoverBytes(Dropped);
    FUZZ_CHECK(!Cover || (Member && !Cover->empty() && Cover->size() <= MaxCoverBytes));
    CheckMembers(Dropped);
    FUZZ_CHECK(EntryCount(Root) == 2);
    return 0;
}
