// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songproblems.h"

#include "songinfo.h"
#include "textcodec.h"

#include <algorithm>
#include <array>

namespace {

bool HasFolderPart(const std::string &Name)
{
    return Name.find_first_of("/\\") != std::string::npos;
}

} // namespace

const char *SongProblemCode(TSongProblem Problem)
{
    static constexpr std::array<const char *, SongProblemCount> Codes{"info-not-json", "missing-audio", "audio-not-ogg",
                                                                      "missing-difficulty", "needs-mods"};
    return Codes.at(static_cast<size_t>(Problem));
}

bool IsOggOrWav(std::string_view Start)
{
    return Start.starts_with("OggS") ||
           (Start.size() >= AudioSignatureSize && Start.starts_with("RIFF") && Start.substr(8, 4) == "WAVE");
}

TSongProblems FindSongProblems(std::string_view InfoBytes, const TSongFileLook &Look)
{
    std::string Decoded;
    std::vector<TJsonMember> Members;
    TInfoNames Names;
    const bool Json = ReadJsonMembers(
        TextWithoutBom(InfoBytes, Decoded), [](std::string_view) { return 0u; }, Members, Names);
    return SongProblemsOf(Json ? &Names : nullptr, Look);
}

TSongProblems SongProblemsOf(TInfoNames *Names, const TSongFileLook &Look)
{
    if (!Names || !Names->TopLevelObject)
        return {{TSongProblem::InfoNotJson, {}}};
    TGameFiles &Found = IsVersion4(Names->TopLevelVersion) ? Names->New : Names->Old;
    TSongProblems Problems;
    if (Found.Audio && !Found.Audio->empty()) {
        const std::optional<std::string> Start =
            HasFolderPart(*Found.Audio) ? std::nullopt : Look(*Found.Audio, AudioSignatureSize);
        if (!Start)
            Problems.push_back({TSongProblem::MissingAudio, *Found.Audio});
        else if (!IsOggOrWav(*Start))
            Problems.push_back({TSongProblem::AudioNotOgg, *Found.Audio});
    }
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
