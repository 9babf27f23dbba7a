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

void AppendNameSafeValue(std::string_view Value, std::string &Out)
{
    const size_t Start = Out.size();
    bool Blank = false;
    for (const char c : Value) {
        if (IsWhite(c)) {
            Blank = Out.size() > Start;
            continue;
        }
        if (IsLeftOutOfNames(c))
            continue;
        if (Blank)
            Out += ' ';
        Blank = false;
        Out += c;
    }
}

std::string NameSafeValue(std::string_view Value)
{
    std::string Out;
    Out.reserve(Value.size());
    AppendNameSafeValue(Value, Out);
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

void TNameParts::Make(const TNameValues &Values, std::string_view Caption, bool WithExtension)
{
    Buffer_.clear();
    for (size_t Field = 0; Field < NameFieldCount; ++Field) {
        AppendNameSafeValue(Values[Field], Buffer_);
        Ends_[Field] = static_cast<uint32_t>(Buffer_.size());
    }
    if (WithExtension)
        for (const char c : FileExtension(Caption))
            if (!IsLeftOutOfNames(c))
                Buffer_ += c;
    // Nor may the whole name end in a dot or a space ("song." has "." for its extension).
    while (Buffer_.size() > Ends_[NameFieldCount - 1] && (Buffer_.back() == ' ' || Buffer_.back() == '.'))
        Buffer_.pop_back();
    Ends_[NameFieldCount] = static_cast<uint32_t>(Buffer_.size());
}

TNameValues TNameParts::Safe() const
{
    TNameValues Safe;
    for (size_t Field = 0, Begin = 0; Field < NameFieldCount; Begin = Ends_[Field++])
        Safe[Field] = std::string_view(Buffer_).substr(Begin, Ends_[Field] - Begin);
    return Safe;
}

std::string_view TNameParts::Extension() const
{
    return std::string_view(Buffer_).substr(Ends_[NameFieldCount - 1]);
}

void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameValues &Values,
                        std::string_view Caption, size_t MaxBytes, bool WithExtension)
{
    // Parts the thread keeps: a caller naming many rows at once spares each row an allocation.
    thread_local TNameParts Parts;
    Parts.Make(Values, Caption, WithExtension);
    ComposeNewFilename(Name, Pattern, Parts, Caption, MaxBytes);
}

void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameParts &Parts,
                        std::string_view Caption, size_t MaxBytes)
{
    const TNameValues Safe = Parts.Safe();
    // A name made of nothing (" -.zip" once) would throw away the archive's own, often its key.
    if (!Parts.HasValues()) {
        Name.assign(Caption);
        return;
    }
    const std::string_view Extension = Parts.Extension();

    const auto Compose = [&](const TNameValues &From) {
        Name.clear();
        Pattern.Render(From, Name);
        TrimStemEnd(Name);
        Name.append(Extension);
    };
    Compose(Safe);
    if (Name.size() <= MaxBytes)
        return;
    // The values give way one after the other, each down to "…" before the next is cut. A
    // shortened value ends in "…", so the stem's end is no longer trimmed and every byte taken
    // from the value is a byte less in the name, once for each place the pattern names it.
    std::array<std::string, NameFieldCount> Owned;
    for (size_t Field = 0; Field < NameFieldCount; ++Field)
        Owned[Field] = Safe[Field];
    const auto ComposeOwned = [&] {
        TNameValues From;
        for (size_t Field = 0; Field < NameFieldCount; ++Field)
            From[Field] = Owned[Field];
        Compose(From);
        return Name.size();
    };
    for (const TNameField Field : {TNameField::Song, TNameField::Author, TNameField::Mapper}) {
        std::string &Cut = Owned[static_cast<size_t>(Field)];
        if (Cut.empty() || !Pattern.Uses(Field))
            continue;
        const std::string Full = std::move(Cut);
        Cut = Ellipsis;
        if (ComposeOwned() > MaxBytes)
            continue;
        // The most bytes of the value that still fit.
        size_t Fits = 0, TooMany = Full.size();
        while (TooMany - Fits > 1) {
            const size_t Bytes = Fits + (TooMany - Fits) / 2;
            Cut = Shortened(Full, Bytes);
            (ComposeOwned() <= MaxBytes ? Fits : TooMany) = Bytes;
        }
        Cut = Shortened(Full, Fits);
        ComposeOwned();
        return;
    }
    ComposeOwned();
}

std::string ComposeNewFilename(const TNamePattern &Pattern, const TNameValues &Values, std::string_view Caption,
                               size_t MaxBytes, bool WithExtension)
{
    std::string Name;
    ComposeNewFilename(Name, Pattern, Values, Caption, MaxBytes, WithExtension);
    return Name;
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
