#include "songarchive.h"

#include "asciicase.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


struct TZipDiscard {
    void operator()(zip_t *Za) const { zip_discard(Za); } // read-only: nothing to write back
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;

struct TZipClose {
    void operator()(zip_file_t *Zf) const { zip_fclose(Zf); }
};
using TZipFile = std::unique_ptr<zip_file_t, TZipClose>;

// A file descriptor held the way unique_ptr holds a pointer; -1 is none.
struct TCloseFd {
    struct pointer {
        int Fd = -1;
        pointer() = default;
        pointer(std::nullptr_t) {}
        pointer(int Descriptor) : Fd(Descriptor) {}
        explicit operator bool() const { return Fd >= 0; }
        bool operator==(const pointer &) const = default;
    };
    void operator()(pointer Handle) const { ::close(Handle.Fd); }
};
using TFd = std::unique_ptr<int, TCloseFd>;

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

    // Up to Length bytes at Offset; fewer when the file has become shorter since it was opened.
    zip_int64_t ReadAt(char *Out, zip_uint64_t Length, zip_uint64_t Offset)
    {
        zip_uint64_t Done = 0;
        while (Done < Length && Offset + Done < Size_) {
            const ssize_t n = ::pread(Fd_.get().Fd, Out + Done, Length - Done, static_cast<off_t>(Offset + Done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                zip_error_set(&Error_, ZIP_ER_READ, errno);
                return -1;
            }
            if (n == 0)
                break;
            Done += static_cast<zip_uint64_t>(n);
        }
        return static_cast<zip_int64_t>(Done);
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
            const zip_int64_t n = ReadAt(Out, Length, Offset_);
            if (n > 0)
                Offset_ += static_cast<zip_uint64_t>(n);
            return n;
        }
        if (!Cached) {
            const zip_int64_t n = ReadAt(Block_, std::min<zip_uint64_t>(sizeof Block_, Size_ - Offset_), Offset_);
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
            const zip_int64_t To = zip_source_seek_compute_offset(Self->Offset_, Self->Size_, Data, Length, &Self->Error_);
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

// A link entry's data is a path, not a description; it never counts as one.
bool IsLinkEntry(zip_t *Za, zip_int64_t Index)
{
    zip_uint8_t OpSys = 0;
    zip_uint32_t Attributes = 0;
    return zip_file_get_external_attributes(Za, static_cast<zip_uint64_t>(Index), 0, &OpSys, &Attributes) == 0 &&
           OpSys == ZIP_OPSYS_UNIX && S_ISLNK(Attributes >> 16);
}

// Opens a regular file as a ZIP archive, read-only; nullptr when it is none. Identity (if given)
// gets the file as soon as it is known to be a regular one.
zip_t *OpenArchive(const std::string &ArchivePath, TFileIdentity *Identity = nullptr)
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
    return Za;
}

// Only the archive's top level counts: names are compared whole, never with ZIP_FL_NODIR.
zip_int64_t LocateInfoMember(zip_t *Za)
{
    const zip_int64_t Exact = zip_name_locate(Za, InfoFileName, ZIP_FL_ENC_RAW);
    if (Exact >= 0 && !IsLinkEntry(Za, Exact))
        return Exact;
    const zip_int64_t Count = zip_get_num_entries(Za, 0);
    zip_int64_t CaseVariant = -1;
    for (zip_int64_t i = 0; i < Count; ++i) {
        const char *Name = zip_get_name(Za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!Name || !EqualsIgnoringAsciiCase(Name, InfoFileName) || IsLinkEntry(Za, i))
            continue;
        if (std::strcmp(Name, InfoFileName) == 0)
            return i;
        if (CaseVariant < 0)
            CaseVariant = i;
    }
    return CaseVariant;
}

// A top-level member by the name a description gives it: exact first, else ignoring ASCII case
// (map sites and Windows folders match names so). -1 when there is none.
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

// Every byte of one member, in pieces, to Sink; false when it is damaged or above Limit.
bool StreamMember(zip_t *Za, zip_int64_t Index, uint64_t Limit, const std::function<void(std::string_view)> &Sink)
{
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &Stat) != 0)
        return false;
    if ((Stat.valid & ZIP_STAT_SIZE) && Stat.size > Limit)
        return false;
    TZipFile Member(zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), 0));
    if (!Member.get())
        return false;
    uint64_t Done = 0;
    char Buf[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(Member.get(), Buf, sizeof Buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        Done += static_cast<uint64_t>(n);
        if (Done > Limit)
            return false;
        Sink(std::string_view(Buf, static_cast<size_t>(n)));
    }
    // As for the description: a deflated member whose size disagrees with its header is damaged.
    return !(Stat.valid & ZIP_STAT_SIZE) || Done == Stat.size;
}

