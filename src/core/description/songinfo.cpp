// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "songinfo.h"

#include "infojson.h"
#include "lines.h"
#include "textcodec.h"
#include "zel_strutils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

enum class TKeyEffect { Replace, Append, AddMapper };

struct TKeyRule {
    std::string_view Key;
    std::string TSongInfo::*Field;
    TKeyEffect Effect;
};

constexpr TKeyRule KeyRules[] = {
    {"\"_songName\"", &TSongInfo::SongName, TKeyEffect::Replace},
    {"\"_songAuthorName\"", &TSongInfo::SongAuthor, TKeyEffect::Replace},
    {"\"_levelAuthorName\"", &TSongInfo::LevelAuthor, TKeyEffect::Replace},
    {"\"_difficulty\"", &TSongInfo::Levels, TKeyEffect::Append},
};

// Tried only after the keys above, so those keep their meaning in a version-4 file too.
constexpr TKeyRule Version4KeyRules[] = {
    {"\"title\"", &TSongInfo::SongName, TKeyEffect::Replace},
    {"\"author\"", &TSongInfo::SongAuthor, TKeyEffect::Replace},
    {"\"difficulty\"", &TSongInfo::Levels, TKeyEffect::Append},
    {"\"mappers\"", &TSongInfo::LevelAuthor, TKeyEffect::AddMapper},
};

constexpr std::string_view MappersKey = "\"mappers\"";

// Which keys a piece holds, one bit each: the rules above in table order, then the two keys
// that tell the format apart.
constexpr unsigned RuleCount = std::size(KeyRules);
constexpr unsigned OldVersionBit = 1u << (2 * RuleCount);
constexpr unsigned NewVersionBit = OldVersionBit << 1;
constexpr std::string_view OldVersionKey = "\"_version\"";
constexpr std::string_view NewVersionKey = "\"version\"";
static_assert(std::size(Version4KeyRules) == RuleCount, "one bit per rule in each table");

// The letters that follow the opening quote of some key: any other quote is passed over at once.
constexpr auto KeyLetters = [] {
    std::array<bool, 256> Table{};
    for (const TKeyRule &Rule : KeyRules)
        Table[static_cast<unsigned char>(Rule.Key[1])] = true;
    for (const TKeyRule &Rule : Version4KeyRules)
        Table[static_cast<unsigned char>(Rule.Key[1])] = true;
    Table[static_cast<unsigned char>(OldVersionKey[1])] = Table[static_cast<unsigned char>(NewVersionKey[1])] = true;
    return Table;
}();

// Every key starts with a quote, so only the places where a quote stands need a look; one pass
// per piece instead of a search per key, which matters with thousands of archives in a drop.
unsigned KeysIn(std::string_view Piece)
{
    unsigned Found = 0;
    for (size_t Quote = Piece.find('"'); Quote != std::string_view::npos; Quote = Piece.find('"', Quote + 1)) {
        const std::string_view Rest = Piece.substr(Quote);
        if (Rest.size() < 2 || !KeyLetters[static_cast<unsigned char>(Rest[1])])
            continue;
        for (unsigned i = 0; i < RuleCount; ++i) {
            if (Rest.starts_with(KeyRules[i].Key))
                Found |= 1u << i;
            if (Rest.starts_with(Version4KeyRules[i].Key))
                Found |= 1u << (RuleCount + i);
        }
        if (Rest.starts_with(OldVersionKey))
            Found |= OldVersionBit;
        if (Rest.starts_with(NewVersionKey))
            Found |= NewVersionBit;
    }
    return Found;
}

std::string LineValue(std::string_view Line)
{
    return Zel_GetStrBetweenMarkers("\"", Line, 2, false);
}

// Text that is no JSON has no top level: any "_version" key means the older formats, else the
// first "version" key's value decides.
template <typename TValueAt>
bool IsVersion4Anywhere(const std::vector<unsigned> &Keys, TValueAt ValueAt)
{
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i] & OldVersionBit)
            return false;
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i] & NewVersionBit)
            return IsVersion4(ValueAt(i));
    return false;
}

bool IsBlank(std::string_view Piece)
{
    return Piece.find_first_not_of(" \t") == std::string_view::npos;
}

// The first name of a mapper list. A compact list keeps it on the key's own piece; a list
// written one name per line has only the key and "[" there, and the name on the next piece
// that is not blank, which is then used up: Next moves past it.
std::string FirstMapper(const std::vector<std::string_view> &Pieces, size_t KeyAt, size_t &Next)
{
    const std::string_view Line = Pieces[KeyAt];
    if (Zel_Pos("\"", Line, 3, false) != 0)
        return LineValue(Line);
    const size_t Open = Line.find('[', Line.find(MappersKey) + MappersKey.size());
    if (Open == std::string_view::npos || Line.find(']', Open) != std::string_view::npos)
        return {};
    size_t i = Next;
    while (i < Pieces.size() && IsBlank(Pieces[i]))
        ++i;
    if (i == Pieces.size() || Pieces[i][Pieces[i].find_first_not_of(" \t")] != '"')
        return {};
    Next = i + 1;
    return Zel_GetStrBetweenMarkers("\"", Pieces[i], 1, false);
}

