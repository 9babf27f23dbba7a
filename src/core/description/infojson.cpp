// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infojson.h"

#include "textcodec.h"

#include <array>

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

// Flattened: with the tokenizer's steps inlined, its state stays in registers, as the text of a
// big drop is read a token at a time.
__attribute__((flatten)) bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger,
                                              std::vector<TJsonMember> &Members)
{
    Members.reserve(32);
    TJsonTokens Tokens(Text);
    // Whether the next value belongs to the wanted member just named, and whether it is that
    // member's own list, whose first element is its value.
    bool Pending = false;
    bool InList = false;
    for (;;) {
        switch (Tokens.Next()) {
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
