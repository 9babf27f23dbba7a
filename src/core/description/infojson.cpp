// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infojson.h"

#include "textcodec.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that end the plain run of a string: its closing quote, an escape, a line break.
constexpr auto StringStops = [] {
    std::array<bool, 256> Table{};
    Table['"'] = Table['\\'] = Table['\r'] = Table['\n'] = true;
    return Table;
}();

// The first byte from p on that ends a string's plain run, or End. Strings and indentation are most of
// a description file, so sixteen bytes are looked at a time where the processor can.
inline const char *StringStop(const char *p, const char *End)
{
#if defined(__SSE2__)
    const __m128i Quote = _mm_set1_epi8('"'), Backslash = _mm_set1_epi8('\\');
    const __m128i Lf = _mm_set1_epi8('\n'), Cr = _mm_set1_epi8('\r');
    for (; End - p >= 16; p += 16) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i Stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Chunk, Quote), _mm_cmpeq_epi8(Chunk, Backslash)),
                                           _mm_or_si128(_mm_cmpeq_epi8(Chunk, Lf), _mm_cmpeq_epi8(Chunk, Cr)));
        if (const int Mask = _mm_movemask_epi8(Stops))
            return p + __builtin_ctz(static_cast<unsigned>(Mask));
    }
#endif
    while (p < End && !StringStops[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Past white space: line breaks and indentation, by spaces or tabs.
inline const char *PastBlanks(const char *p, const char *End)
{
#if defined(__SSE2__)
    const __m128i Space = _mm_set1_epi8(' '), Tab = _mm_set1_epi8('\t');
    const __m128i Lf = _mm_set1_epi8('\n'), Cr = _mm_set1_epi8('\r');
    for (; End - p >= 16; p += 16) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i Blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Chunk, Space), _mm_cmpeq_epi8(Chunk, Tab)),
                                            _mm_or_si128(_mm_cmpeq_epi8(Chunk, Lf), _mm_cmpeq_epi8(Chunk, Cr)));
        if (const unsigned Others = ~static_cast<unsigned>(_mm_movemask_epi8(Blanks)) & 0xFFFF)
            return p + __builtin_ctz(Others);
    }
#endif
    while (p < End && IsBlank(*p))
        ++p;
    return p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TJsonTokens::TJsonTokens(std::string_view Text) : p(Text.data()), Last(Text.data() + Text.size())
{
    Open.reserve(32);
}

bool TJsonTokens::SkipBlanks()
{
    // Minified text has no blanks at all: spare it the wide look.
    if (p < Last && IsBlank(*p))
        p = PastBlanks(p + 1, Last);
    return p < Last;
}

bool TJsonTokens::String()
{
    const char *Start = ++p;
    Escaped_ = false;
    for (;;) {
        p = StringStop(p, Last);
        if (p == Last)
            return false;
        if (*p == '"') {
            Raw_ = std::string_view(Start, static_cast<size_t>(p - Start));
            ++p;
            return true;
        }
        if (*p != '\\' || Last - p < 2 || p[1] == '\r' || p[1] == '\n')
            return false;
        Escaped_ = true;
        p += 2;
    }
}

bool TJsonTokens::Digits()
{
    const char *Start = p;
    while (p < Last && IsDigit(*p))
        ++p;
    return p != Start;
}

bool TJsonTokens::Number()
{
    if (*p == '-')
        ++p;
    if (p == Last)
        return false;
    if (*p == '0')
        ++p;
    else if (!Digits())
        return false;
    if (p < Last && *p == '.') {
        ++p;
        if (!Digits())
            return false;
    }
    if (p < Last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < Last && (*p == '+' || *p == '-'))
            ++p;
        if (!Digits())
            return false;
    }
    return true;
}

bool TJsonTokens::Word(std::string_view Expected)
{
    if (static_cast<size_t>(Last - p) < Expected.size() || std::string_view(p, Expected.size()) != Expected)
        return false;
    p += Expected.size();
    return true;
}

TJsonTokens::TKind TJsonTokens::Fail()
{
    State = Failed;
    return Kind_ = Error;
}

