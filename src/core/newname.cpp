#include "newname.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6"; // U+2026

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Windows drops a trailing dot or space from a name, so the folder would not match the name.
void TrimStemEnd(std::string &Stem)
{
    while (!Stem.empty() && (Stem.back() == ' ' || Stem.back() == '.'))
        Stem.pop_back();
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

// Control characters and what Windows refuses in a name; a table, as every byte of every value
// of every row passes here whenever a pattern changes.
constexpr std::array<bool, 256> LeftOutOfNames = [] {
    std::array<bool, 256> Table {};
    for (unsigned c = 0; c < 0x20; ++c)
        Table[c] = true;
    Table[0x7F] = true;
    for (const char c : std::string_view("\\/:*?\"<>|"))
        Table[static_cast<unsigned char>(c)] = true;
    return Table;
}();

bool IsLeftOutOfNames(char c)
{
    return LeftOutOfNames[static_cast<unsigned char>(c)];
}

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
        if (IsLeftOutOfNames(c))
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
    // What NameSafeValue keeps, without making it: every row asks this whenever a pattern changes.
    const auto Keeps = [](std::string_view Value) {
        return std::any_of(Value.begin(), Value.end(), [](char c) { return !IsWhite(c) && !IsLeftOutOfNames(c); });
    };
    return Keeps(SongAuthor) || Keeps(SongName);
}

std::string ComposeNewFilename(const TNamePattern &Pattern, const TNameValues &Values, std::string_view Caption,
                               size_t MaxBytes, bool WithExtension)
{
    std::array<std::string, NameFieldCount> Safe;
    for (size_t Field = 0; Field < NameFieldCount; ++Field)
        if (Field == static_cast<size_t>(TNameField::Author) || Field == static_cast<size_t>(TNameField::Song) ||
            Pattern.Uses(static_cast<TNameField>(Field)))
            Safe[Field] = NameSafeValue(Values[Field]);
    const auto Value = [&](TNameField Field) -> std::string & { return Safe[static_cast<size_t>(Field)]; };
    // A name made of nothing (" -.zip" once) would throw away the archive's own, often its key.
    if (Value(TNameField::Author).empty() && Value(TNameField::Song).empty())
        return std::string(Caption);
    std::string Extension;
    if (WithExtension)
        for (const char c : FileExtension(Caption))
            if (!IsLeftOutOfNames(c))
                Extension += c;
    // Nor may the whole name end in a dot or a space ("song." has "." for its extension).
    while (!Extension.empty() && (Extension.back() == ' ' || Extension.back() == '.'))
        Extension.pop_back();

    const auto Name = [&] {
        std::string Stem = Pattern.Render(Safe);
        TrimStemEnd(Stem);
        return Stem.append(Extension);
    };
    std::string Whole = Name();
    if (Whole.size() <= MaxBytes)
        return Whole;
    // The values give way one after the other, each down to "…" before the next is cut. A
    // shortened value ends in "…", so the stem's end is no longer trimmed and every byte taken
    // from the value is a byte less in the name, once for each place the pattern names it.
    for (const TNameField Field : {TNameField::Song, TNameField::Author, TNameField::Mapper}) {
        std::string &Cut = Value(Field);
        if (Cut.empty() || !Pattern.Uses(Field))
            continue;
        const std::string Full = std::move(Cut);
        Cut = Ellipsis;
        if (Name().size() > MaxBytes)
            continue;
        // The most bytes of the value that still fit.
        size_t Fits = 0, TooMany = Full.size();
        while (TooMany - Fits > 1) {
            const size_t Bytes = Fits + (TooMany - Fits) / 2;
            Cut = Shortened(Full, Bytes);
            (Name().size() <= MaxBytes ? Fits : TooMany) = Bytes;
        }
        Cut = Shortened(Full, Fits);
        return Name();
    }
    return Name();
}

std::string ComposeNewFilename(std::string_view SongAuthor, std::string_view SongName, std::string_view Levels,
                               std::string_view Caption, size_t MaxBytes)
{
    static const TNamePattern Default;
    TNameValues Values;
    Values[static_cast<size_t>(TNameField::Author)] = SongAuthor;
    Values[static_cast<size_t>(TNameField::Song)] = SongName;
    Values[static_cast<size_t>(TNameField::Levels)] = Levels;
    return ComposeNewFilename(Default, Values, Caption, MaxBytes);
}
