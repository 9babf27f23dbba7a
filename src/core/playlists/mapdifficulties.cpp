// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapdifficulties.h"

#include "jsonwalk.h"
#include "songarchive.h"
#include "songfolder.h"
#include "songinfo.h"
#include "textcodec.h"

#include <sys/stat.h>

namespace {

// One string member of an object, by key; a repeated key: the last one counts.
bool ReadNamed(TJsonWalker &Json, std::string_view Wanted, std::optional<std::string> &Into)
{
    return ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key != Wanted)
            return Pass(Read);
        std::string Value;
        if (!Json.String(Value))
            return false;
        Into = std::move(Value);
        return true;
    });
}

// A pair counts only when both halves are present and non-empty; otherwise it is dropped without
// failing the read.
void Add(std::vector<TMapDifficulty> &List, std::optional<std::string> Characteristic, std::optional<std::string> Name)
{
    if (Characteristic && !Characteristic->empty() && Name && !Name->empty())
        List.push_back({std::move(*Characteristic), std::move(*Name)});
}

bool ReadOldSets(TJsonWalker &Json, std::vector<TMapDifficulty> &List)
{
    // Cleared on entry, so when the top-level key is repeated the last array replaces the earlier
    // one instead of adding to it.
    List.clear();
    return Json.Array([&] {
        // The characteristic may stand after the set's difficulties.
        std::optional<std::string> Characteristic;
        // One slot for each element of the set's array, left empty where the element has no
        // "_difficulty"; Add drops those afterwards.
        std::vector<std::optional<std::string>> Names;
        const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
            if (Key == "_beatmapCharacteristicName") {
                std::string Value;
                if (!Json.String(Value))
                    return false;
                Characteristic = std::move(Value);
                return true;
            }
            if (Key != "_difficultyBeatmaps")
                return Pass(Read);
            Names.clear();
            // The new slot is handed on by reference, which holds because nothing else is added to
            // Names while that element is read.
            return Json.Array([&] { return ReadNamed(Json, "_difficulty", Names.emplace_back()); });
        });
        // Pairing waits until the whole set is read. The characteristic is copied for each name,
        // as all of them share it: "Standard" with "Easy" and "Expert" gives two entries.
        for (std::optional<std::string> &Name : Names)
            Add(List, Characteristic, std::move(Name));
        return Ok;
    });
}

bool ReadNewDifficulties(TJsonWalker &Json, std::vector<TMapDifficulty> &List)
{
    List.clear();
    return Json.Array([&] {
        std::optional<std::string> Characteristic, Name;
        const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
            // Here each element carries its own characteristic, so a pair is complete at the
            // element's end and no list of names is needed.
            std::optional<std::string> *Into = Key == "characteristic" ? &Characteristic
                                               : Key == "difficulty"   ? &Name
                                                                       : nullptr;
            if (!Into)
                return Pass(Read);
            std::string Value;
            if (!Json.String(Value))
                return false;
            *Into = std::move(Value);
            return true;
        });
        Add(List, std::move(Characteristic), std::move(Name));
        return Ok;
    });
}

} // namespace

std::optional<std::vector<TMapDifficulty>> MapDifficulties(std::string_view InfoBytes)
{
    std::string Decoded;
    TJsonWalker Json(TextWithoutBom(InfoBytes, Decoded));
    // Both layouts are collected side by side, since "version" may come after the lists and only
    // the end of the object settles which one counts.
    std::vector<TMapDifficulty> Old, New;
    std::string TopLevelVersion;
    const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key == "version") {
            TopLevelVersion.clear(); // as the map hash reads it: the last one counts
            // A version that is not a string is passed over and leaves the text empty, rather than
            // failing the read.
            return Json.AtString() ? Json.String(TopLevelVersion) : Pass(Read);
        }
        if (Key == "_difficultyBeatmapSets")
            return ReadOldSets(Json, Old);
        if (Key == "difficultyBeatmaps")
            return ReadNewDifficulties(Json, New);
        return Pass(Read);
    });
    // A failed read discards whatever was gathered, so callers can tell it from a map that lists
    // no difficulties, which gives an empty vector.
    if (!Ok)
        return std::nullopt;
    return IsVersion4(TopLevelVersion) ? New : Old;
}

std::optional<std::vector<TMapDifficulty>> ReadMapDifficulties(const std::string &Path)
{
    struct stat St {};
    // stat follows links, so a link to a folder is read as a folder. A path that stat fails on
    // goes to ReadInfoMember like a file.
    const bool Folder = ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    const std::optional<std::string> Info = Folder ? ReadFolderInfo(Path) : ReadInfoMember(Path);
    if (!Info)
        return std::nullopt;
    return MapDifficulties(*Info);
}