// Removes the scratch folder with whatever is in it, on every way out.
class TScratchFolder {
public:
    explicit TScratchFolder(std::string Path) : Path_(std::move(Path)) {}
    ~TScratchFolder()
    {
        if (Path_.empty())
            return;
        // Normally the copy is gone already; only a folder left with something in it is listed.
        if (::rmdir(Path_.c_str()) == 0)
            return;
        if (DIR *Dir = ::opendir(Path_.c_str())) {
            const int DirFd = ::dirfd(Dir);
            while (const dirent *Entry = ::readdir(Dir)) {
                const std::string_view Name = Entry->d_name;
                if (Name != "." && Name != "..")
                    ::unlinkat(DirFd, Entry->d_name, 0);
            }
            ::closedir(Dir);
        }
        ::rmdir(Path_.c_str()); // a failure to remove it is ignored on purpose
    }
    TScratchFolder(const TScratchFolder &) = delete;
    TScratchFolder &operator=(const TScratchFolder &) = delete;
    const std::string &Path() const { return Path_; }

private:
    std::string Path_;
};

void EnsureFolderExists(const std::string &Folder)
{
    struct stat St {};
    if (::stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
        return;
    if (::mkdir(Folder.c_str(), 0700) != 0) {
        const int Err = errno;
        // mkdir's "File exists" would puzzle a user whose folder is a link to nothing.
        std::string Link = Folder;
        while (Link.size() > 1 && Link.back() == '/')
            Link.pop_back();
        char Target[4096];
        const ssize_t n = ::readlink(Link.c_str(), Target, sizeof Target);
        if (Err == EEXIST && n >= 0)
            throw TDropError(TDropError::TempFolderIsDanglingLink, Folder, Err,
                             std::string(Target, static_cast<size_t>(n)));
        throw TDropError(TDropError::TempFolderNotCreated, Folder, Err);
    }
}

bool WriteAll(int Fd, std::string_view Data)
{
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// false: the copy could not be written (disk full, ...), which counts as a failed extraction.
// The written copy, still open; -1 when it could not be written.
int WriteScratchCopy(const std::string &Path, std::string_view Data)
{
    TFd Fd(::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!Fd || !WriteAll(Fd.get().Fd, Data))
        return -1;
    return Fd.release().Fd;
}

// Read back through the descriptor that wrote it: opening it again by name costs two more
// system calls per archive. The bytes replace Buffer's (what was written) in its own storage,
// which gets one byte more so that a single pread that comes back short shows the end; a
// regular file reads short only at its end.
std::string ReadScratchCopy(int Fd, const std::string &Path, std::string Buffer)
{
    size_t Used = 0;
    Buffer.resize(Buffer.size() + 1);
    for (;;) {
        if (Used == Buffer.size())
            Buffer.resize(Buffer.size() * 2);
        const ssize_t n = ::pread(Fd, Buffer.data() + Used, Buffer.size() - Used, static_cast<off_t>(Used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw TDropError(TDropError::CopyNotRead, Path, errno);
        }
        Used += static_cast<size_t>(n);
        if (n == 0 || Used < Buffer.size())
            break;
    }
    Buffer.resize(Used);
    return Buffer;
}

} // namespace

TDropError::TDropError(TKind Kind, std::string Path, int Errno, std::string LinkTarget, const std::string &What)
    : std::runtime_error(What.empty() ? Path : What), Kind(Kind), Path(std::move(Path)), Errno(Errno),
      LinkTarget(std::move(LinkTarget))
{
}

TDropError TDropError::Unforeseen(const std::string &What)
{
    return TDropError(Unexpected, {}, 0, {}, What);
}

std::string TempFolder()
{
    std::string Folder = "/tmp/";
    for (const char *Name : {"TEMP", "TMP", "TMPDIR"}) {
        const char *Value = std::getenv(Name);
        if (Value && *Value) {
            Folder = Value;
            break;
        }
    }
    if (Folder.back() != '/')
        Folder += '/';
    return Folder;
}

std::optional<std::string> ReadInfoMember(const std::string &ArchivePath, bool *Missing, TFileIdentity *Identity)
{
    if (Missing)
        *Missing = false;
    TZipArchive Archive(OpenArchive(ArchivePath, Identity));
    zip_t *Za = Archive.get();
    if (!Za)
        return std::nullopt;

    const zip_int64_t Index = LocateInfoMember(Za);
    if (Index < 0) {
        if (Missing)
            *Missing = true;
        return std::nullopt;
    }
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Za, static_cast<zip_uint64_t>(Index), 0, &Stat) != 0)
        return std::nullopt;
    if ((Stat.valid & ZIP_STAT_SIZE) && Stat.size > MaxInfoFileSize)
        return std::nullopt;

    TZipFile Member(zip_fopen_index(Za, static_cast<zip_uint64_t>(Index), 0));
    if (!Member.get())
        return std::nullopt;
    // Inflated straight into the result, with room for one byte more than declared: a read
    // that fills it shows a member longer than its header says. A declared size is not taken
    // on trust beyond what real descriptions need; more room comes as the bytes do.
    constexpr size_t FirstRoom = 64 * 1024;
    const bool SizeKnown = Stat.valid & ZIP_STAT_SIZE;
    std::string Data(SizeKnown ? std::min<size_t>(static_cast<size_t>(Stat.size) + 1, FirstRoom) : FirstRoom, '\0');
    size_t Used = 0;
    for (;;) {
        if (Used == Data.size())
            Data.resize(std::min<size_t>(Data.size() * 2, MaxInfoFileSize + 1));
        const zip_int64_t n = zip_fread(Member.get(), Data.data() + Used, Data.size() - Used);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        Used += static_cast<size_t>(n);
        // The declared size may lie; the bytes actually inflated are what count.
        if (Used > MaxInfoFileSize)
            return std::nullopt;
    }
    // libzip checks the size of stored members only; a deflated one that disagrees with its
    // header is just as damaged.
    if (SizeKnown && Used != Stat.size)
        return std::nullopt;
    Data.resize(Used);
    return Data;
}

