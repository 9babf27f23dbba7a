/*
 * Turns the bytes of a song description into a few values and builds a file name from such values.
 * ReadTextLines decodes by byte-order mark and cuts at line breaks; ParseInfoDat sends those lines
 * through CutInfoLines and matches each piece against KeyRules. ComposeNewFilename takes plain
 * arguments and does not call the parser, so a caller can change the values in between. Nothing is
 * kept from one call to the next.
 */
#include "songinfo.h"

#include "zel_strutils.h"

#include <cstdint>

namespace {

void AppendUtf8(std::string &Out, uint32_t Cp)
{
    // The ranges set the byte count: 0xE9 gives C3 A9, 0x20AC gives E2 82 AC, 0x1F600 gives F0 9F
    // 98 80.
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

// Unpaired surrogates and a dangling odd byte become U+FFFD rather than vanishing.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian)
{
    std::string Out;
    Out.reserve(Bytes.size());
    auto Unit = [&](size_t i) -> uint32_t {
        const auto a = static_cast<unsigned char>(Bytes[i]);
        const auto b = static_cast<unsigned char>(Bytes[i + 1]);
        return BigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < Bytes.size(); i += 2) {
        uint32_t u = Unit(i);
        // The i + 3 test makes sure both bytes of the second unit exist. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. If the second unit is no low surrogate, it is left for
        // the next round and judged by itself.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < Bytes.size()) {
            const uint32_t Low = Unit(i + 2);
            if (Low >= 0xDC00 && Low <= 0xDFFF) {
                AppendUtf8(Out, 0x10000 + ((u - 0xD800) << 10) + (Low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        AppendUtf8(Out, u);
    }
    // The loop leaves i short of the end just when the byte count is odd.
    if (i < Bytes.size())
        AppendUtf8(Out, 0xFFFD);
    return Out;
}

std::string Decode(std::string_view Bytes)
{
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(Bytes.substr(3));
    if (Bytes.starts_with("\xFF\xFE"))
        return Utf16ToUtf8(Bytes.substr(2), false);
    if (Bytes.starts_with("\xFE\xFF"))
        return Utf16ToUtf8(Bytes.substr(2), true);
    return std::string(Bytes);
}

// Splits at every byte in Breaks, also CR LF as one break when Breaks holds CR; a final break
// does not start another (empty) line.
template <typename IsBreak>
void SplitInto(std::string_view Text, std::vector<std::string> &Out, IsBreak Breaks)
{
    size_t Start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (!Breaks(Text[i]))
            continue;
        Out.emplace_back(Text.substr(Start, i - Start));
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            ++i;
        // Set after the CR LF skip, so the LF does not open an empty line of its own.
        Start = i + 1;
    }
    if (Start < Text.size())
        Out.emplace_back(Text.substr(Start));
}

struct TKeyRule {
    std::string_view Key;
    std::string TSongInfo::*Field;
    bool Accumulates;
};

// The quotes are part of each key, so "_difficulty" does not match inside "_difficultyRank".
constexpr TKeyRule KeyRules[] = {
    {"\"_songName\"", &TSongInfo::SongName, false},
    {"\"_songAuthorName\"", &TSongInfo::SongAuthor, false},
    {"\"_levelAuthorName\"", &TSongInfo::LevelAuthor, false},
    {"\"_difficulty\"", &TSongInfo::Levels, true},
};

} // namespace

std::vector<std::string> ReadTextLines(std::string_view Bytes)
{
    std::vector<std::string> Lines;
    // The decoded temporary lives until the call ends, and SplitInto copies each line out of it.
    SplitInto(Decode(Bytes), Lines, [](char c) { return c == '\n' || c == '\r'; });
    return Lines;
}

std::vector<std::string> CutInfoLines(const std::vector<std::string> &Lines)
{
    std::vector<std::string> Pieces;
    Pieces.reserve(Lines.size() * 2);
    for (const std::string &Line : Lines) {
        const size_t Before = Pieces.size();
        SplitInto(Line, Pieces, [](char c) { return c == ',' || c == '{'; });
        // An empty line, or one that is nothing but cuts, still stands as a (empty) piece.
        if (Pieces.size() == Before)
            Pieces.emplace_back();
    }
    return Pieces;
}

TSongInfo ParseInfoDat(const std::vector<std::string> &Lines)
{
    TSongInfo Info;
    for (const std::string &Line : CutInfoLines(Lines)) {
        for (const TKeyRule &Rule : KeyRules) {
            if (Line.find(Rule.Key) == std::string::npos)
                continue;
            std::string Value = Zel_GetStrBetweenMarkers("\"", Line, 2, false);
            std::string &Field = Info.*Rule.Field;
            // A repeated key overwrites its field, so the last one wins, except for Levels, which
            // collects: Easy, then Hard, gives "Easy,Hard".
            if (!Rule.Accumulates) {
                Field = std::move(Value);
            } else {
                if (!Field.empty())
                    Field += ',';
                Field += Value;
            }
            // A piece feeds one field at most; the first rule that matches takes it.
            break;
        }
    }
    return Info;
}

std::string_view FileExtension(std::string_view Caption)
{
    // The last dot counts: "a.b.zip" gives ".zip". The result is a view into Caption and must not
    // outlive it.
    const size_t Dot = Caption.rfind('.');
    if (Dot == std::string_view::npos || Dot == 0)
        return {};
    return Caption.substr(Dot);
}

std::string ComposeNewFilename(std::string_view SongAuthor, std::string_view SongName, std::string_view Levels,
                               std::string_view Caption)
{
    std::string Name;
    // The fixed punctuation takes up to 6 of the 16 extra bytes, the extension the rest; a longer
    // one just makes the string grow.
    Name.reserve(SongAuthor.size() + SongName.size() + Levels.size() + 16);
    Name.append(SongAuthor).append(" - ").append(SongName);
    if (!Levels.empty())
        Name.append(" (").append(Levels).append(")");
    Name.append(FileExtension(Caption));
    return Name;
}
