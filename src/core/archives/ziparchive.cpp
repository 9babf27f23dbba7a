// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ziparchive.h"

#include "asciicase.h"
#include "fdio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sys/stat.h>

namespace {

struct TZipClose {
    void operator()(zip_file_t *Zf) const { zip_fclose(Zf); }
};
using TZipFile = std::unique_ptr<zip_file_t, TZipClose>;

// libzip's own descriptor source goes through stdio: a dup, an fdopen, repeated fstats and a
// seek before every read, about a dozen system calls per archive that a big drop pays for
// thousands of times. This source reads with pread alone and owns the descriptor.
class TPreadSource {
public:
    static zip_source_t *Create(int Fd, const struct stat &St, zip_error_t *Error)
    {
        auto *Source = new TPreadSource(Fd, St);
        zip_source_t *Zs = zip_source_function_create(&TPreadSource::Callback, Source, Error);
        if (!Zs) {
            static_cast<void>(Source->Fd_.release()); // the caller keeps it on failure
            delete Source;
        }
        return Zs;
    }

private:
    TPreadSource(int Fd, const struct stat &St)
        : Fd_(Fd), Size_(static_cast<zip_uint64_t>(St.st_size)), MTime_(St.st_mtime)
    {
        zip_error_init(&Error_);
    }
    ~TPreadSource() { zip_error_fini(&Error_); }

    // Length bytes at Offset, which the callers keep within the size the file had when it was
    // opened; fewer when it has become shorter since.
    zip_int64_t ReadFile(char *Out, zip_uint64_t Length, zip_uint64_t Offset)
    {
        const ssize_t n = ReadAt(Fd_.get().Fd, Out, static_cast<size_t>(Length), static_cast<off_t>(Offset));
        if (n < 0)
            zip_error_set(&Error_, ZIP_ER_READ, errno);
        return static_cast<zip_int64_t>(n);
    }

    // libzip reads the archive's last 64 KiB, then a few bytes of the member's local header,
    // then the member's data in pieces. The big read goes straight into libzip's buffer; the
    // small ones that follow mostly lie in one block read ahead, so the member costs one pread.
    zip_int64_t Read(void *Data, zip_uint64_t Length)
    {
        if (Offset_ >= Size_ || Length == 0)
            return 0;
        Length = std::min(Length, Size_ - Offset_);
        auto *Out = static_cast<char *>(Data);
        const bool Cached = Offset_ >= BlockStart_ && Offset_ + Length <= BlockStart_ + BlockSize_;
        if (!Cached && Length >= sizeof Block_) {
            const zip_int64_t n = ReadFile(Out, Length, Offset_);
            if (n > 0)
                Offset_ += static_cast<zip_uint64_t>(n);
            return n;
        }
        if (!Cached) {
            const zip_int64_t n = ReadFile(Block_, std::min<zip_uint64_t>(sizeof Block_, Size_ - Offset_), Offset_);
            if (n < 0) {
                BlockSize_ = 0;
                return -1;
            }
            BlockSize_ = static_cast<size_t>(n);
            BlockStart_ = Offset_;
        }
        const zip_uint64_t Available = std::min(Length, BlockStart_ + BlockSize_ - Offset_);
        std::memcpy(Out, Block_ + (Offset_ - BlockStart_), static_cast<size_t>(Available));
        Offset_ += Available;
        return static_cast<zip_int64_t>(Available);
    }

