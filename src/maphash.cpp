/*
 * Identifies a song's map by a SHA-1 digest of bytes from its archive, steered by the file names
 * in its description. A small JSON reader walks the description once; MapHashMembers gathers the
 * names of both layouts on the way and chooses between them at the end, as the version keys may
 * come last. ComputeMapHash hands that function to the archive reader and feeds the bytes it gets
 * back to the digest. Failure travels up as false or an empty optional.
 */
#include "maphash.h"

#include "infojson.h"
#include "songarchive.h"
#include "textcodec.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>

namespace {

// Just enough JSON to walk the description's lists of files: strict about the shape of what it
// reads, lenient about what follows the top-level object.
class TJsonReader {
public:
    explicit TJsonReader(std::string_view Text) : Text_(Text)
    {
        // A UTF-8 byte order mark; left in place, it would make the first Take('{') fail.
        if (Text_.substr(0, 3) == "\xEF\xBB\xBF")
            Text_.remove_prefix(3);
    }

    // Calls OnMember(Key) at each member of an object; OnMember must read the value.
    template <typename F>
    bool Object(F &&OnMember)
    {
        // Leave undoes this step only on success, so a reader that has returned false is used up:
        // its depth and position stay wherever it stopped.
        if (!Enter('{'))
            return false;
        // An empty object needs its own exit, since the loop wants a key first; a comma before the
        // closing brace fails for the same reason.
        if (Take('}'))
            return Leave();
        do {
            std::string Key;
            if (!String(Key) || !Take(':') || !OnMember(Key))
                return false;
        } while (Take(','));
        return Take('}') && Leave();
    }

    // Calls OnElement() at each element of an array; OnElement must read the element.
    template <typename F>
    bool Array(F &&OnElement)
    {
        if (!Enter('['))
            return false;
        if (Take(']'))
            return Leave();
        do {
            if (!OnElement())
                return false;
        } while (Take(','));
        return Take(']') && Leave();
    }

