// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilecases.h"

#include "rawzip.h"
#include "ziptestutil.h"

#include <zip.h>

#include <stdexcept>
#include <sys/stat.h>

// The header's extern declaration gives these const objects external linkage. A change to this
// text must be matched in HostileValues, which the readable cases expect.
const std::string HostileJson = R"({"_songName":"Title","_songAuthorName":"Artist","_levelAuthorName":"Mapper",)"
                                R"("_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Easy"}]}]})";
const TSongInfo HostileValues{"Title", "Artist", "Mapper", "Easy"};

namespace {

const std::string &Json = HostileJson;
const TSongInfo &Values = HostileValues;

// Large enough that deflate really compresses and a cut or a lie lands inside the data.
std::string BigJson()
{
    // The blanks follow the closing brace, so the values stay the same and sit at the very start:
    // a reader that accepted cut or unchecked data would still find them and give a row where none
    // is expected.
    return Json + std::string(200000, ' ');
}

// M is taken by value, so each case changes its own copy and the edit stays a single expression
// inside the table.
template <typename F>
TRawMember With(TRawMember M, F Change)
{
    Change(M);
    return M;
}

// libzip writes real encryption; the archive holds no password hint, so nothing can open it.
std::string Encrypted(uint16_t Method)
{
    TTestDir Dir;
    const std::string Path = Dir.File("enc.zip");
    int Err = 0;
    zip_t *Za = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
    if (!Za)
        throw std::runtime_error("zip_open");
    // The last 0 leaves the buffer's ownership with the caller, and libzip reads it only during
    // zip_close, so the text must live until then; Json refers to a global.
    zip_source_t *Src = zip_source_buffer(Za, Json.data(), Json.size(), 0);
    const zip_int64_t Index = zip_file_add(Za, "info.dat", Src, 0);
    if (Index < 0 || zip_file_set_encryption(Za, static_cast<zip_uint64_t>(Index), Method, "secret") != 0 ||
        zip_close(Za) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded. The message
        // belongs to the archive and is copied before that.
        const std::string Why = zip_strerror(Za);
        zip_discard(Za);
        throw std::runtime_error("encrypting: " + Why);
    }
    return ReadWholeFile(Path);
}

} // namespace

