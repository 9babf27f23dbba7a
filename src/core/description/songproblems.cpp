// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songproblems.h"

#include "songinfo.h"
#include "textcodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Either slash counts, so both "sub/a.dat" and "sub\a.dat" are names with a folder part.
bool HasFolderPart(const std::string &Name)
{
    return Name.find_first_of("/\\") != std::string::npos;
}

} // namespace

namespace {

constexpr size_t PackedHeaderSize = 1 + sizeof(uint32_t);

// Writes the low seven bits first and sets the top bit of a byte while more follow: 300 becomes
// 0xAC 0x02. The loop runs at least once, so an empty subject still gets its one zero byte.
void AppendSize(std::string &Out, size_t Size)
{
    do {
        Out += static_cast<char>((Size & 0x7F) | (Size > 0x7F ? 0x80 : 0));
        Size >>= 7;
    } while (Size);
}

// Undoes AppendSize and leaves p on the first byte after the size. It knows no end of the block,
// so p must stand where AppendSize wrote a size.
size_t ReadSize(const char *&p)
{
    size_t Size = 0;
    for (unsigned Shift = 0;; Shift += 7) {
        const auto Byte = static_cast<unsigned char>(*p++);
        Size |= static_cast<size_t>(Byte & 0x7F) << Shift;
        if (!(Byte & 0x80))
            return Size;
    }
}

} // namespace

TPackedSongProblems::TPackedSongProblems(const TSongProblems &Problems)
{
    if (Problems.empty())
        return;
    unsigned Codes = 0;
    std::string Notes;
    for (const TSongProblemNote &Note : Problems) {
        // The mask is stored as a single byte, which has room for codes 0 to 7; MissingDifficulty,
        // code 3, sets 8.
        Codes |= 1u << static_cast<unsigned>(Note.Code);
        Notes += static_cast<char>(Note.Code);
        AppendSize(Notes, Note.Subject.size());
        Notes += Note.Subject;
    }
    const auto Size = static_cast<uint32_t>(Notes.size());
    Block_ = std::make_unique_for_overwrite<char[]>(PackedHeaderSize + Size);
    Block_[0] = static_cast<char>(Codes);
    // Copied bytewise because the size starts at offset 1, where a uint32_t is not aligned.
    std::memcpy(&Block_[1], &Size, sizeof Size);
    std::memcpy(&Block_[PackedHeaderSize], Notes.data(), Size);
}

TPackedSongProblems::TPackedSongProblems(const TPackedSongProblems &Other)
{
    *this = Other;
}

TPackedSongProblems &TPackedSongProblems::operator=(const TPackedSongProblems &Other)
{
    // Without this check the reset below would free the very block that is to be copied.
    if (this == &Other)
        return *this;
    Block_.reset();
    if (!Other.Empty()) {
        const size_t Size = Other.BlockSize();
        Block_ = std::make_unique_for_overwrite<char[]>(Size);
        std::memcpy(Block_.get(), Other.Block_.get(), Size);
    }
    return *this;
}

// Reads the stored size, so Block_ must not be null; callers test that first.
size_t TPackedSongProblems::BlockSize() const
{
    uint32_t Size = 0;
    std::memcpy(&Size, &Block_[1], sizeof Size);
    return PackedHeaderSize + Size;
}

unsigned TPackedSongProblems::Codes() const
{
    return Block_ ? static_cast<unsigned char>(Block_[0]) : 0;
}

TSongProblems TPackedSongProblems::Unpack() const
{
    TSongProblems Problems;
    if (!Block_)
        return Problems;
    const char *p = &Block_[PackedHeaderSize];
    const char *const End = Block_.get() + BlockSize();
    // The notes carry no count: the walk ends when p reaches the end of the block.
    while (p < End) {
        const auto Code = static_cast<TSongProblem>(*p++);
        const size_t Size = ReadSize(p);
        Problems.push_back({Code, std::string(p, Size)});
        p += Size;
    }
    return Problems;
}

const char *SongProblemCode(TSongProblem Problem)
{
    // Listed in the order of TSongProblem, whose value is the index; at() throws for a value
    // outside the list.
    static constexpr std::array<const char *, SongProblemCount> Codes{"info-not-json", "missing-audio", "audio-not-ogg",
                                                                      "missing-difficulty", "needs-mods"};
    return Codes.at(static_cast<size_t>(Problem));
}

bool IsOggOrWav(std::string_view Start)
{
    // Bytes 4 to 7 of a RIFF file hold its size and are not compared. The length test comes first
    // because substr(8, 4) throws on a text shorter than 8 bytes.
    return Start.starts_with("OggS") ||
           (Start.size() >= AudioSignatureSize && Start.starts_with("RIFF") && Start.substr(8, 4) == "WAVE");
}

TSongProblems FindSongProblems(std::string_view InfoBytes, const TSongFileLook &Look)
{
    std::string Decoded;
    std::vector<TJsonMember> Members;
    TInfoNames Names;
    // No key gets a tag here, as only Names is used afterwards.
    const bool Json = ReadJsonMembers(
        TextWithoutBom(InfoBytes, Decoded), [](std::string_view) { return 0u; }, Members, Names);
    return SongProblemsOf(Json ? &Names : nullptr, Look);
}

TSongProblems SongProblemsOf(TInfoNames *Names, const TSongFileLook &Look)
{
    // JSON whose top level is not an object is reported just like text that is no JSON.
    if (!Names || !Names->TopLevelObject)
        return {{TSongProblem::InfoNotJson, {}}};
    TGameFiles &Found = IsVersion4(Names->TopLevelVersion) ? Names->New : Names->Old;
    TSongProblems Problems;
    // A description that gives no audio name, or an empty one, yields no audio problem.
    if (Found.Audio && !Found.Audio->empty()) {
        const std::optional<std::string> Start =
            HasFolderPart(*Found.Audio) ? std::nullopt : Look(*Found.Audio, AudioSignatureSize);
        if (!Start)
            Problems.push_back({TSongProblem::MissingAudio, *Found.Audio});
        else if (!IsOggOrWav(*Start))
            Problems.push_back({TSongProblem::AudioNotOgg, *Found.Audio});
    }
    // A count of 0 asks only whether the file is there.
    for (std::string &File : Found.Files)
        if (HasFolderPart(File) || !Look(File, 0))
            Problems.push_back({TSongProblem::MissingDifficulty, std::move(File)});
    if (!Found.Mods.empty()) {
        std::string Mods;
        for (const std::string &Mod : Found.Mods)
            Mods += (Mods.empty() ? "" : ", ") + Mod;
        Problems.push_back({TSongProblem::NeedsMods, std::move(Mods)});
    }
    return Problems;
}
