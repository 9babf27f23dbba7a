// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own pattern for proposed names: text with fields in braces, such as
// "{key} ({song} - {mapper})". No Qt, no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class TNameField : uint8_t { Author, Song, Mapper, Levels, Key };
inline constexpr size_t NameFieldCount = 5;

// A row's values by field, as its cells hold them.
using TNameValues = std::array<std::string_view, NameFieldCount>;

inline TNameValues NameValues(std::string_view Author, std::string_view Song, std::string_view Mapper,
                              std::string_view Levels, std::string_view Key)
{
    return {Author, Song, Mapper, Levels, Key};
}

// The name every row gets until the user picks another pattern.
inline constexpr std::string_view DefaultNamePattern = "{author} - {song} ({levels})";

// The patterns offered to pick from; the first is the default, the second the map site's own.
inline constexpr std::array<std::string_view, 4> NamePatternPresets{
    DefaultNamePattern,
    "{key} ({song} - {mapper})",
    "{song} - {author} ({levels})",
    "{author} - {song} [{mapper}]",
};

// Why a pattern cannot work; the window and the terminal put it into words.
struct TPatternError {
    enum TKind : uint8_t {
        UnknownField,      // Text: the name in the braces
        UnclosedBrace,     // a "{" without its "}"
        StrayClosingBrace, // a "}" without its "{"
        UnbalancedBracket, // Text: the bracket that has no partner
        LeftOutCharacter,  // Text: a character no file name may hold ("/" among them)
        NoField,           // every archive would get the same name
    };
    TKind Kind = NoField;
    std::string Text;
    bool operator==(const TPatternError &) const = default;
};

// A pattern that can work, read once and then applied to any number of rows, from any thread.
class TNamePattern {
public:
    // The pattern, or nothing and (if asked) why it cannot work.
    static std::optional<TNamePattern> TryParse(std::string_view Text, TPatternError *Error = nullptr);
    // The default pattern.
    TNamePattern();

    const std::string &Text() const;
    bool IsDefault() const { return Text() == DefaultNamePattern; }
    bool Uses(TNameField Field) const;

    // The name these values give, before its extension, following the rules for empty fields:
    // - a field without a value gives nothing;
    // - a part in brackets, ( ) or [ ], whose fields are all empty disappears with its brackets,
    //   and brackets around the whole name are dropped, as they set nothing apart;
    // - text between two fields stays only where a value stands on both sides of it; where the
    //   fields between are empty, only the text right before the next value stays;
    // - text before the first field or after the last (of the pattern or of a bracketed part)
    //   stays with its part's values when it holds a letter or a digit; spaces and punctuation
    //   alone there are dropped;
    // - spaces are tidied: none doubled, none at either end, none just inside a bracket.
    // Values are taken as they are: the caller has made them fit for a name. The name is appended
    // to Out, so that a buffer reused for many rows spares each its allocations.
    void Render(const TNameValues &Values, std::string &Out) const;

private:
    struct TNode;
    struct TParsed;
    explicit TNamePattern(std::shared_ptr<const TParsed> Parsed);
    std::shared_ptr<const TParsed> Parsed_;
};

// The map site's key that a file name carries: the name before its extension (a folder's whole
// name) when that is 1 to 6 hex digits, or the hex digits it starts with when a space and "("
// follow them, as in the site's own "3f9a1c (Song - Mapper).zip". Empty when there is none.
std::string MapKeyOf(std::string_view FileName, bool IsFolder = false);