// The first rule in table order whose key the piece holds.
const TKeyRule *FindKey(unsigned Keys, bool Version4)
{
    for (unsigned i = 0; i < RuleCount; ++i)
        if (Keys & (1u << i))
            return &KeyRules[i];
    if (Version4)
        for (unsigned i = 0; i < RuleCount; ++i)
            if (Keys & (1u << (RuleCount + i)))
                return &Version4KeyRules[i];
    return nullptr;
}

std::string JoinNames(const std::vector<std::string> &Names)
{
    std::string Out;
    for (const std::string &Name : Names) {
        if (!Out.empty())
            Out += ", ";
        Out += Name;
    }
    return Out;
}

// The pieces as views into Lines' text, which must outlive them: no copy per piece.
template <typename TLines>
std::vector<std::string_view> CutInfoViews(const TLines &Lines)
{
    std::vector<std::string_view> Pieces;
    Pieces.reserve(Lines.size() * 2);
    for (const std::string_view Line : Lines) {
        const size_t Before = Pieces.size();
        SplitAt(Line, Pieces, [](char c) { return c == ',' || c == '{'; });
        // An empty line, or one that is nothing but cuts, still stands as a (empty) piece.
        if (Pieces.size() == Before)
            Pieces.emplace_back();
    }
    return Pieces;
}

// A difficulty named again (another characteristic has it too) is not listed again.
void AddLevel(TSongInfo &Info, std::vector<std::string> &Seen, std::string_view Name)
{
    if (std::find(Seen.begin(), Seen.end(), Name) != Seen.end())
        return;
    if (!Info.Levels.empty())
        Info.Levels += ',';
    Info.Levels += Name;
    Seen.emplace_back(Name);
}

// The key rules over places that hold keys (pieces of the text, or JSON members), in order:
// Keys[i] says which keys place i holds, ValueAt(i) is its value, and FirstMapperAt(i, Next) the
// first name of its mapper list, which may use up places: Next is the one to look at after i.
template <typename TValueAt, typename TFirstMapperAt>
TSongInfo ApplyKeyRules(const std::vector<unsigned> &Keys, bool Version4, TValueAt ValueAt,
                        TFirstMapperAt FirstMapperAt)
{
    TSongInfo Info;
    std::vector<std::string> Mappers, Levels;
    for (size_t Next = 0; Next < Keys.size();) {
        const size_t At = Next++;
        const TKeyRule *Rule = FindKey(Keys[At], Version4);
        if (!Rule)
            continue;
        std::string &Field = Info.*Rule->Field;
        switch (Rule->Effect) {
        case TKeyEffect::Replace:
            Field = ValueAt(At);
            break;
        case TKeyEffect::Append:
            AddLevel(Info, Levels, std::string_view(ValueAt(At)));
            break;
        case TKeyEffect::AddMapper: {
            std::string Name = FirstMapperAt(At, Next);
            if (Name.empty())
                break;
            if (std::find(Mappers.begin(), Mappers.end(), Name) == Mappers.end())
                Mappers.push_back(std::move(Name));
            Field = JoinNames(Mappers);
            break;
        }
        }
    }
    return Info;
}

TSongInfo ParsePieces(const std::vector<std::string_view> &Pieces)
{
    std::vector<unsigned> Keys;
    Keys.reserve(Pieces.size());
    for (const std::string_view Piece : Pieces)
        Keys.push_back(KeysIn(Piece));
    const auto ValueAt = [&](size_t i) { return LineValue(Pieces[i]); };
    return ApplyKeyRules(Keys, IsVersion4Anywhere(Keys, ValueAt), ValueAt,
                         [&](size_t i, size_t &Next) { return FirstMapper(Pieces, i, Next); });
}

// Each key without its quotes, with the bits KeysIn gives for a piece that holds it alone.
struct TKeyName {
    std::string_view Name;
    unsigned Bits;
};
constexpr auto KeyNames = [] {
    std::array<TKeyName, 2 * RuleCount + 2> Names{};
    const auto Bare = [](std::string_view Quoted) { return Quoted.substr(1, Quoted.size() - 2); };
    for (unsigned i = 0; i < RuleCount; ++i) {
        Names[i] = {Bare(KeyRules[i].Key), 1u << i};
        Names[RuleCount + i] = {Bare(Version4KeyRules[i].Key), 1u << (RuleCount + i)};
    }
    Names[2 * RuleCount] = {Bare(OldVersionKey), OldVersionBit};
    Names[2 * RuleCount + 1] = {Bare(NewVersionKey), NewVersionBit};
    return Names;
}();

