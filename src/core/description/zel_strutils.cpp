// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_strutils.h"

#include "asciicase.h"

namespace {

// 0-based index of the first match at or after Start, or npos.
size_t FindFrom(std::string_view Needle, std::string_view Hay, size_t Start)
{
    if (Needle.empty() || Start > Hay.size())
        return std::string_view::npos;
    return Hay.find(Needle, Start);
}

// Calls OnMatch(index) for successive non-overlapping matches until it returns false.
template <typename F>
void ForEachMatch(std::string_view SubStr, std::string_view SourceStr, bool IgnorCase, F OnMatch)
{
    std::string FoldedSub, FoldedSource;
    // Folding never changes the length, so positions found in the folded texts hold for the others.
    if (IgnorCase) {
        FoldedSub = FoldedAscii(SubStr);
        FoldedSource = FoldedAscii(SourceStr);
        SubStr = FoldedSub;
        SourceStr = FoldedSource;
    }
    for (size_t At = FindFrom(SubStr, SourceStr, 0); At != std::string_view::npos;
         At = FindFrom(SubStr, SourceStr, At + SubStr.size())) {
        if (!OnMatch(At))
            return;
    }
}

} // namespace

int64_t Zel_Pos(std::string_view SubStr, std::string_view SourceStr, int64_t Occurance, bool IgnorCase)
{
    if (SubStr.empty() || SourceStr.empty() || Occurance < 1)
        return 0;
    int64_t Found = 0;
    int64_t Result = 0;
    ForEachMatch(SubStr, SourceStr, IgnorCase, [&](size_t At) {
        if (++Found < Occurance)
            return true;
        Result = static_cast<int64_t>(At) + 1;
        return false;
    });
    return Result;
}

int64_t Zel_CountStr(std::string_view SubStr, std::string_view SourceStr, bool IgnorCase)
{
    if (SubStr.empty() || SourceStr.empty())
        return 0;
    int64_t Count = 0;
    ForEachMatch(SubStr, SourceStr, IgnorCase, [&](size_t) {
        ++Count;
        return true;
    });
    return Count;
}

std::string Zel_GetStrBetweenMarkers(std::string_view Marker, std::string_view AText, int64_t Occurance, bool IgnorCase)
{
    // Beyond this, 2n-1 overflows; no text holds that many markers anyway.
    if (Occurance < 1 || Occurance > INT64_MAX / 2)
        return {};
    const int64_t FirstOccurance = 2 * Occurance - 1;
    const int64_t FirstMarker = Zel_Pos(Marker, AText, FirstOccurance, IgnorCase);
    if (FirstMarker == 0)
        return {};
    const int64_t SecondMarker = Zel_Pos(Marker, AText, FirstOccurance + 1, IgnorCase);
    if (SecondMarker == 0)
        return {};
    const int64_t Len = static_cast<int64_t>(Marker.size());
    const size_t Start = static_cast<size_t>(FirstMarker - 1 + Len);
    const size_t Count = static_cast<size_t>(SecondMarker - FirstMarker - Len);
    return std::string(AText.substr(Start, Count));
}