TJsonTokens::TKind TJsonTokens::Next()
{
    for (;;) {
        switch (State) {
        case ExpectValue: {
            if (!SkipBlanks())
                return Fail();
            const char c = *p;
            State = AfterValue;
            if (c == '"')
                return String() ? Kind_ = StringValue : Fail();
            if (c == '[' || c == '{') {
                ++p;
                Open.push_back(c);
                if (!SkipBlanks())
                    return Fail();
                if (*p == (c == '[' ? ']' : '}')) {
                    ++p;
                    State = CloseEmpty; // an empty container ends with the next token
                } else {
                    State = c == '[' ? ExpectValue : ExpectKey;
                }
                return Kind_ = c == '[' ? ArrayStart : ObjectStart;
            }
            if (c == 't' ? !Word("true") : c == 'f' ? !Word("false") : c == 'n' ? !Word("null") : !Number())
                return Fail();
            return Kind_ = Scalar;
        }
        case CloseEmpty: {
            const char c = Open.back();
            Open.pop_back();
            State = AfterValue;
            return Kind_ = c == '[' ? ArrayEnd : ObjectEnd;
        }
        case ExpectKey:
            if (*p != '"' || !String())
                return Fail();
            if (!SkipBlanks() || *p != ':')
                return Fail();
            ++p;
            State = ExpectValue;
            return Kind_ = Key;
        case AfterValue: {
            const bool More = SkipBlanks();
            if (Open.empty()) {
                if (More)
                    return Fail();
                State = Over;
                return Kind_ = End;
            }
            if (!More)
                return Fail();
            const char c = *p++;
            if (c == ',') {
                if (Open.back() == '[') {
                    State = ExpectValue;
                } else {
                    if (!SkipBlanks())
                        return Fail();
                    State = ExpectKey;
                }
                continue;
            }
            if (c != (Open.back() == '{' ? '}' : ']'))
                return Fail();
            Open.pop_back();
            return Kind_ = c == '}' ? ObjectEnd : ArrayEnd;
        }
        case Over:
            return Kind_ = End;
        case Failed:
            return Kind_ = Error;
        }
    }
}

std::string TJsonTokens::Text() const
{
    return Escaped_ ? DecodeJsonString(Raw_) : std::string(Raw_);
}

namespace {

void AddOnce(std::vector<std::string> &List, std::string Name)
{
    if (!Name.empty() && std::find(List.begin(), List.end(), Name) == List.end())
        List.push_back(std::move(Name));
}

// Follows the containers the names lie in as the tokens come, so that the song's values and its
// names take one pass over the text: a drop reads thousands of descriptions.
class TNamesWatch {
public:
    explicit TNamesWatch(TInfoNames &Names) : Names_(Names) {}

    void Token(const TJsonTokens &Tokens, TJsonTokens::TKind Kind)
    {
        switch (Kind) {
        case TJsonTokens::Key:
            if (const TContext Context = Inside(Tokens.Depth()); Context == TContext::None)
                Slot_ = TSlot::None;
            else
                Slot_ = Tokens.Escaped() ? SlotOf(Context, Tokens.Text()) : SlotOf(Context, Tokens.Raw());
            break;
        case TJsonTokens::ObjectStart:
        case TJsonTokens::ArrayStart:
            Open(Tokens.Depth(), Kind == TJsonTokens::ObjectStart);
            break;
        case TJsonTokens::ObjectEnd:
        case TJsonTokens::ArrayEnd:
            Close(Tokens.Depth() + 1);
            break;
        case TJsonTokens::StringValue:
            Text(ValueSlot(Tokens.Depth()), Tokens);
            break;
        case TJsonTokens::Scalar:
            if (ValueSlot(Tokens.Depth()) == TSlot::Version)
                Names_.TopLevelVersion.clear();
            break;
        default:
            break;
        }
    }

private:
    enum class TContext : uint8_t {
        None,
        Top,
        OldSets,
        OldSet,
        OldBeatmaps,
        OldBeatmap,
        OldCustom,
        OldRequirements,
        NewAudio,
        NewBeatmaps,
        NewBeatmap,
        NewCustom,
        NewRequirements
    };
    // What the value about to come is to the game.
    enum class TSlot : uint8_t {
        None,
        Version,
        OldAudio,
        OldSets,
        OldSet,
        OldBeatmaps,
        OldBeatmap,
        OldFile,
        OldCustom,
        OldRequirements,
        Mod,
        NewAudio,
        NewAudioFile,
        NewBeatmaps,
        NewBeatmap,
        NewFile,
        NewLightshow,
        NewCustom,
        NewRequirements
    };
    // Deeper than the names ever lie, nothing is followed.
    static constexpr size_t MaxDepth = 8;

