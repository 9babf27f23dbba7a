/*
 * Checks JSON text in one forward pass and gathers the members whose keys a tagger supplied by the
 * caller gives a nonzero tag. ReadJsonMembers runs a TScanner, whose loop moves between expecting
 * a value, a key, or what follows a value, with a stack of open containers in place of recursion.
 * Key adds an entry and sets Pending; the value after it either fills that entry through
 * TakeString or leaves it as Other. Strings are first found as raw views, and DecodeJsonString
 * runs only on keys and wanted values that hold an escape.
 */
#include "infojson.h"

#include "textcodec.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that end the plain run of a string: its closing quote, an escape, a line break.
constexpr auto StringStops = [] {
    std::array<bool, 256> Table {};
    Table['"'] = Table['\\'] = Table['\r'] = Table['\n'] = true;
    return Table;
}();

// The first byte from p on that ends a string's plain run, or End. Strings and indentation are most of
// a description file, so sixteen bytes are looked at a time where the processor can.
inline const char *StringStop(const char *p, const char *End)
{
#if defined(__SSE2__)
    // These four must match the bytes marked in StringStops, since the table loop finishes what
    // the wide loop leaves.
    const __m128i Quote = _mm_set1_epi8('"'), Backslash = _mm_set1_epi8('\\');
    const __m128i Lf = _mm_set1_epi8('\n'), Cr = _mm_set1_epi8('\r');
    for (; End - p >= 16; p += 16) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i Stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Chunk, Quote), _mm_cmpeq_epi8(Chunk, Backslash)),
                                           _mm_or_si128(_mm_cmpeq_epi8(Chunk, Lf), _mm_cmpeq_epi8(Chunk, Cr)));
        // Bit n of the mask stands for byte n, so the lowest set bit is the first stop: 0x0028
        // gives p + 3.
        if (const int Mask = _mm_movemask_epi8(Stops))
            return p + __builtin_ctz(static_cast<unsigned>(Mask));
    }
#endif
    // The tail of under sixteen bytes. Without the cast, a byte from 0x80 up could index below the
    // table where char is signed.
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
        // The inverted mask also has its upper sixteen bits set; uncut, they would end the search
        // after a chunk that is all blanks.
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

bool IsHighSurrogate(uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Good for one run, as p is not rewound. It borrows the text and the member list, so both must
// outlive it.
class TScanner {
public:
    TScanner(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members)
        : p(Text.data()), End(Text.data() + Text.size()), Tagger(Tagger), Members(Members)
    {
        Open.reserve(32);
        Members.reserve(32);
    }

    bool Run();

private:
    // False at the end of the text.
    bool SkipBlanks()
    {
        // Minified text has no blanks at all: spare it the wide look.
        if (p < End && IsBlank(*p))
            p = PastBlanks(p + 1, End);
        return p < End;
    }

    // At an opening quote; leaves p after the closing one. Raw is what stands between them.
    bool String(std::string_view &Raw, bool &Escaped)
    {
        const char *Start = ++p;
        Escaped = false;
        for (;;) {
            p = StringStop(p, End);
            if (p == End)
                return false;
            if (*p == '"') {
                Raw = std::string_view(Start, static_cast<size_t>(p - Start));
                ++p;
                return true;
            }
            // A raw line break ends the scan as an error, and so does a backslash with nothing or
            // a line break after it.
            if (*p != '\\' || End - p < 2 || p[1] == '\r' || p[1] == '\n')
                return false;
            Escaped = true;
            p += 2;
        }
    }

    bool Digits()
    {
        const char *Start = p;
        while (p < End && IsDigit(*p))
            ++p;
        return p != Start;
    }

    // Needs p before End. After a leading zero no more digits are read, so 01 stops at the 1,
    // which Run then rejects.
    bool Number()
    {
        if (*p == '-')
            ++p;
        if (p == End)
            return false;
        if (*p == '0')
            ++p;
        else if (!Digits())
            return false;
        if (p < End && *p == '.') {
            ++p;
            if (!Digits())
                return false;
        }
        if (p < End && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < End && (*p == '+' || *p == '-'))
                ++p;
            if (!Digits())
                return false;
        }
        return true;
    }

    bool Word(std::string_view Expected)
    {
        if (static_cast<size_t>(End - p) < Expected.size() || std::string_view(p, Expected.size()) != Expected)
            return false;
        p += Expected.size();
        return true;
    }

    // At the opening quote of a key: the key, its colon, and whether its member is wanted.
    bool Key()
    {
        std::string_view Raw;
        bool Escaped = false;
        if (*p != '"' || !String(Raw, Escaped))
            return false;
        const unsigned Tag = Escaped ? Tagger(DecodeJsonString(Raw)) : Tagger(Raw);
        Pending = Tag != 0;
        InList = false;
        // Added before the value is known, so a number, word, object or empty list leaves the kind
        // at Other.
        if (Pending)
            Members.push_back({Tag, TJsonMember::Other, {}});
        if (!SkipBlanks() || *p != ':')
            return false;
        ++p;
        return true;
    }

    // The value of a wanted member is the next value, or the next one's first element.
    void TakeString(std::string_view Raw, bool Escaped)
    {
        if (!Pending)
            return;
        // Still the entry of the latest key: an object clears Pending before any inner key can add
        // another.
        TJsonMember &Member = Members.back();
        Member.Kind = InList ? TJsonMember::FirstOfList : TJsonMember::Text;
        Member.Value = Escaped ? DecodeJsonString(Raw) : std::string(Raw);
        Pending = false;
    }

    const char *p;
    const char *End;
    TJsonKeyTagger Tagger;
    std::vector<TJsonMember> &Members;
    std::vector<char> Open; // the containers around p, innermost last: '{' or '['
    // A wanted key has been read and its value is not settled yet.
    bool Pending = false;
    // Matters only while Pending is set: the next value is the first in the wanted member's list.
    bool InList = false;
};

