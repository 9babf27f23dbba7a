// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The description text read as JSON: the one tokenizer for the song values and the map hash's
// lists of files, and the members whose keys matter. No Qt, no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON text a token at a time, checking its grammar as it goes. Two leniencies: an escape that
// cannot be decoded (a lone surrogate, bad hex, an unknown letter) stays as written, and bytes
// are taken as they are, control characters in strings included; a line break inside a string
// still makes the text no JSON, so reading the text by lines changes nothing. Containers nest
// as deep as the text does, without recursion.
class TJsonTokens {
public:
    enum TKind : uint8_t { ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, Key, StringValue, Scalar, End, Error };

    explicit TJsonTokens(std::string_view Text);

    // The next token. End once the one top-level value is over with nothing but white space
    // after it; Error, from then on, once the text is no JSON.
    TKind Next();
    TKind Kind() const { return Kind_; }
    // A Key's or StringValue's text: as written between its quotes, whether that holds escapes,
    // and decoded.
    std::string_view Raw() const { return Raw_; }
    bool Escaped() const { return Escaped_; }
    std::string Text() const;
    // How many containers hold the current token: a key of the top-level object is at depth 1.
    size_t Depth() const { return Open.size(); }

private:
    bool SkipBlanks();
    bool String();
    bool Digits();
    bool Number();
    bool Word(std::string_view Expected);
    TKind Fail();

    enum TState : uint8_t { ExpectValue, ExpectKey, AfterValue, CloseEmpty, Over, Failed };
    const char *p;
    const char *Last;       // one past the text
    std::vector<char> Open; // the containers around p, innermost last: '{' or '['
    TState State = ExpectValue;
    TKind Kind_ = Error;
    std::string_view Raw_;
    bool Escaped_ = false;
};

struct TJsonMember {
    enum TKind : uint8_t {
        Other,      // an object, a number, true, false, null, or an array that does not start with a string
        Text,       // a string: Value holds it decoded
        FirstOfList // an array that starts with a string: Value holds that string decoded
    };
    unsigned Tag = 0; // what the tagger said of the key
    TKind Kind = Other;
    bool TopLevel = false; // a member of the top-level object itself
    std::string Value;
};

// Tags a member's key (decoded); 0 leaves the member out.
using TJsonKeyTagger = unsigned (*)(std::string_view Key);

// Members of every object at any depth, in the order their keys stand in Text, whose key the
// tagger tags. False, with Members in no defined state, when Text is not one JSON value with
// nothing but white space around it (TJsonTokens).
bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members);

// What a description names for the game to load, in one format's keys: its audio, its
// difficulty and lightshow files (each once) and the mods its difficulties need (each once).
// Where the game looks only: the top level's audio, each difficulty's own file names and
// requirements; a value of another kind than the game reads is passed over, and a repeated key's
// last value counts.
struct TGameFiles {
    std::optional<std::string> Audio;
    std::vector<std::string> Files;
    std::vector<std::string> Mods;
};
struct TInfoNames {
    bool TopLevelObject = false; // the text is one object, as a description must be
    std::string TopLevelVersion; // "version"'s text, empty when it is no string
    TGameFiles Old, New;         // by the older keys ("_songFilename", ...) and by version 4's
};

// As above, and in the same pass over the text, the names the description gives (Names).
bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members,
                     TInfoNames &Names);

// A JSON string's contents (between its quotes) decoded as ReadJsonMembers decodes values.
std::string DecodeJsonString(std::string_view Raw);
