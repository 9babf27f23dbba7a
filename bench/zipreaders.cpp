// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zipreaders.h"

#include "asciicase.h"

#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gets the text of "info.dat" out of a ZIP archive in ways of rising or falling cost, to compare
// against each other. One path leaves all parsing to libzip, and a second wraps it in a temporary
// folder where the text is written to a file and read back. The third parses the ZIP records by
// hand with as few reads as it can and calls zlib directly. A failed step gives an empty optional
// or false, with no reason attached.
constexpr std::string_view MemberName = "info.dat";

// Owns one descriptor, so each early return in FloorReadInfo closes the archive. It cannot be
// copied, since two owners would close the same number twice. A negative value from a failed open
// may be held and is not closed.
class TFd {
public:
    explicit TFd(int Fd) : Fd_(Fd) {}
    ~TFd()
    {
        if (Fd_ >= 0)
            ::close(Fd_);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int get() const { return Fd_; }

private:
    int Fd_;
};


uint16_t Le16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 would
// not fit a signed int. The bytes 50 4b 05 06 give 0x06054b50 whatever the byte order of the
// machine.
uint32_t Le32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Succeeds only with all Size bytes: short reads continue where they stopped, an interrupted call
// is retried, and reaching the end of the file early counts as failure.
bool PreadAll(int Fd, void *Buf, size_t Size, off_t Offset)
{
    auto *p = static_cast<char *>(Buf);
    while (Size > 0) {
        const ssize_t n = ::pread(Fd, p, Size, Offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        Size -= static_cast<size_t>(n);
        Offset += n;
    }
    return true;
}

bool WriteAll(int Fd, std::string_view Data)
{
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        Data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> LibzipReadInfo(const std::string &ArchivePath)
{
    int Err = 0;
    zip_t *Za = zip_open(ArchivePath.c_str(), ZIP_RDONLY, &Err);
    if (!Za)
        return std::nullopt;
    std::optional<std::string> Result;
    // Without ZIP_FL_NODIR the whole stored path is compared, so an "info.dat" inside a subfolder
    // does not match.
    zip_int64_t Index = zip_name_locate(Za, "info.dat", ZIP_FL_ENC_RAW);
    if (Index < 0)
        Index = zip_name_locate(Za, "info.dat", ZIP_FL_ENC_RAW | ZIP_FL_NOCASE);
    zip_stat_t St;
    zip_stat_init(&St);
    if (Index >= 0 && zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &St) == 0 && (St.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *Zf = zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), 0)) {
            // A byte to spare, as the program keeps for reading its copy back in place.
            std::string Data(St.size + 1, '\0');
            // A short or failed read leaves Result empty, so partial text is not returned.
            if (zip_fread(Zf, Data.data(), St.size) == static_cast<zip_int64_t>(St.size)) {
                Data.resize(St.size);
                Result = std::move(Data);
            }
            zip_fclose(Zf);
        }
    }
    // Discarding frees the archive without trying to write anything back to it.
    zip_discard(Za);
    return Result;
}

