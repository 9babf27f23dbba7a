// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songarchive.h"

#include "scratchcopy.h"
#include "songfolder.h"
#include "ziparchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

// The description member of an open archive, read whole.
std::optional<std::string> ReadInfo(zip_t *Za)
{
    const zip_int64_t Index = LocateStoredMember(Za, InfoFileName);
    if (Index < 0)
        return std::nullopt;
    return ReadWholeMember(Za, Index, MaxInfoFileSize);
}

// The song's files as the open archive holds them.
TSongFileLook ArchiveLook(zip_t *Za)
{
    return [Za](const std::string &Name, size_t Count) -> std::optional<std::string> {
        const zip_int64_t Index = LocateNamedMember(Za, Name);
        if (Index < 0)
            return std::nullopt;
        return Count ? ReadMemberStart(Za, Index, Count) : std::string();
    };
}

} // namespace

std::optional<std::string> ReadInfoMember(const std::string &ArchivePath, std::optional<TFileIdentity> *Identity)
{
    const TZipArchive Archive = OpenZipArchive(ArchivePath, Identity);
    if (!Archive)
        return std::nullopt;
    return ReadInfo(Archive.get());
}

bool ReadInfoAndNamedMembers(
    const std::string &ArchivePath,
    const std::function<std::optional<std::vector<std::string>>(std::string_view Info)> &NamesFor,
    const std::function<void(std::string_view Bytes)> &Sink, uint64_t Limit)
{
    const TZipArchive Archive = OpenZipArchive(ArchivePath);
    zip_t *Za = Archive.get();
    if (!Za)
        return false;
    const std::optional<std::string> Info = ReadInfo(Za);
    if (!Info)
        return false;
    const std::optional<std::vector<std::string>> Names = NamesFor(*Info);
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
            if (Passed > Limit)
                return false;
            Sink(Known->second);
            continue;
        }
        if (Name.find_first_of("/\\") != std::string::npos)
            return false; // members are read from the top level only
        const zip_int64_t Index = LocateNamedMember(Za, Name);
        if (Index < 0)
            continue;
        const bool Again =
            std::find(Names->begin() + static_cast<std::ptrdiff_t>(i) + 1, Names->end(), Name) != Names->end();
        std::string *Keep = Again ? &Kept.emplace_back(Name, std::string()).second : nullptr;
        const bool Read = ReadMember(Za, Index, Limit - Passed, [&](std::string_view Piece) {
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

std::optional<TSongInfo> ReadSongArchive(const std::string &FileName, std::optional<TFileIdentity> *Identity)
{
    // A song folder is read where it lies: there is nothing to extract.
    if (struct stat St{}; ::stat(FileName.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
        return ReadFolderSong(FileName, Identity);
    // The scratch folder comes first: a temporary folder that cannot be made stops a drop at its
    // first file, whatever that file is.
    const TScratchFolder Scratch;
    if (!Scratch.Made())
        return std::nullopt;
    // One opening of the archive for the description and the look at what it names, which comes
    // in the same pass over the text as the values.
    const TZipArchive Archive = OpenZipArchive(FileName, Identity);
    if (!Archive)
        return std::nullopt;
    std::optional<std::string> Member = ReadInfo(Archive.get());
    if (!Member)
        return std::nullopt;
    const std::optional<std::string> Bytes = PassThroughCopy(Scratch, InfoFileName, std::move(*Member));
    if (!Bytes)
        return std::nullopt;
    return ReadSongInfo(*Bytes, ArchiveLook(Archive.get()));
}