    static TSlot SlotOf(TContext Context, std::string_view Key)
    {
        switch (Context) {
        case TContext::Top:
            return Key == "version"                  ? TSlot::Version
                   : Key == "_songFilename"          ? TSlot::OldAudio
                   : Key == "_difficultyBeatmapSets" ? TSlot::OldSets
                   : Key == "audio"                  ? TSlot::NewAudio
                   : Key == "difficultyBeatmaps"     ? TSlot::NewBeatmaps
                                                     : TSlot::None;
        case TContext::OldSet:
            return Key == "_difficultyBeatmaps" ? TSlot::OldBeatmaps : TSlot::None;
        case TContext::OldBeatmap:
            return Key == "_beatmapFilename" ? TSlot::OldFile : Key == "_customData" ? TSlot::OldCustom : TSlot::None;
        case TContext::OldCustom:
            return Key == "_requirements" ? TSlot::OldRequirements : TSlot::None;
        case TContext::NewAudio:
            return Key == "songFilename" ? TSlot::NewAudioFile : TSlot::None;
        case TContext::NewBeatmap:
            return Key == "beatmapDataFilename"     ? TSlot::NewFile
                   : Key == "lightshowDataFilename" ? TSlot::NewLightshow
                   : Key == "customData"            ? TSlot::NewCustom
                                                    : TSlot::None;
        case TContext::NewCustom:
            return Key == "requirements" ? TSlot::NewRequirements : TSlot::None;
        default:
            return TSlot::None;
        }
    }

    TContext Inside(size_t Depth) const { return Depth < MaxDepth ? Contexts_[Depth] : TContext::None; }

    // A value at Depth (its container's): an array's element takes its meaning from the array,
    // a member's from its key.
    TSlot ValueSlot(size_t Depth) const
    {
        switch (Inside(Depth)) {
        case TContext::OldSets:
            return TSlot::OldSet;
        case TContext::OldBeatmaps:
            return TSlot::OldBeatmap;
        case TContext::NewBeatmaps:
            return TSlot::NewBeatmap;
        case TContext::OldRequirements:
        case TContext::NewRequirements:
            return TSlot::Mod;
        case TContext::None:
            return TSlot::None;
        default:
            return Slot_;
        }
    }

    // A container has opened: Depth counts it.
    void Open(size_t Depth, bool Object)
    {
        if (Depth >= MaxDepth)
            return;
        TContext Context = TContext::None;
        if (Depth == 1) {
            Names_.TopLevelObject = Object;
            Context = Object ? TContext::Top : TContext::None;
        } else {
            const TSlot Slot = ValueSlot(Depth - 1);
            if (Slot == TSlot::Version)
                Names_.TopLevelVersion.clear();
            Context = Object ? ObjectFor(Slot) : ArrayFor(Slot);
        }
        if (Context == TContext::OldBeatmap || Context == TContext::NewBeatmap)
            Beatmap_.reset(), Lightshow_.reset();
        Contexts_[Depth] = Context;
        Slot_ = TSlot::None;
    }

    static TContext ObjectFor(TSlot Slot)
    {
        switch (Slot) {
        case TSlot::OldSet:
            return TContext::OldSet;
        case TSlot::OldBeatmap:
            return TContext::OldBeatmap;
        case TSlot::OldCustom:
            return TContext::OldCustom;
        case TSlot::NewAudio:
            return TContext::NewAudio;
        case TSlot::NewBeatmap:
            return TContext::NewBeatmap;
        case TSlot::NewCustom:
            return TContext::NewCustom;
        default:
            return TContext::None;
        }
    }

    static TContext ArrayFor(TSlot Slot)
    {
        switch (Slot) {
        case TSlot::OldSets:
            return TContext::OldSets;
        case TSlot::OldBeatmaps:
            return TContext::OldBeatmaps;
        case TSlot::OldRequirements:
            return TContext::OldRequirements;
        case TSlot::NewBeatmaps:
            return TContext::NewBeatmaps;
        case TSlot::NewRequirements:
            return TContext::NewRequirements;
        default:
            return TContext::None;
        }
    }

    // The container at Depth has closed: a difficulty's files count once it is read whole.
    void Close(size_t Depth)
    {
        const TContext Context = Inside(Depth);
        if (Context == TContext::OldBeatmap && Beatmap_)
            AddOnce(Names_.Old.Files, std::move(*Beatmap_));
        if (Context == TContext::NewBeatmap) {
            if (Beatmap_)
                AddOnce(Names_.New.Files, std::move(*Beatmap_));
            if (Lightshow_)
                AddOnce(Names_.New.Files, std::move(*Lightshow_));
        }
        if (Depth < MaxDepth)
            Contexts_[Depth] = TContext::None;
        Slot_ = TSlot::None;
    }