bool TScanner::Run()
{
    enum { ExpectValue, ExpectKey, AfterValue } State = ExpectValue;
    for (;;) {
        switch (State) {
        case ExpectValue: {
            if (!SkipBlanks())
                return false;
            const char c = *p;
            State = AfterValue;
            if (c == '"') {
                std::string_view Raw;
                bool Escaped = false;
                if (!String(Raw, Escaped))
                    return false;
                TakeString(Raw, Escaped);
                break;
            }
            if (c == '[') {
                ++p;
                Open.push_back('[');
                // Only a wanted member's own list has its first element taken.
                Pending = Pending && !InList;
                // For "k": [["a"]] the outer bracket sets both flags and the inner one clears
                // both, so "a" is not taken.
                InList = Pending;
                if (!SkipBlanks())
                    return false;
                if (*p == ']') {
                    ++p;
                    Open.pop_back();
                    Pending = false;
                } else {
                    State = ExpectValue;
                }
                break;
            }
            // Anything but a string or list settles the member, so in [1,"a"] the "a" is not
            // taken.
            Pending = false;
            if (c == '{') {
                ++p;
                Open.push_back('{');
                if (!SkipBlanks())
                    return false;
                if (*p == '}') {
                    ++p;
                    Open.pop_back();
                } else {
                    State = ExpectKey;
                }
                break;
            }
            // Whatever starts no other value goes to Number, which also turns down the bracket in
            // [1,].
            if (c == 't' ? !Word("true") : c == 'f' ? !Word("false") : c == 'n' ? !Word("null") : !Number())
                return false;
            break;
        }
        case ExpectKey:
            if (!Key())
                return false;
            State = ExpectValue;
            break;
        case AfterValue: {
            const bool More = SkipBlanks();
            // With no container open the value was the whole document, so only blanks may follow.
            if (Open.empty())
                return !More;
            if (!More)
                return false;
            const char c = *p++;
            if (c == ',') {
                if (Open.back() == '[') {
                    State = ExpectValue;
                } else {
                    // Key reads *p unchecked, so p must stand on a character first.
                    if (!SkipBlanks())
                        return false;
                    State = ExpectKey;
                }
            } else if (c == (Open.back() == '{' ? '}' : ']')) {
                Open.pop_back();
            } else {
                return false;
            }
            break;
        }
        }
    }
}

} // namespace

// True only if the whole text is one valid value. Members is appended to, and after a failure
// keeps the entries added so far.
bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members)
{
    return TScanner(Text, Tagger, Members).Run();
}

std::string DecodeJsonString(std::string_view Raw)
{
    // The two strings pair up by position: n is at 5 in Plain, and Meant[5] is the line feed.
    static constexpr std::string_view Plain = "\"\\/bfnrt";
    static constexpr std::string_view Meant = "\"\\/\b\f\n\r\t";
    std::string Out;
    Out.reserve(Raw.size());
    for (size_t i = 0; i < Raw.size();) {
        if (Raw[i] != '\\' || i + 1 == Raw.size()) {
            // Searching from i + 1 ensures progress even when Raw[i] is a lone backslash at the
            // end, which is copied as it is.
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
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                AppendUtf8(Out, 0x10000 + ((u - 0xD800) << 10) + (Low - 0xDC00));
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