    // Resolves escapes and copies all other bytes as they stand, so raw control characters or
    // broken UTF-8 are not refused. On false, Out may hold the part read so far.
    bool String(std::string &Out)
    {
        Out.clear();
        if (!Take('"'))
            return false;
        while (At_ < Text_.size()) {
            const char c = Text_[At_++];
            if (c == '"')
                return true;
            if (c != '\\') {
                Out += c;
                continue;
            }
            if (At_ >= Text_.size())
                return false;
            switch (const char e = Text_[At_++]) {
            case '"': case '\\': case '/': Out += e; break;
            case 'b': Out += '\b'; break;
            case 'f': Out += '\f'; break;
            case 'n': Out += '\n'; break;
            case 'r': Out += '\r'; break;
            case 't': Out += '\t'; break;
            case 'u': {
                uint32_t Cp = 0;
                if (!Hex4(Cp))
                    return false;
                if (Cp >= 0xD800 && Cp < 0xDC00) {
                    uint32_t Low = 0;
                    if (Text_.substr(At_, 2) != "\\u")
                        return false;
                    At_ += 2;
                    if (!Hex4(Low) || Low < 0xDC00 || Low >= 0xE000)
                        return false;
                    Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Low - 0xDC00);
                } else if (Cp >= 0xDC00 && Cp < 0xE000) {
                    return false;
                }
                AppendUtf8(Out, Cp);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // Any value, read and forgotten.
    bool Skip()
    {
        SkipSpace();
        if (At_ >= Text_.size())
            return false;
        switch (Text_[At_]) {
        // Skip calls itself through Object and Array, so MaxDepth also bounds the nesting of
        // values nobody wants.
        case '{': return Object([&](const std::string &) { return Skip(); });
        case '[': return Array([&] { return Skip(); });
        case '"': {
            std::string Ignored;
            return String(Ignored);
        }
        default: {
            const size_t Start = At_;
            // A number, true, false or null runs to the next delimiter, its spelling unchecked.
            // Reading no character at all is a failure, which catches a missing value as in
            // {"a":}.
            while (At_ < Text_.size() && std::string_view(",}] \t\r\n").find(Text_[At_]) == std::string_view::npos)
                ++At_;
            return At_ > Start;
        }
        }
    }

    bool Peek(char c)
    {
        SkipSpace();
        return At_ < Text_.size() && Text_[At_] == c;
    }

private:
    // Hostile files nest deeply; the reader's stack must not follow them down.
    static constexpr int MaxDepth = 64;

    void SkipSpace()
    {
        while (At_ < Text_.size() && std::string_view(" \t\r\n").find(Text_[At_]) != std::string_view::npos)
            ++At_;
    }
    bool Take(char c)
    {
        if (!Peek(c))
            return false;
        ++At_;
        return true;
    }
    // The depth is tested first, so a 65th nested bracket is refused before it is consumed.
    bool Enter(char c) { return Depth_ < MaxDepth && Take(c) && ++Depth_ > 0; }
    bool Leave() { return --Depth_ >= 0; }
    // Cp must come in as 0, since each digit shifts the earlier ones up four bits: "00e9" ends as
    // 0xE9.
    bool Hex4(uint32_t &Cp)
    {
        if (At_ + 4 > Text_.size())
            return false;
        for (int i = 0; i < 4; ++i) {
            const char h = Text_[At_++];
            const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (v < 0)
                return false;
            Cp = Cp << 4 | static_cast<uint32_t>(v);
        }
        return true;
    }

    std::string_view Text_;
    size_t At_ = 0;
    int Depth_ = 0;
};

// An object's members by key: OnMember(Key, Read) reads the value, or clears Read to have it
// skipped.
template <typename F>
bool ReadMembers(TJsonReader &Json, F &&OnMember)
{
    return Json.Object([&](const std::string &Key) {
        bool Read = true;
        if (!OnMember(Key, Read))
            return false;
        // While Read is still true the callback has consumed the value itself, and a Skip here
        // would run into the next comma or brace.
        return Read || Json.Skip();
    });
}

// The member is not wanted: skip its value.
bool Pass(bool &Read)
{
    Read = false;
    return true;
}

struct TNamedFiles {
    bool HasOldVersion = false;
    std::string Version;
    std::vector<std::string> Old;    // "_beatmapFilename" in set order
    std::vector<std::string> New;    // per difficulty: beatmap, then lightshow when named
    std::vector<std::string> Audio;  // "audioDataFilename", when named
};

bool ReadOldSets(TJsonReader &Json, TNamedFiles &Files)
{
    // A repeated top-level key starts the list afresh, while a repeated "_difficultyBeatmaps"
    // inside one set adds to it.
    Files.Old.clear();
    return Json.Array([&] {
        return ReadMembers(Json, [&](const std::string &Key, bool &Read) {
            if (Key != "_difficultyBeatmaps")
                return Pass(Read);
            return Json.Array([&] {
                // Old.back() is this difficulty's own entry only once Named is set; until then it
                // belongs to the one before.
                bool Named = false;
                const bool Ok = ReadMembers(Json, [&](const std::string &Field, bool &FieldRead) {
                    if (Field != "_beatmapFilename")
                        return Pass(FieldRead);
                    std::string Name;
                    if (!Json.String(Name))
                        return false;
                    if (Named)
                        Files.Old.back() = Name; // a repeated key: the last one counts
                    else
                        Files.Old.push_back(std::move(Name));
                    Named = true;
                    return true;
                });
                // A difficulty that names no file fails the whole description, so no hash is made
                // that leaves it out.
                return Ok && Named;
            });
        });
    });
}

bool ReadNewDifficulties(TJsonReader &Json, TNamedFiles &Files)
{
    Files.New.clear();
    return Json.Array([&] {
        // Held until the object ends, so the beatmap goes in before the lightshow whichever key
        // came first. Only the lightshow may be absent.
        std::optional<std::string> Beatmap, Lightshow;
        const bool Ok = ReadMembers(Json, [&](const std::string &Field, bool &Read) {
            std::optional<std::string> *Into = Field == "beatmapDataFilename"     ? &Beatmap
                                               : Field == "lightshowDataFilename" ? &Lightshow
                                                                                  : nullptr;
            if (!Into)
                return Pass(Read);
            std::string Name;
            if (!Json.String(Name))
                return false;
            *Into = std::move(Name);
            return true;
        });
        if (!Ok || !Beatmap)
            return false;
        Files.New.push_back(std::move(*Beatmap));
        if (Lightshow)
            Files.New.push_back(std::move(*Lightshow));
        return true;
    });
}

bool ReadAudio(TJsonReader &Json, TNamedFiles &Files)
{
    Files.Audio.clear();
    return ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key != "audioDataFilename")
            return Pass(Read);
        std::string Name;
        if (!Json.String(Name))
            return false;
        Files.Audio.assign(1, std::move(Name));
        return true;
    });
}

// Ok_ remembers the first failure: later Adds then do nothing and Finish returns nothing, so
// checking the end result is enough. Finish closes the digest and belongs after the last Add,
// once.
class TSha1 {
public:
    TSha1() : Ctx_(EVP_MD_CTX_new()) { Ok_ = Ctx_ && EVP_DigestInit_ex(Ctx_.get(), EVP_sha1(), nullptr) == 1; }
    void Add(std::string_view Bytes)
    {
        if (Ok_ && !Bytes.empty())
            Ok_ = EVP_DigestUpdate(Ctx_.get(), Bytes.data(), Bytes.size()) == 1;
    }
    std::optional<TMapHash> Finish()
    {
        TMapHash Hash {};
        unsigned Length = 0;
        // The final call writes SHA-1's 20 bytes before Length can be compared, so TMapHash must
        // have room for them.
        if (!Ok_ || EVP_DigestFinal_ex(Ctx_.get(), Hash.data(), &Length) != 1 || Length != Hash.size())
            return std::nullopt;
        return Hash;
    }

private:
    struct TFree {
        void operator()(EVP_MD_CTX *Ctx) const { EVP_MD_CTX_free(Ctx); }
    };
    std::unique_ptr<EVP_MD_CTX, TFree> Ctx_;
    bool Ok_ = false;
};

} // namespace

