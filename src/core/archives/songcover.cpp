// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songcover.h"

#include "infojson.h"
#include "songarchive.h"
#include "songfolder.h"
#include "textcodec.h"

#include <sys/stat.h>

#include <vector>

namespace {

unsigned CoverKey(std::string_view Key)
{
    return Key == "_coverImageFilename" || Key == "coverImageFilename" ? 1 : 0;
}

} // namespace

std::string CoverFileName(std::string_view InfoBytes)
{
    std::string Decoded;
    std::vector<TJsonMember> Members;
    if (!ReadJsonMembers(TextWithoutBom(InfoBytes, Decoded), CoverKey, Members))
        return {};
    std::string Name;
    for (TJsonMember &Member : Members)
        if (Member.Kind == TJsonMember::Text)
            Name = std::move(Member.Value);
    return Name;
}

std::optional<std::string> ReadCoverBytes(const std::string &Path)
{
    const auto NamesFor = [](std::string_view Info) -> std::optional<std::vector<std::string>> {
        std::string Name = CoverFileName(Info);
        if (Name.empty())
            return std::nullopt;
        return std::vector<std::string>{std::move(Name)};
    };
    std::string Bytes;
    const auto Keep = [&](std::string_view Piece) { Bytes.append(Piece); };
    struct stat St {};
    const bool Folder = ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    if (!(Folder ? ReadFolderInfoAndNamedFiles(Path, NamesFor, Keep, MaxCoverBytes)
                 : ReadInfoAndNamedMembers(Path, NamesFor, Keep, MaxCoverBytes)) ||
        Bytes.empty())
        return std::nullopt; // a missing cover is passed over, and leaves nothing to show
    return Bytes;
}
