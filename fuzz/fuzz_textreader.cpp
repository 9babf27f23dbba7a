// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The description-file reader on any bytes, with or without a byte-order mark: lines never hold
// a line break, pieces never hold a cut character, nothing is lost or invented on the way, and
// the four values are the same whether read from lines or bytes. Text that is no JSON gives
// quote-free slices of the text; JSON gives values that come back unchanged when written into
// JSON again. The proposed name holds nothing a platform refuses and fits unless it cannot.
#include "fuzzcheck.h"
#include "infojson.h"
#include "songinfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Without(std::string_view Text, std::string_view Drop)
{
    std::string Out;
    for (const char c : Text)
        if (Drop.find(c) == std::string_view::npos)
            Out += c;
    return Out;
}

std::string Joined(const std::vector<std::string> &Parts)
{
    std::string Out;
    for (const std::string &Part : Parts)
        Out += Part;
    return Out;
}

bool HoldsNone(std::string_view Text, std::string_view Chars)
{
    return Text.find_first_of(Chars) == std::string_view::npos;
}

bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t Len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (Len == 0 || i + Len > s.size())
            return false;
        for (size_t k = 1; k < Len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += Len;
    }
    return true;
}

// Value as a JSON string, escaping only what must be: the reader takes other bytes as they are.
std::string JsonString(std::string_view Value)
{
    std::string Out = "\"";
    for (const char c : Value) {
        if (c == '"' || c == '\\')
            Out += '\\';
        Out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return Out + '"';
}

std::string JoinedByLf(const std::vector<std::string> &Lines)
{
    std::string Out;
    for (const std::string &Line : Lines)
        Out += Line + '\n';
    return Out;
}

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

void CheckName(const TSongInfo &Info, size_t MaxBytes, bool Utf8)
{
    const std::string Name = ComposeNewFilename(Info.SongAuthor, Info.SongName, Info.Levels, "song.zip", MaxBytes);
    FUZZ_CHECK(Name.ends_with(".zip"));
    for (const char c : Name)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F &&
                   std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos);
    const std::string_view Stem = std::string_view(Name).substr(0, Name.size() - 4);
    FUZZ_CHECK(!Stem.ends_with(' ') && !Stem.ends_with('.'));
    // Too long only when the values are down to "…" and the difficulties still do not fit.
    FUZZ_CHECK(Name.size() <= MaxBytes || Name.starts_with(Ellipsis));
    // With nothing to name it by, the archive keeps its own name.
    FUZZ_CHECK(HasNameValues(Info.SongAuthor, Info.SongName) || Name == "song.zip");
    if (Utf8)
        FUZZ_CHECK(IsUtf8(Name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char *>(Data), Size);
    const bool Utf8Bom = Bytes.starts_with("\xEF\xBB\xBF");
    const bool Utf16 = Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF");

    const std::vector<std::string> Lines = ReadTextLines(Bytes);
    for (const std::string &Line : Lines)
        FUZZ_CHECK(HoldsNone(Line, "\r\n"));
    if (Utf16) {
        FUZZ_CHECK(IsUtf8(Joined(Lines)));
    } else {
        // Apart from the mark and the line breaks, the bytes come through untouched.
        FUZZ_CHECK(Joined(Lines) == Without(Bytes.substr(Utf8Bom ? 3 : 0), "\r\n"));
    }

    const std::vector<std::string> Pieces = CutInfoLines(Lines);
    FUZZ_CHECK(Pieces.size() >= Lines.size());
    for (const std::string &Piece : Pieces)
        FUZZ_CHECK(HoldsNone(Piece, "\r\n,{"));
    FUZZ_CHECK(Joined(Pieces) == Without(Joined(Lines), ",{"));

    const TSongInfo Info = ParseInfoDat(Lines);
    FUZZ_CHECK(ParseInfoText(Bytes) == Info);
    std::vector<TJsonMember> Members;
    const bool Json = ReadJsonMembers(
        JoinedByLf(Lines), [](std::string_view) { return 1u; }, Members);
    const size_t TextSize = Joined(Lines).size();
    if (Json) {
        const std::string Again = "{\"_songName\":" + JsonString(Info.SongName) +
                                  ",\"_songAuthorName\":" + JsonString(Info.SongAuthor) +
                                  ",\"_levelAuthorName\":" + JsonString(Info.LevelAuthor) +
                                  ",\"_difficulty\":" + JsonString(Info.Levels) + "}";
        FUZZ_CHECK(ParseInfoText(Again) == Info);
    } else {
        for (const std::string *Value : {&Info.SongName, &Info.SongAuthor})
            FUZZ_CHECK(HoldsNone(*Value, "\"\r\n,{") && Value->size() <= TextSize);
        for (const std::string *Value : {&Info.LevelAuthor, &Info.Levels})
            FUZZ_CHECK(HoldsNone(*Value, "\"\r\n{"));
    }
    const bool Utf8 = Utf16 || IsUtf8(Joined(Lines));
    if (Utf8)
        for (const std::string *Value : {&Info.SongName, &Info.SongAuthor, &Info.LevelAuthor, &Info.Levels})
            FUZZ_CHECK(IsUtf8(*Value));

    CheckName(Info, MaxFileNameBytes, Utf8);
    CheckName(Info, 24 + Size % 64, Utf8);
    return 0;
}