namespace {

// Into the scratch folder and back, with the program's calls: created and written, read back
// through the same descriptor into the text's own storage with a byte to spare (one pread that
// comes back short shows the end), closed, removed.
bool CopyRoundTrip(const std::string &Scratch, std::string &Text)
{
    const std::string Copy = Scratch + "/info.dat";
    const int Fd = ::open(Copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool Ok = Fd >= 0 && WriteAll(Fd, Text);
    size_t Used = 0;
    // For a text of 1000 bytes the buffer becomes 1001; the first pread returns 1000, which is
    // less than the buffer, so the end is known without a second call.
    Text.resize(Text.size() + 1);
    while (Ok) {
        if (Used == Text.size())
            Text.resize(Text.size() * 2);
        // pread takes its own offset, so the file position that the writes left at the end does
        // not matter.
        const ssize_t n = ::pread(Fd, Text.data() + Used, Text.size() - Used, static_cast<off_t>(Used));
        Ok = n >= 0;
        if (n > 0)
            Used += static_cast<size_t>(n);
        if (n <= 0 || Used < Text.size())
            break;
    }
    // Drops the spare byte. If the copy could not be created or written, Used is still 0 and the
    // text ends up empty.
    Text.resize(Used);
    if (Fd >= 0 && ::close(Fd) != 0)
        Ok = false;
    ::unlink(Copy.c_str());
    return Ok;
}

} // namespace

bool ScratchFolderRoundTrip(std::string &Text, const std::string &TempFolder)
{
    std::string Scratch = TempFolder + "bench-XXXXXX";
    if (!::mkdtemp(Scratch.data()))
        return false;
    const bool Ok = CopyRoundTrip(Scratch, Text);
    ::rmdir(Scratch.c_str());
    return Ok;
}

std::optional<std::string> LibzipWithScratchFolder(const std::string &ArchivePath, const std::string &TempFolder)
{
    // In the program's order: the scratch folder is made before the archive is opened.
    std::string Scratch = TempFolder + "bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on Scratch holds the real folder
    // name.
    if (!::mkdtemp(Scratch.data()))
        return std::nullopt;
    std::optional<std::string> Text = LibzipReadInfo(ArchivePath);
    // An archive without the member skips the copy, but its folder is still made and removed.
    if (Text && !CopyRoundTrip(Scratch, *Text))
        Text.reset();
    ::rmdir(Scratch.c_str());
    return Text;
}

// Works from the back: finds the end record in the last 4096 bytes, follows it to the central
// directory, picks the entry there, then reads and unpacks its data. An archive comment longer
// than 4074 bytes pushes the end record out of reach and gives no result.
std::optional<std::string> FloorReadInfo(const std::string &ArchivePath)
{
    TFd Fd(::open(ArchivePath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat St {};
    if (Fd.get() < 0 || ::fstat(Fd.get(), &St) != 0 || St.st_size < 22)
        return std::nullopt;
    const uint64_t Size = static_cast<uint64_t>(St.st_size);

    unsigned char Tail[4096];
    const size_t TailSize = Size < sizeof Tail ? Size : sizeof Tail;
    const uint64_t TailStart = Size - TailSize;
    if (!PreadAll(Fd.get(), Tail, TailSize, static_cast<off_t>(TailStart)))
        return std::nullopt;
    // One past the last place a 22-byte end record can start, as the loop decrements before use. A
    // file of exactly 22 bytes gives 1, so only offset 0 is tried. Going backwards finds the
    // signature nearest the end.
    size_t End = TailSize - 22 + 1;
    bool FoundEnd = false;
    while (End-- > 0) {
        if (Le32(Tail + End) == 0x06054b50) {
            FoundEnd = true;
            break;
        }
    }
    if (!FoundEnd)
        return std::nullopt;
    const uint32_t DirSize = Le32(Tail + End + 12);
    const uint32_t DirStart = Le32(Tail + End + 16);
    const uint16_t Entries = Le16(Tail + End + 10);

    std::string DirCopy;
    const unsigned char *Dir;
    // A directory already within the tail costs no further read. With a file of 10000 bytes the
    // tail starts at 5904, so a directory at 9000 lies at Tail + 3096. The sum is done in 64 bits
    // so that it cannot wrap.
    if (DirStart >= TailStart && DirStart + static_cast<uint64_t>(DirSize) <= TailStart + End) {
        Dir = Tail + (DirStart - TailStart);
    } else {
        DirCopy.resize(DirSize);
        if (!PreadAll(Fd.get(), DirCopy.data(), DirSize, DirStart))
            return std::nullopt;
        Dir = reinterpret_cast<const unsigned char *>(DirCopy.data());
    }

    const unsigned char *Chosen = nullptr;
    const unsigned char *p = Dir;
    const unsigned char *DirEnd = Dir + DirSize;
    for (uint16_t i = 0; i < Entries && p + 46 <= DirEnd && Le32(p) == 0x02014b50; ++i) {
        const uint16_t NameLen = Le16(p + 28);
        const std::string_view Name(reinterpret_cast<const char *>(p + 46), NameLen);
        if (Name == MemberName) {
            Chosen = p;
            break;
        }
        // Keeps the first match that differs in case, but goes on looking, since a later exact
        // name takes precedence.
        if (!Chosen && EqualsIgnoringAsciiCase(Name, MemberName))
            Chosen = p;
        p += 46 + NameLen + Le16(p + 30) + Le16(p + 32);
    }
    if (!Chosen)
        return std::nullopt;
    const uint16_t Method = Le16(Chosen + 10);
    const uint32_t Crc = Le32(Chosen + 16);
    const uint32_t Packed = Le32(Chosen + 20);
    const uint32_t Unpacked = Le32(Chosen + 24);
    const uint32_t Local = Le32(Chosen + 42);
    if ((Method != 0 && Method != 8) || Unpacked > 16u * 1024u * 1024u)
        return std::nullopt;

    // Header and data in one read; the local extra field is guessed to fit in the slack.
    const size_t Slack = 30 + MemberName.size() + 256;
    std::string Raw(Slack + Packed, '\0');
    // Near the end of the file the slack may reach past it, and PreadAll would then fail. With
    // Packed 500, Raw holds 794 bytes; for Local 300 in a file of 1000, only 700 are asked for.
    const size_t Want = Local + Raw.size() <= Size ? Raw.size() : static_cast<size_t>(Size - Local);
    if (!PreadAll(Fd.get(), Raw.data(), Want, Local))
        return std::nullopt;
    const auto *Lh = reinterpret_cast<const unsigned char *>(Raw.data());
    if (Le32(Lh) != 0x04034b50)
        return std::nullopt;
    // The local header has its own name and extra lengths, which may differ from those in the
    // directory, so the data is located from these. An 8-byte name and 28 extra bytes put it at
    // 66.
    const size_t DataStart = 30 + Le16(Lh + 26) + Le16(Lh + 28);
    if (DataStart + Packed > Want)
        return std::nullopt;

    std::string Out(Unpacked, '\0');
    if (Method == 0) {
        std::memcpy(Out.data(), Raw.data() + DataStart, Unpacked);
    } else {
        z_stream Z{};
        // Negative window bits select raw deflate, as ZIP members carry no zlib header or trailer.
        if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        Z.next_in = reinterpret_cast<Bytef *>(Raw.data() + DataStart);
        Z.avail_in = Packed;
        Z.next_out = reinterpret_cast<Bytef *>(Out.data());
        Z.avail_out = Unpacked;
        const int Rc = inflate(&Z, Z_FINISH);
        inflateEnd(&Z);
        // The output buffer has exactly the declared size, so the stream must both end in this one
        // call and fill it.
        if (Rc != Z_STREAM_END || Z.total_out != Unpacked)
            return std::nullopt;
    }
    if (crc32(0, reinterpret_cast<const Bytef *>(Out.data()), Unpacked) != Crc)
        return std::nullopt;
    return Out;
}
