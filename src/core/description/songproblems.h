// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps a map out of the game, found from its description and a look at the files it names.
// No Qt; the look at the files is the caller's.
#pragma once

#include "infojson.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSongProblem : uint8_t { InfoNotJson, MissingAudio, AudioNotOgg, MissingDifficulty, NeedsMods };
inline constexpr size_t SongProblemCount = 5;

// The problem's name in the terminal's JSON: "info-not-json", "missing-audio", ...
const char *SongProblemCode(TSongProblem Problem);

struct TSongProblemNote {
    TSongProblem Code = TSongProblem::InfoNotJson;
    // The file's name as the description gives it; for NeedsMods the mods, each once, in order,
    // joined by ", "; empty for InfoNotJson.
    std::string Subject;
    bool operator==(const TSongProblemNote &) const = default;
};
// In the order found: the audio, then each missing file once, then the mods.
using TSongProblems = std::vector<TSongProblemNote>;

// Problems as a row keeps them: one block, made only for a song that has any, holding the
// codes present as a bitmask and the notes packed one after another. Most rows have none and pay
// for a null pointer alone.
class TPackedSongProblems {
public:
    TPackedSongProblems() = default;
    explicit TPackedSongProblems(const TSongProblems &Problems);
    TPackedSongProblems(const TPackedSongProblems &Other);
    TPackedSongProblems &operator=(const TPackedSongProblems &Other);
    TPackedSongProblems(TPackedSongProblems &&) noexcept = default;
    TPackedSongProblems &operator=(TPackedSongProblems &&) noexcept = default;

    bool Empty() const { return !Block_; }
    // Bit 1 << code for each code present.
    unsigned Codes() const;
    TSongProblems Unpack() const;

private:
    size_t BlockSize() const;
    // The codes' byte, the notes' size (4 bytes), then each note: its code, its subject's size
    // (7 bits a byte) and its subject.
    std::unique_ptr<char[]> Block_;
};

// Bytes a file must start with to be Ogg ("OggS") or WAV ("RIFF", a size, "WAVE").
inline constexpr size_t AudioSignatureSize = 12;
bool IsOggOrWav(std::string_view Start);

// A file the description names, looked up as the game looks (exactly, else ignoring ASCII case):
// nullopt when it is not there, else up to Count of its first bytes.
using TSongFileLook = std::function<std::optional<std::string>(const std::string &Name, size_t Count)>;

// The problems of a song whose description has these bytes. Text that is not JSON gives
// InfoNotJson alone: what else it names cannot be told. A name with a folder part counts as
// missing without a look, as the game reads files from the song's top only.
TSongProblems FindSongProblems(std::string_view InfoBytes, const TSongFileLook &Look);

// The problems from the names a description gives, as ReadJsonMembers found them; nullptr for
// text that is no JSON. Its lists are used up.
TSongProblems SongProblemsOf(TInfoNames *Names, const TSongFileLook &Look);