std::vector<THostileCase> HostileCases()
{
    // The returned function keeps its own copy of the members because it outlives this call; the
    // archive is written only when a test calls Bytes.
    auto Zip = [](std::vector<TRawMember> Members, bool Zip64End = false) {
        return [=] { return RawZip(Members, Zip64End); };
    };
    // Only the declared size is false; the data keep their real length.
    auto LyingSize = [](uint64_t Declared, bool Deflate, std::string Data) {
        return With(RawMember("info.dat", std::move(Data), Deflate), [=](TRawMember &M) { M.DeclaredSize = Declared; });
    };
    // The id is overwritten after RawMember has built the member.
    auto Method = [](uint16_t Id) {
        return With(RawMember("info.dat", BigJson()), [=](TRawMember &M) { M.Method = Id; });
    };
    const std::string Big = BigJson();
    const uint64_t BigSize = Big.size();
    // S_IFLNK in the Unix mode marks a symbolic link, and the data of such a member are its target
    // path.
    const uint32_t Link = UnixAttributes(S_IFLNK | 0777);
    // Expected holds values where a row must come out and nullopt where none may. The case that
    // inflates to over 20 MiB builds its text inside its own function, so that memory is not held
    // by the table.
    return {
        // Readable by some means: a row.
        {"Zip64Members", Zip({With(RawMember("info.dat", Json), [](TRawMember &M) { M.Zip64 = true; })}), Values},
        {"Zip64StoredMember", Zip({With(RawMember("info.dat", Json, false), [](TRawMember &M) { M.Zip64 = true; })}),
         Values},
        {"Zip64EndRecordsOnly", Zip({RawMember("info.dat", Json)}, true), Values},
        {"TwoInfoDatTheFirstCounts",
         Zip({RawMember("info.dat", Json), RawMember("info.dat", R"({"_songName":"Second"})")}), Values},
        {"LinkSkippedForTheRealFile",
         Zip({With(RawMember("info.dat", "/etc/passwd", false), [=](TRawMember &M) { M.ExternalAttributes = Link; }),
              RawMember("Info.dat", Json)}),
         Values},
        {"HundredThousandMembers",
         [] {
             // With the description file added there are 100001 members, more than the 65535 that
             // the 16-bit count in the classic end record can hold.
             std::vector<TRawMember> Many(100000);
             for (size_t i = 0; i < Many.size(); ++i)
                 Many[i].Name = "m" + std::to_string(i);
             // Placed last, so it comes after all the other entries, and spelled with a capital I,
             // which must match too.
             Many.push_back(RawMember("Info.dat", Json));
             return RawZip(Many);
         },
         Values},

        // Damaged, unsupported or no description file at the top level: no row.
        {"BadChecksumDeflated", Zip({With(RawMember("info.dat", Big), [](TRawMember &M) { M.Crc = 0x12345678; })}),
         std::nullopt},
        {"BadChecksumStored", Zip({With(RawMember("info.dat", Json, false), [](TRawMember &M) { M.Crc = 0; })}),
         std::nullopt},
        {"EncryptedAes256", [] { return Encrypted(ZIP_EM_AES_256); }, std::nullopt},
        {"EncryptedTraditional", [] { return Encrypted(ZIP_EM_TRAD_PKWARE); }, std::nullopt},
        {"MethodLzma", Zip({Method(ZIP_CM_LZMA)}), std::nullopt},
        {"MethodXz", Zip({Method(ZIP_CM_XZ)}), std::nullopt},
        {"MethodZstd", Zip({Method(93)}), std::nullopt},
        {"MethodAesWithoutItsRecord", Zip({Method(99)}), std::nullopt},
        {"MethodUnknown", Zip({Method(77)}), std::nullopt},
        {"DeclaredSizeFarAboveTheLimit", Zip({LyingSize(0xFFFFFFF0u, true, Big)}), std::nullopt},
        {"DeclaredSizeAboveTheReal", Zip({LyingSize(BigSize + 1000, true, Big)}), std::nullopt},
        {"DeclaredSizeBelowTheReal", Zip({LyingSize(10, true, Big)}), std::nullopt},
        {"StoredDeclaredSizeAboveTheReal", Zip({LyingSize(Json.size() * 100, false, Json)}), std::nullopt},
        {"InflatesFarBeyondItsSmallDeclaredSize",
         [=] { return RawZip({LyingSize(100, true, Json + std::string(20u << 20, ' '))}); }, std::nullopt},
        {"FolderEntryWithData",
         Zip({With(RawMember("info.dat/", Json, false),
                   [](TRawMember &M) { M.ExternalAttributes = UnixAttributes(S_IFDIR | 0755); })}),
         std::nullopt},
        {"LinkOnly",
         Zip({With(RawMember("info.dat", "../victim.txt", false),
                   [=](TRawMember &M) { M.ExternalAttributes = Link; })}),
         std::nullopt},
        {"AbsoluteName", Zip({RawMember("/info.dat", Json)}), std::nullopt},
        {"ParentName", Zip({RawMember("../info.dat", Json)}), std::nullopt},
        {"DotSlashName", Zip({RawMember("./info.dat", Json)}), std::nullopt},
        {"EndRecordCut",
         [] {
             // The end record stands last and takes at least 22 bytes, so dropping the final 10
             // cuts into it while the member's own data stay whole.
             const std::string Bytes = RawZip({RawMember("info.dat", Json)});
             return Bytes.substr(0, Bytes.size() - 10);
         },
         std::nullopt},
    };
}