// The keys of each length, as places in KeyNames (-1 for none): most keys of a file are passed
// over by their length alone, and the others meet one or two candidates.
constexpr size_t MaxKeyNameSize = 31;
constexpr auto KeysBySize = [] {
    std::array<std::array<int8_t, 3>, MaxKeyNameSize + 1> Table{};
    for (auto &Row : Table)
        Row.fill(-1);
    for (size_t i = 0; i < KeyNames.size(); ++i) {
        auto &Row = Table[KeyNames[i].Name.size()];
        *std::find(Row.begin(), Row.end(), -1) = static_cast<int8_t>(i);
    }
    return Table;
}();

// A member's key counts only when it is the whole key, not when it merely contains one.
unsigned KeyBitsOf(std::string_view Name)
{
    if (Name.size() > MaxKeyNameSize)
        return 0;
    for (const int8_t i : KeysBySize[Name.size()]) {
        if (i < 0)
            return 0;
        const TKeyName &Key = KeyNames[static_cast<size_t>(i)];
        // Keys of one length mostly differ at their ends already: no call to compare them.
        if (Key.Name.back() == Name.back() && Key.Name[1] == Name[1] && Key.Name == Name)
            return Key.Bits;
    }
    return 0;
}

// The values of a text that is JSON; nullopt for any other text, which the pieces then read.
// Names, when asked for, gets what the text names as it is read.
std::optional<TSongInfo> ParseJson(std::string_view Text, TInfoNames *Names = nullptr)
{
    std::vector<TJsonMember> Members;
    if (!(Names ? ReadJsonMembers(Text, KeyBitsOf, Members, *Names) : ReadJsonMembers(Text, KeyBitsOf, Members)))
        return std::nullopt;
    std::vector<unsigned> Keys;
    Keys.reserve(Members.size());
    std::string_view TopLevelVersion;
    for (const TJsonMember &Member : Members) {
        Keys.push_back(Member.Tag);
        if (Member.TopLevel && (Member.Tag & NewVersionBit))
            TopLevelVersion = Member.Kind == TJsonMember::Text ? std::string_view(Member.Value) : std::string_view();
    }
    static const std::string None;
    // A value is a string; a mapper list gives its first name, and a lone string counts as one.
    const auto ValueAt = [&](size_t i) -> const std::string & {
        return Members[i].Kind == TJsonMember::Text ? Members[i].Value : None;
    };
    const auto FirstMapperAt = [&](size_t i, size_t &) {
        return Members[i].Kind == TJsonMember::Other ? std::string() : Members[i].Value;
    };
    return ApplyKeyRules(Keys, IsVersion4(TopLevelVersion), ValueAt, FirstMapperAt);
}

std::string JoinedLines(const std::vector<std::string> &Lines)
{
    std::string Text;
    size_t Size = 0;
    for (const std::string &Line : Lines)
        Size += Line.size() + 1;
    Text.reserve(Size);
    for (const std::string &Line : Lines)
        Text.append(Line).push_back('\n');
    return Text;
}

} // namespace

bool IsVersion4(std::string_view TopLevelVersion)
{
    return TopLevelVersion.starts_with('4');
}

std::vector<std::string> ReadTextLines(std::string_view Bytes)
{
    std::string Storage;
    std::vector<std::string> Lines;
    SplitLines(TextWithoutBom(Bytes, Storage), Lines);
    return Lines;
}

std::vector<std::string> CutInfoLines(const std::vector<std::string> &Lines)
{
    const std::vector<std::string_view> Views = CutInfoViews(Lines);
    return {Views.begin(), Views.end()};
}

TSongInfo ParseInfoDat(const std::vector<std::string> &Lines)
{
    // Line breaks are blanks to JSON and never inside one of its strings: joined by any break,
    // the lines are JSON exactly when the text they came from is.
    if (std::optional<TSongInfo> Info = ParseJson(JoinedLines(Lines)))
        return std::move(*Info);
    return ParsePieces(CutInfoViews(Lines));
}

namespace {

TSongInfo ParseText(std::string_view Bytes, TInfoNames *Names, bool &Json)
{
    std::string Storage;
    const std::string_view Text = TextWithoutBom(Bytes, Storage);
    Json = true;
    if (std::optional<TSongInfo> Info = ParseJson(Text, Names))
        return std::move(*Info);
    Json = false;
    std::vector<std::string_view> Lines;
    SplitLines(Text, Lines);
    return ParsePieces(CutInfoViews(Lines));
}

} // namespace

TSongInfo ParseInfoText(std::string_view Bytes)
{
    bool Json = false;
    return ParseText(Bytes, nullptr, Json);
}

TSongInfo ReadSongInfo(std::string_view Bytes, const TSongFileLook &Look)
{
    TInfoNames Names;
    bool Json = false;
    TSongInfo Info = ParseText(Bytes, &Names, Json);
    Info.Problems = SongProblemsOf(Json ? &Names : nullptr, Look);
    return Info;
}