bool ReadInfoAndNamedMembers(const std::string &ArchivePath,
                             const std::function<std::optional<std::vector<std::string>>(std::string_view Info)> &NamesFor,
                             const std::function<void(std::string_view Bytes)> &Sink)
{
    TZipArchive Archive(OpenArchive(ArchivePath));
    zip_t *Za = Archive.get();
    if (!Za)
        return false;
    const zip_int64_t InfoIndex = LocateInfoMember(Za);
    std::string Info;
    if (InfoIndex < 0 || !StreamMember(Za, InfoIndex, MaxInfoFileSize, [&](std::string_view Piece) { Info += Piece; }))
        return false;
    Sink(Info);
    const std::optional<std::vector<std::string>> Names = NamesFor(Info);
    if (!Names)
        return false;
    // Version-4 maps name one lightshow file for many difficulties: a member named again later
    // is kept in memory rather than inflated again, up to a bound whatever the archive.
    std::vector<std::pair<std::string, std::string>> Kept;
    uint64_t KeptBytes = 0, Passed = 0;
    for (size_t i = 0; i < Names->size(); ++i) {
        const std::string &Name = (*Names)[i];
        const auto Known = std::find_if(Kept.begin(), Kept.end(), [&](const auto &K) { return K.first == Name; });
        if (Known != Kept.end()) {
            Passed += Known->second.size();
            if (Passed > MaxNamedMembersSize)
                return false;
            Sink(Known->second);
            continue;
        }
        const zip_int64_t Index = LocateNamedMember(Za, Name);
        if (Index < 0)
            return false;
        const bool Again = std::find(Names->begin() + static_cast<std::ptrdiff_t>(i) + 1, Names->end(), Name) != Names->end();
        std::string *Keep = Again ? &Kept.emplace_back(Name, std::string()).second : nullptr;
        const bool Read = StreamMember(Za, Index, MaxNamedMembersSize - Passed, [&](std::string_view Piece) {
            if (Keep && KeptBytes + Piece.size() > MaxInfoFileSize) {
                KeptBytes -= Keep->size();
                Kept.pop_back();
                Keep = nullptr;
            }
            if (Keep) {
                Keep->append(Piece);
                KeptBytes += Piece.size();
            }
            Passed += Piece.size();
            Sink(Piece);
        });
        if (!Read)
            return false;
    }
    return true;
}

std::optional<TSongInfo> ReadSongArchive(const std::string &FileName, TFileIdentity *Identity)
{
    const std::string Temp = TempFolder();
    const std::string Pattern = Temp + "tendrixer-XXXXXX";
    std::string Template = Pattern;
    // The temporary folder is looked at only when the scratch folder cannot be made in it: a
    // stat per archive is a measurable share of a big drop.
    if (!::mkdtemp(Template.data())) {
        EnsureFolderExists(Temp);
        Template = Pattern;
        if (!::mkdtemp(Template.data()))
            return std::nullopt;
    }
    TScratchFolder Scratch(Template);
    const std::string CopyPath = Scratch.Path() + "/" + InfoFileName;

    TFd Copy;
    std::optional<std::string> Member = ReadInfoMember(FileName, nullptr, Identity);
    if (!Member)
        return std::nullopt;
    Copy.reset(WriteScratchCopy(CopyPath, *Member));
    if (!Copy)
        return std::nullopt; // disk full and the like: a failed extraction

    // The copy's bytes replace the member's in the same storage.
    const std::string Bytes = ReadScratchCopy(Copy.get().Fd, CopyPath, std::move(*Member));
    // A write the file system refuses only when the copy is closed is a failed extraction too.
    if (::close(Copy.release().Fd) != 0)
        return std::nullopt;
    ::unlink(CopyPath.c_str()); // the folder's removal below catches a failure here
    return ParseInfoText(Bytes);
}