    static zip_int64_t Callback(void *User, void *Data, zip_uint64_t Length, zip_source_cmd_t Command)
    {
        auto *Self = static_cast<TPreadSource *>(User);
        switch (Command) {
        case ZIP_SOURCE_OPEN:
            Self->Offset_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return Self->Read(Data, Length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t To =
                zip_source_seek_compute_offset(Self->Offset_, Self->Size_, Data, Length, &Self->Error_);
            if (To < 0)
                return -1;
            Self->Offset_ = static_cast<zip_uint64_t>(To);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(Self->Offset_);
        case ZIP_SOURCE_STAT: {
            auto *St = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Length, &Self->Error_);
            if (!St)
                return -1;
            zip_stat_init(St);
            St->size = Self->Size_;
            St->mtime = Self->MTime_;
            St->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&Self->Error_, Data, Length);
        case ZIP_SOURCE_FREE:
            delete Self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        default:
            zip_error_set(&Self->Error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    TFd Fd_;
    zip_uint64_t Size_;
    time_t MTime_;
    zip_uint64_t Offset_ = 0;
    size_t BlockSize_ = 0;
    zip_uint64_t BlockStart_ = 0;
    char Block_[16 * 1024]; // not zero-filled: pread overwrites what is used
    zip_error_t Error_;
};

bool IsLinkEntry(zip_t *Za, zip_int64_t Index)
{
    zip_uint8_t OpSys = 0;
    zip_uint32_t Attributes = 0;
    return zip_file_get_external_attributes(Za, static_cast<zip_uint64_t>(Index), 0, &OpSys, &Attributes) == 0 &&
           OpSys == ZIP_OPSYS_UNIX && S_ISLNK(Attributes >> 16);
}

// Where ReadMemberInto puts a member's bytes as they are inflated.
class TMemberTarget {
public:
    // Once, before any Room: the size the member's header declares, if it declares one.
    virtual void Expect(std::optional<uint64_t> Declared) = 0;
    // Where the next bytes go; never empty.
    virtual std::span<char> Room() = 0;
    // The first Count bytes of the last Room now hold the member's next bytes.
    virtual void Filled(size_t Count) = 0;

protected:
    ~TMemberTarget() = default;
};

// The one way a member is read, with the checks ReadMember's description gives.
bool ReadMemberInto(zip_t *Za, zip_int64_t Index, uint64_t Limit, TMemberTarget &Target)
{
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &Stat) != 0)
        return false;
    const bool SizeKnown = Stat.valid & ZIP_STAT_SIZE;
    if (SizeKnown && Stat.size > Limit)
        return false;
    TZipFile Member(zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), 0));
    if (!Member)
        return false;
    Target.Expect(SizeKnown ? std::optional<uint64_t>(Stat.size) : std::nullopt);
    uint64_t Done = 0;
    for (;;) {
        const std::span<char> Room = Target.Room();
        const zip_int64_t n = zip_fread(Member.get(), Room.data(), Room.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        Done += static_cast<uint64_t>(n);
        // The declared size may lie; the bytes actually inflated are what count.
        if (Done > Limit)
            return false;
        Target.Filled(static_cast<size_t>(n));
    }
    // libzip checks the size of stored members only; a deflated one that disagrees with its
    // header is just as damaged.
    return !SizeKnown || Done == Stat.size;
}

// Each piece through one buffer to a sink.
class TPieceTarget final : public TMemberTarget {
public:
    explicit TPieceTarget(const std::function<void(std::string_view)> &Sink) : Sink_(Sink) {}
    void Expect(std::optional<uint64_t>) override {}
    std::span<char> Room() override { return Buffer_; }
    void Filled(size_t Count) override { Sink_(std::string_view(Buffer_, Count)); }

private:
    const std::function<void(std::string_view)> &Sink_;
    char Buffer_[64 * 1024]; // not zero-filled: the member overwrites what is used
};

// Straight into one string, with room for one byte more than declared: a read that fills it
// shows a member longer than its header says. A declared size is not taken on trust beyond what
// real descriptions need; more room comes as the bytes do.
class TWholeTarget final : public TMemberTarget {
public:
    explicit TWholeTarget(uint64_t Limit) : Limit_(Limit) {}
    void Expect(std::optional<uint64_t> Declared) override
    {
        constexpr size_t FirstRoom = 64 * 1024;
        Bytes_.assign(Declared ? static_cast<size_t>(std::min<uint64_t>(*Declared + 1, FirstRoom)) : FirstRoom, '\0');
    }
    std::span<char> Room() override
    {
        if (Used_ == Bytes_.size())
            Bytes_.resize(static_cast<size_t>(std::min<uint64_t>(Bytes_.size() * 2, Limit_ + 1)));
        return {Bytes_.data() + Used_, Bytes_.size() - Used_};
    }
    void Filled(size_t Count) override { Used_ += Count; }
    std::string Take()
    {
        Bytes_.resize(Used_);
        return std::move(Bytes_);
    }

private:
    uint64_t Limit_;
    std::string Bytes_;
    size_t Used_ = 0;
};

} // namespace