    void Text(TSlot Slot, const TJsonTokens &Tokens)
    {
        switch (Slot) {
        case TSlot::Version:
            Names_.TopLevelVersion = Tokens.Text();
            break;
        case TSlot::OldAudio:
            Names_.Old.Audio = Tokens.Text();
            break;
        case TSlot::NewAudioFile:
            Names_.New.Audio = Tokens.Text();
            break;
        case TSlot::OldFile:
        case TSlot::NewFile:
            Beatmap_ = Tokens.Text();
            break;
        case TSlot::NewLightshow:
            Lightshow_ = Tokens.Text();
            break;
        case TSlot::Mod:
            AddOnce(Inside(Tokens.Depth()) == TContext::OldRequirements ? Names_.Old.Mods : Names_.New.Mods,
                    Tokens.Text());
            break;
        default:
            break;
        }
    }

    TInfoNames &Names_;
    std::array<TContext, MaxDepth> Contexts_{};
    TSlot Slot_ = TSlot::None;
    std::optional<std::string> Beatmap_, Lightshow_; // the difficulty's being read
};

struct TNoWatch {
    void Token(const TJsonTokens &, TJsonTokens::TKind) {}
};

// Flattened: with the tokenizer's steps inlined, its state stays in registers, as the text of a
// big drop is read a token at a time.
template <typename TWatch>
__attribute__((flatten)) bool ReadMembersWatched(std::string_view Text, TJsonKeyTagger Tagger,
                                                 std::vector<TJsonMember> &Members, TWatch &Watch)
{
    Members.reserve(32);
    TJsonTokens Tokens(Text);
    // Whether the next value belongs to the wanted member just named, and whether it is that
    // member's own list, whose first element is its value.
    bool Pending = false;
    bool InList = false;
    for (;;) {
        const TJsonTokens::TKind Kind = Tokens.Next();
        Watch.Token(Tokens, Kind);
        switch (Kind) {
        case TJsonTokens::Key: {
            const unsigned Tag = Tokens.Escaped() ? Tagger(Tokens.Text()) : Tagger(Tokens.Raw());
            Pending = Tag != 0;
            InList = false;
            if (Pending)
                Members.push_back({Tag, TJsonMember::Other, Tokens.Depth() == 1, {}});
            break;
        }
        case TJsonTokens::StringValue:
            if (Pending) {
                TJsonMember &Member = Members.back();
                Member.Kind = InList ? TJsonMember::FirstOfList : TJsonMember::Text;
                Member.Value = Tokens.Text();
                Pending = false;
            }
            break;
        case TJsonTokens::ArrayStart:
            // Only a wanted member's own list has its first element taken.
            Pending = Pending && !InList;
            InList = Pending;
            break;
        case TJsonTokens::ObjectStart:
        case TJsonTokens::ObjectEnd:
        case TJsonTokens::ArrayEnd:
        case TJsonTokens::Scalar:
            Pending = false;
            break;
        case TJsonTokens::End:
            return true;
        case TJsonTokens::Error:
            return false;
        }
    }
}

} // namespace

bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members)
{
    TNoWatch None;
    return ReadMembersWatched(Text, Tagger, Members, None);
}

bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members, TInfoNames &Names)
{
    TNamesWatch Watch(Names);
    return ReadMembersWatched(Text, Tagger, Members, Watch);
}

std::string DecodeJsonString(std::string_view Raw)
{
    static constexpr std::string_view Plain = "\"\\/bfnrt";
    static constexpr std::string_view Meant = "\"\\/\b\f\n\r\t";
    std::string Out;
    Out.reserve(Raw.size());
    for (size_t i = 0; i < Raw.size();) {
        if (Raw[i] != '\\' || i + 1 == Raw.size()) {
            const size_t Escape = Raw.find('\\', i + 1);
            const size_t Stop = Escape == std::string_view::npos ? Raw.size() : Escape;
            Out.append(Raw.substr(i, Stop - i));
            i = Stop;
            continue;
        }
        const char Letter = Raw[i + 1];
        if (const size_t At = Plain.find(Letter); At != std::string_view::npos) {
            Out += Meant[At];
            i += 2;
            continue;
        }
        uint32_t u = 0, Low = 0;
        if (Letter == 'u' && Hex4(Raw, i + 2, u)) {
            if (!IsHighSurrogate(u) && !IsLowSurrogate(u)) {
                AppendUtf8(Out, u);
                i += 6;
                continue;
            }
            if (IsHighSurrogate(u) && Raw.substr(i + 6, 2) == "\\u" && Hex4(Raw, i + 8, Low) && IsLowSurrogate(Low)) {
                AppendUtf8(Out, FromSurrogates(u, Low));
                i += 12;
                continue;
            }
        }
        // Not decodable: the backslash and its letter stay, and what follows is read as text.
        Out += '\\';
        Out += Letter;
        i += 2;
    }
    return Out;
}
