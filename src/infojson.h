// The description text read as JSON: the members whose keys matter, in document order, with
// their string values decoded. No Qt, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TJsonMember {
    enum TKind : uint8_t {
        Other,      // an object, a number, true, false, null, or an array that does not start with a string
        Text,       // a string: Value holds it decoded
        FirstOfList // an array that starts with a string: Value holds that string decoded
    };
    unsigned Tag = 0; // what the tagger said of the key
    TKind Kind = Other;
    std::string Value;
};

// Tags a member's key (decoded); 0 leaves the member out.
using TJsonKeyTagger = unsigned (*)(std::string_view Key);

// Members of every object at any depth, in the order their keys stand in Text, whose key the
// tagger tags. False, with Members in no defined state, when Text is not one JSON value with
// nothing but white space around it. Two leniencies: an escape that cannot be decoded (a lone
// surrogate, bad hex, an unknown letter) stays as written, and bytes are taken as they are,
// control characters in strings included; a line break inside a string still makes the text
// no JSON, so reading the text by lines changes nothing.
bool ReadJsonMembers(std::string_view Text, TJsonKeyTagger Tagger, std::vector<TJsonMember> &Members);

// A JSON string's contents (between its quotes) decoded as ReadJsonMembers decodes values.
std::string DecodeJsonString(std::string_view Raw);
