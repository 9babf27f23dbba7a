// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes dropped as a file: the reader and the map hash must not crash or leak, the reader
// must agree with a direct read of the member, and its private temporary folder must be empty every time.
#include "droperror.h"
#include "fuzzcheck.h"
#include "maphash.h"
#include "songarchive.h"
#include "songcover.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    FUZZ_CHECK(EntryCount(Root) == 2);
    return 0;
}