TZipArchive OpenZipArchive(const std::string &ArchivePath, std::optional<TFileIdentity> *Identity)
{
    // O_NONBLOCK: a dropped named pipe without a writer must not hang the window.
    TFd Fd(::open(ArchivePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!Fd)
        return nullptr;
    struct stat St {};
    if (::fstat(Fd.get().Fd, &St) != 0 || !S_ISREG(St.st_mode))
        return nullptr;
    if (Identity)
        *Identity = IdentityOf(St);

    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t *Source = TPreadSource::Create(Fd.get().Fd, St, &Error);
    if (!Source) {
        zip_error_fini(&Error);
        return nullptr;
    }
    static_cast<void>(Fd.release()); // the source owns the descriptor now
    zip_t *Za = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    zip_error_fini(&Error);
    if (!Za)
        zip_source_free(Source);
    return TZipArchive(Za);
}

zip_int64_t LocateStoredMember(zip_t *Za, const char *Name)
{
    const zip_int64_t Exact = zip_name_locate(Za, Name, ZIP_FL_ENC_RAW);
    if (Exact >= 0 && !IsLinkEntry(Za, Exact))
        return Exact;
    const zip_int64_t Count = zip_get_num_entries(Za, 0);
    zip_int64_t CaseVariant = -1;
    for (zip_int64_t i = 0; i < Count; ++i) {
        const char *Entry = zip_get_name(Za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!Entry || !EqualsIgnoringAsciiCase(Entry, Name) || IsLinkEntry(Za, i))
            continue;
        if (std::strcmp(Entry, Name) == 0)
            return i;
        if (CaseVariant < 0)
            CaseVariant = i;
    }
    return CaseVariant;
}

zip_int64_t LocateNamedMember(zip_t *Za, const std::string &Name)
{
    if (Name.empty() || Name.find('/') != std::string::npos || Name.find('\\') != std::string::npos)
        return -1;
    const zip_int64_t Exact = zip_name_locate(Za, Name.c_str(), 0);
    if (Exact >= 0)
        return IsLinkEntry(Za, Exact) ? -1 : Exact;
    const zip_int64_t Count = zip_get_num_entries(Za, 0);
    for (zip_int64_t i = 0; i < Count; ++i) {
        const char *Entry = zip_get_name(Za, static_cast<zip_uint64_t>(i), 0);
        if (Entry && EqualsIgnoringAsciiCase(Entry, Name) && !IsLinkEntry(Za, i))
            return i;
    }
    return -1;
}

bool ReadMember(zip_t *Za, zip_int64_t Index, uint64_t Limit, const std::function<void(std::string_view)> &Sink)
{
    TPieceTarget Target(Sink);
    return ReadMemberInto(Za, Index, Limit, Target);
}

std::optional<std::string> ReadWholeMember(zip_t *Za, zip_int64_t Index, uint64_t Limit)
{
    TWholeTarget Target(Limit);
    if (!ReadMemberInto(Za, Index, Limit, Target))
        return std::nullopt;
    return Target.Take();
}

namespace {

// Up to Count of the member's bytes as the archive holds them, compressed or not.
std::string ReadRawStart(zip_t *Za, zip_int64_t Index, size_t Count)
{
    std::string Bytes(Count, '\0');
    size_t Done = 0;
    if (TZipFile Member(zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), ZIP_FL_COMPRESSED)); Member)
        while (Done < Count) {
            const zip_int64_t n = zip_fread(Member.get(), Bytes.data() + Done, Count - Done);
            if (n <= 0)
                break;
            Done += static_cast<size_t>(n);
        }
    Bytes.resize(Done);
    return Bytes;
}

// The start of a stored or a deflated member without setting up an inflater: audio hardly
// compresses, so deflate mostly keeps it in stored blocks, and the first block's header says
// where its bytes lie. nullopt where the member must be inflated after all.
std::optional<std::string> StartAsStored(zip_t *Za, zip_int64_t Index, size_t Count)
{
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_COMP_METHOD) ||
        !(Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || Stat.encryption_method != ZIP_EM_NONE)
        return std::nullopt;
    if (Stat.comp_method == ZIP_CM_STORE)
        return ReadRawStart(Za, Index, Count);
    if (Stat.comp_method != ZIP_CM_DEFLATE)
        return std::nullopt;
    // A stored block: three header bits, padding to the byte, its length and the length's
    // complement (two bytes each, least significant first), then its bytes.
    constexpr size_t BlockHeader = 5;
    std::string Raw = ReadRawStart(Za, Index, BlockHeader + Count);
    if (Raw.size() < BlockHeader || (Raw[0] & 0x06) != 0)
        return std::nullopt;
    const auto Byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(Raw[i])); };
    const unsigned Length = Byte(1) | Byte(2) << 8;
    const bool Last = Raw[0] & 0x01;
    if ((Length ^ (Byte(3) | Byte(4) << 8)) != 0xFFFF || (Length < Count && !Last))
        return std::nullopt;
    const size_t Kept = std::min<size_t>({Length, Count, Raw.size() - BlockHeader});
    if (Kept < std::min<size_t>(Length, Count))
        return std::nullopt; // the archive ends early: inflating says how it is damaged
    return Raw.substr(BlockHeader, Kept);
}

} // namespace

std::string ReadMemberStart(zip_t *Za, zip_int64_t Index, size_t Count)
{
    if (std::optional<std::string> Stored = StartAsStored(Za, Index, Count))
        return std::move(*Stored);
    std::string Bytes(Count, '\0');
    size_t Done = 0;
    if (TZipFile Member(zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), 0)); Member)
        while (Done < Count) {
            const zip_int64_t n = zip_fread(Member.get(), Bytes.data() + Done, Count - Done);
            if (n <= 0)
                break; // a member that cannot be read is as unplayable as one of the wrong kind
            Done += static_cast<size_t>(n);
        }
    Bytes.resize(Done);
    return Bytes;
}
