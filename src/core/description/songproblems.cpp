// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songproblems.h"

#include "jsonwalk.h"
#include "songinfo.h"
#include "textcodec.h"

#include <algorithm>
#include <array>

namespace {

// What the description names, by format: the game reads the one its version says.
struct TNamedByFormat {
    std::optional<std::string> Audio;
    std::vector<std::string> Files; // difficulty and lightshow files, each once
    std::vector<std::string> Mods;  // each once
};
struct TNamed {
    std::string TopLevelVersion;
    TNamedByFormat Old, New;
};

void AddOnce(std::vector<std::string> &List, std::string Name)
{
    if (!Name.empty() && std::find(List.begin(), List.end(), Name) == List.end())
        List.push_back(std::move(Name));
}

// The readers below pass over a value of an unexpected kind, as the game does, rather than fail:
// only text that is no JSON makes the walk fail.
bool Text(TJsonWalker &Json, std::optional<std::string> &Into)
{
    if (!Json.AtString())
        return Json.Skip();
    std::string Value;
    if (!Json.String(Value))
        return false;
    Into = std::move(Value); // a repeated key: the last one counts
    return true;
}

template <typename F>
bool Elements(TJsonWalker &Json, F &&OnElement)
{
    return Json.AtArray() ? Json.Array(OnElement) : Json.Skip();
}

template <typename F>
bool Members(TJsonWalker &Json, F &&OnMember)
{
    return Json.AtObject() ? ReadMembers(Json, OnMember) : Json.Skip();
}

bool Strings(TJsonWalker &Json, std::vector<std::string> &Into)
{
    return Elements(Json, [&] {
        std::optional<std::string> Value;
        if (!Text(Json, Value))
            return false;
        if (Value)
            AddOnce(Into, std::move(*Value));
        return true;
    });
}

bool Requirements(TJsonWalker &Json, const char *Key, std::vector<std::string> &Mods)
{
    return Members(Json, [&](const std::string &Field, bool &Read) {
        return Field == Key ? Strings(Json, Mods) : Pass(Read);
    });
}

bool ReadOldSets(TJsonWalker &Json, TNamedByFormat &Old)
{
    return Elements(Json, [&] {
        return Members(Json, [&](const std::string &Key, bool &Read) {
            if (Key != "_difficultyBeatmaps")
                return Pass(Read);
            return Elements(Json, [&] {
                std::optional<std::string> Beatmap;
                const bool Ok = Members(Json, [&](const std::string &Field, bool &FieldRead) {
                    if (Field == "_beatmapFilename")
                        return Text(Json, Beatmap);
                    if (Field == "_customData")
                        return Requirements(Json, "_requirements", Old.Mods);
                    return Pass(FieldRead);
                });
                if (Beatmap)
                    AddOnce(Old.Files, std::move(*Beatmap));
                return Ok;
            });
        });
    });
}

bool ReadNewDifficulties(TJsonWalker &Json, TNamedByFormat &New)
{
    return Elements(Json, [&] {
        std::optional<std::string> Beatmap, Lightshow;
        const bool Ok = Members(Json, [&](const std::string &Field, bool &Read) {
            if (Field == "beatmapDataFilename")
                return Text(Json, Beatmap);
            if (Field == "lightshowDataFilename")
                return Text(Json, Lightshow);
            if (Field == "customData")
                return Requirements(Json, "requirements", New.Mods);
            return Pass(Read);
        });
        for (std::optional<std::string> *Named : {&Beatmap, &Lightshow})
            if (*Named)
                AddOnce(New.Files, std::move(**Named));
        return Ok;
    });
}

bool ReadNamed(std::string_view Description, TNamed &Named)
{
    TJsonWalker Json(Description);
    const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key == "version") {
            Named.TopLevelVersion.clear(); // one that is no string says nothing
            return Json.AtString() ? Json.String(Named.TopLevelVersion) : Pass(Read);
        }
        if (Key == "_songFilename")
            return Text(Json, Named.Old.Audio);
        if (Key == "_difficultyBeatmapSets")
            return ReadOldSets(Json, Named.Old);
        if (Key == "audio")
            return Members(Json, [&](const std::string &Field, bool &FieldRead) {
                return Field == "songFilename" ? Text(Json, Named.New.Audio) : Pass(FieldRead);
            });
        if (Key == "difficultyBeatmaps")
            return ReadNewDifficulties(Json, Named.New);
        return Pass(Read);
    });
    return Ok && Json.AtEnd();
}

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
    TNamed Named;
    if (!ReadNamed(TextWithoutBom(InfoBytes, Decoded), Named))
        return {{TSongProblem::InfoNotJson, {}}};
    TNamedByFormat &Found = IsVersion4(Named.TopLevelVersion) ? Named.New : Named.Old;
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
