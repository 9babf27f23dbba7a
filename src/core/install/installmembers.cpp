// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "installmembers.h"

#include <sys/stat.h>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// Place is reset, then filled while Name is split, so after a verdict other than Keep it may hold
// a partial path.
TMemberVerdict CheckMember(std::string_view Name, std::optional<uint32_t> UnixMode, TMemberPlace &Place)
{
    Place.Parts.clear();
    Place.Folder = false;
    if (Name.empty() || Name.front() == '/' || Name.front() == '\\')
        return TMemberVerdict::Unsafe;
    if (Name.size() >= 2 && IsAsciiLetter(Name[0]) && Name[1] == ':')
        return TMemberVerdict::Unsafe;
    std::string Part;
    bool MacCompanion = false;
    // False only for "..": empty and "." parts are dropped, so "a//./b" gives a and b.
    const auto EndPart = [&] {
        if (Part.empty() || Part == ".")
            return true;
        if (Part == "..")
            return false;
        if (Part == "__MACOSX")
            MacCompanion = true;
        Place.Parts.push_back(std::move(Part));
        Part.clear();
        return true;
    };
    for (const char c : Name) {
        if (c == '/' || c == '\\') {
            if (!EndPart())
                return TMemberVerdict::Unsafe;
            // EndPart leaves a dropped "." in Part; uncleared, "./a" would become ".a".
            Part.clear();
        } else {
            Part += c;
        }
    }
    const bool TrailingSeparator = Name.back() == '/' || Name.back() == '\\';
    // The loop ends a part only at a separator, so a last part without one is still pending.
    if (!EndPart())
        return TMemberVerdict::Unsafe;
    const uint32_t Type = UnixMode ? (*UnixMode & S_IFMT) : 0;
    Place.Folder = TrailingSeparator || Type == S_IFDIR;
    // "./" names the song's folder itself; past here Parts is never empty, which back() needs.
    if (Place.Parts.empty())
        return Place.Folder ? TMemberVerdict::LeaveOut : TMemberVerdict::Unsafe;
    const std::string &Last = Place.Parts.back();
    // Tested before the file type, so a link named "._x" is left out instead of refusing the song.
    if (MacCompanion || (!Place.Folder && (Last.starts_with("._") || Last == ".DS_Store")))
        return TMemberVerdict::LeaveOut;
    // Type 0: made where the mode bits carry no file type; the name alone tells then.
    if (Type != 0 && Type != S_IFREG && Type != S_IFDIR)
        return TMemberVerdict::Unsafe;
    if (Type == S_IFREG && TrailingSeparator)
        return TMemberVerdict::Unsafe;
    return TMemberVerdict::Keep;
}