// An empty list is a valid answer, distinct from no answer: "{}" gives an empty list, a broken
// description gives nullopt.
std::optional<std::vector<std::string>> MapHashMembers(std::string_view InfoBytes)
{
    TJsonReader Json(InfoBytes);
    TNamedFiles Files;
    const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key == "_version") {
            Files.HasOldVersion = true;
            return Pass(Read);
        }
        // A "version" that is not a string is skipped and does not fail the read.
        if (Key == "version")
            return Json.Peek('"') ? Json.String(Files.Version) : Pass(Read);
        if (Key == "_difficultyBeatmapSets")
            return ReadOldSets(Json, Files);
        if (Key == "difficultyBeatmaps")
            return ReadNewDifficulties(Json, Files);
        if (Key == "audio")
            return ReadAudio(Json, Files);
        return Pass(Read);
    });
    if (!Ok)
        return std::nullopt;
    // The same test as for the song values: older editors keep a "version" of their own.
    const bool Version4 = !Files.HasOldVersion && Files.Version.starts_with('4');
    // "version": "4.0.0" alone selects the new lists; with "_version" beside it, or with neither
    // key, the old list is returned.
    if (!Version4)
        return Files.Old;
    // The digest depends on the order of its input, so audio must stay ahead of the difficulties
    // for hashes to remain comparable.
    std::vector<std::string> Names = Files.Audio;
    Names.insert(Names.end(), Files.New.begin(), Files.New.end());
    return Names;
}

// If reading fails midway, the digest so far is dropped, and the caller cannot tell that from a
// failure of the digest itself.
std::optional<TMapHash> ComputeMapHash(const std::string &ArchivePath)
{
    TSha1 Sha1;
    if (!ReadInfoAndNamedMembers(ArchivePath, MapHashMembers, [&](std::string_view Bytes) { Sha1.Add(Bytes); }))
        return std::nullopt;
    return Sha1.Finish();
}

// Two digits per byte, high half first: 0xA7 becomes "a7".
std::string MapHashText(const TMapHash &Hash)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const unsigned char Byte : Hash) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}
