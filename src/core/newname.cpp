#include "newname.h"

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6"; // U+2026

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What Windows refuses in a name, and the control characters, which no platform's tools show.
bool IsLeftOut(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

std::string Stem(std::string_view Author, std::string_view Song, std::string_view Levels)
{
    std::string Out;
    Out.reserve(Author.size() + Song.size() + Levels.size() + 6);
    // " - " stands between an author and a song name: without either it would start the name
    // with a space, or leave two spaces before the difficulties.
    Out.append(Author);
    if (!Author.empty() && !Song.empty())
        Out.append(" - ");
    Out.append(Song);
    if (!Levels.empty() && !Out.empty())
        Out.append(" ");
    if (!Levels.empty())
        Out.append("(").append(Levels).append(")");
    // Windows drops a trailing dot or space from a name, so the folder would not match the name.
    while (!Out.empty() && (Out.back() == ' ' || Out.back() == '.'))
        Out.pop_back();
    return Out;
}

// At most Bytes bytes of Value, never part of a character, without trailing blanks, then "…".
std::string Shortened(std::string_view Value, size_t Bytes)
{
    size_t Size = std::min(Bytes, Value.size());
    if (Size < Value.size())
        while (Size > 0 && (static_cast<unsigned char>(Value[Size]) & 0xC0) == 0x80)
            --Size;
    while (Size > 0 && Value[Size - 1] == ' ')
        --Size;
    return std::string(Value.substr(0, Size)).append(Ellipsis);
}

} // namespace

std::string NameSafeValue(std::string_view Value)
{
    std::string Out;
    Out.reserve(Value.size());
    bool Blank = false;
    for (const char c : Value) {
        if (IsWhite(c)) {
            Blank = !Out.empty();
            continue;
        }
        if (IsLeftOut(c))
            continue;
        if (Blank)
            Out += ' ';
        Blank = false;
        Out += c;
    }
    return Out;
}

std::string_view FileExtension(std::string_view Caption)
{
    const size_t Dot = Caption.rfind('.');
    if (Dot == std::string_view::npos || Dot == 0)
        return {};
    return Caption.substr(Dot);
}

bool HasNameValues(std::string_view SongAuthor, std::string_view SongName)
{
    return !NameSafeValue(SongAuthor).empty() || !NameSafeValue(SongName).empty();
}

std::string ComposeNewFilename(std::string_view SongAuthor, std::string_view SongName, std::string_view Levels,
                               std::string_view Caption, size_t MaxBytes)
{
    std::string Author = NameSafeValue(SongAuthor);
    std::string Song = NameSafeValue(SongName);
    // A name made of nothing (" -.zip" once) would throw away the archive's own, often its key.
    if (Author.empty() && Song.empty())
        return std::string(Caption);
    const std::string Level = NameSafeValue(Levels);
    std::string Extension;
    for (const char c : FileExtension(Caption))
        if (!IsLeftOut(c))
            Extension += c;
    // Nor may the whole name end in a dot or a space ("song." has "." for its extension).
    while (!Extension.empty() && (Extension.back() == ' ' || Extension.back() == '.'))
        Extension.pop_back();

    std::string Name = Stem(Author, Song, Level).append(Extension);
    if (Name.size() <= MaxBytes)
        return Name;
    // Each shortened value ends in "…", so the stem's end is no longer trimmed and every byte
    // taken from the value is a byte less in the name.
    if (!Song.empty()) {
        const size_t Rest = Stem(Author, Ellipsis, Level).size() + Extension.size();
        if (Rest <= MaxBytes)
            return Stem(Author, Shortened(Song, MaxBytes - Rest), Level).append(Extension);
        Song = Ellipsis;
    }
    if (!Author.empty()) {
        const size_t Rest = Stem(Ellipsis, Song, Level).size() + Extension.size();
        if (Rest <= MaxBytes)
            return Stem(Shortened(Author, MaxBytes - Rest), Song, Level).append(Extension);
        Author = Ellipsis;
    }
    return Stem(Author, Song, Level).append(Extension);
}
