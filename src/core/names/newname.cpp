// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "newname.h"

#include <algorithm>
#include <array>
#include <cstring>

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
    std::array<bool, 256> Table{};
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

namespace {

using TSafeEnds = std::array<uint32_t, NameFieldCount + 1>;

// The values made safe one after another into Buffer, then the extension made fit; where each ends.
void MakeSafe(const TNameValues &Values, std::string_view Caption, bool WithExtension, std::string &Buffer,
              TSafeEnds &Ends)
{
    Buffer.clear();
    for (size_t Field = 0; Field < NameFieldCount; ++Field) {
        AppendNameSafeValue(Values[Field], Buffer);
        Ends[Field] = static_cast<uint32_t>(Buffer.size());
    }
    if (WithExtension)
        for (const char c : FileExtension(Caption))
            if (!IsLeftOutOfNames(c))
                Buffer += c;
    // Nor may the whole name end in a dot or a space ("song." has "." for its extension).
    while (Buffer.size() > Ends[NameFieldCount - 1] && (Buffer.back() == ' ' || Buffer.back() == '.'))
        Buffer.pop_back();
    Ends[NameFieldCount] = static_cast<uint32_t>(Buffer.size());
}

TNameValues SafeValues(std::string_view Buffer, const TSafeEnds &Ends)
{
    TNameValues Safe;
    for (size_t Field = 0, Begin = 0; Field < NameFieldCount; Begin = Ends[Field++])
        Safe[Field] = Buffer.substr(Begin, Ends[Field] - Begin);
    return Safe;
}

void ComposeFromSafe(std::string &Name, const TNamePattern &Pattern, const TNameValues &Safe,
                     std::string_view Extension, std::string_view Caption, size_t MaxBytes);

} // namespace

void TNameParts::Make(const TNameValues &Values, std::string_view Caption, bool WithExtension)
{
    thread_local std::string Buffer;
    TSafeEnds Ends{};
    MakeSafe(Values, Caption, WithExtension, Buffer, Ends);
    Block_ = std::make_unique_for_overwrite<char[]>(sizeof(Ends) + Buffer.size());
    std::memcpy(Block_.get(), Ends.data(), sizeof(Ends));
    std::memcpy(Block_.get() + sizeof(Ends), Buffer.data(), Buffer.size());
}

TNameParts::TEnds TNameParts::Ends() const
{
    TEnds Ends{};
    if (Block_)
        std::memcpy(Ends.data(), Block_.get(), sizeof(Ends));
    return Ends;
}

TNameValues TNameParts::Safe() const
{
    const TEnds Ends = this->Ends();
    return SafeValues(Block_ ? std::string_view(Block_.get() + sizeof(Ends), Ends.back()) : std::string_view(), Ends);
}

std::string_view TNameParts::Extension() const
{
    const TEnds Ends = this->Ends();
    if (!Block_)
        return {};
    return std::string_view(Block_.get() + sizeof(Ends), Ends.back()).substr(Ends[NameFieldCount - 1]);
}

bool TNameParts::HasValues() const
{
    static_assert(TNameField::Author < TNameField::Song && static_cast<size_t>(TNameField::Song) == 1);
    return Ends()[static_cast<size_t>(TNameField::Song)] > 0;
}

void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameValues &Values,
                        std::string_view Caption, size_t MaxBytes, bool WithExtension)
{
    // A buffer the thread keeps: a caller naming many rows at once spares each row an allocation.
    thread_local std::string Buffer;
    TSafeEnds Ends{};
    MakeSafe(Values, Caption, WithExtension, Buffer, Ends);
    ComposeFromSafe(Name, Pattern, SafeValues(Buffer, Ends), std::string_view(Buffer).substr(Ends[NameFieldCount - 1]),
                    Caption, MaxBytes);
}

void ComposeNewFilename(std::string &Name, const TNamePattern &Pattern, const TNameParts &Parts,
                        std::string_view Caption, size_t MaxBytes)
{
    ComposeFromSafe(Name, Pattern, Parts.Safe(), Parts.Extension(), Caption, MaxBytes);
}

namespace {

void ComposeFromSafe(std::string &Name, const TNamePattern &Pattern, const TNameValues &Safe,
                     std::string_view Extension, std::string_view Caption, size_t MaxBytes)
{
    // A name made of nothing (" -.zip" once) would throw away the archive's own, often its key.
    if (Safe[static_cast<size_t>(TNameField::Author)].empty() && Safe[static_cast<size_t>(TNameField::Song)].empty()) {
        Name.assign(Caption);
        return;
    }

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

} // namespace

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
