// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The description's members walked by key, for readers that want a few lists out of it (the map
// hash's files, a playlist's difficulties) and must refuse a list of the wrong shape. No Qt, no I/O.
#pragma once

#include "infojson.h"

#include <string>
#include <string_view>

// A walk over the JSON tokens: strict about the shape of what it reads, and it reads no further
// than the end of the top-level object.
class TJsonWalker {
public:
    explicit TJsonWalker(std::string_view Text) : Tokens(Text) { Advance(); }

    // At an object: calls OnMember(Key) at each member, which must read the value.
    template <typename F>
    bool Object(F &&OnMember)
    {
        if (Kind != TJsonTokens::ObjectStart)
            return false;
        Advance();
        while (Kind == TJsonTokens::Key) {
            const std::string Key = Tokens.Text();
            Advance();
            if (!OnMember(Key))
                return false;
        }
        if (Kind != TJsonTokens::ObjectEnd)
            return false;
        Advance();
        return true;
    }

    // At an array: calls OnElement() at each element, which must read it.
    template <typename F>
    bool Array(F &&OnElement)
    {
        if (Kind != TJsonTokens::ArrayStart)
            return false;
        Advance();
        while (Kind != TJsonTokens::ArrayEnd) {
            if (Kind == TJsonTokens::Error || Kind == TJsonTokens::End || !OnElement())
                return false;
        }
        Advance();
        return true;
    }

    bool AtString() const { return Kind == TJsonTokens::StringValue; }

    bool String(std::string &Out)
    {
        if (Kind != TJsonTokens::StringValue)
            return false;
        Out = Tokens.Text();
        Advance();
        return true;
    }

    // Any value, read and forgotten.
    bool Skip()
    {
        int Depth = 0;
        do {
            switch (Kind) {
            case TJsonTokens::ObjectStart:
            case TJsonTokens::ArrayStart:
                ++Depth;
                break;
            case TJsonTokens::ObjectEnd:
            case TJsonTokens::ArrayEnd:
                --Depth;
                break;
            case TJsonTokens::Error:
            case TJsonTokens::End:
                return false;
            default:
                break;
            }
            Advance();
        } while (Depth > 0);
        return Depth == 0;
    }

private:
    void Advance() { Kind = Tokens.Next(); }

    TJsonTokens Tokens;
    TJsonTokens::TKind Kind = TJsonTokens::Error;
};

// An object's members by key: OnMember(Key, Read) reads the value, or clears Read to have it
// skipped.
template <typename F>
bool ReadMembers(TJsonWalker &Json, F &&OnMember)
{
    return Json.Object([&](const std::string &Key) {
        bool Read = true;
        if (!OnMember(Key, Read))
            return false;
        return Read || Json.Skip();
    });
}

// The member is not wanted: skip its value.
inline bool Pass(bool &Read)
{
    Read = false;
    return true;
}
