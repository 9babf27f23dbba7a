// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Marker search against a plain reference: positions are 0 or a real match, counts agree with
// positions, and a text between markers is exactly the bytes between them.
#include "fuzzcheck.h"
#include "zel_strutils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Takes a case flag, an occurrence number, a marker and a text from the fuzz input and holds the
// marker functions to results worked out from one list of match starts. Reference builds that list
// with MatchesAt, ExpectedPos turns an entry into the position Zel_Pos should return, and the last
// check pairs entries to cut out the text between two markers. List entries are 0-based and
// Zel_Pos is 1-based, so 1 is added or taken off wherever the two meet.
char Fold(char c, bool IgnorCase)
{
    return (IgnorCase && c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesAt(const std::string &Sub, const std::string &Src, size_t At, bool IgnorCase)
{
    // Must come before the loop, which reads Src[At + i] without a bounds check of its own.
    if (At + Sub.size() > Src.size())
        return false;
    for (size_t i = 0; i < Sub.size(); ++i)
        if (Fold(Src[At + i], IgnorCase) != Fold(Sub[i], IgnorCase))
            return false;
    return true;
}

// 0-based starts of the non-overlapping matches, found the slow, obvious way.
std::vector<size_t> Reference(const std::string &Sub, const std::string &Src, bool IgnorCase)
{
    std::vector<size_t> Starts;
    // An empty marker would match at every step and advance At by 0, so the loop below would never
    // end.
    if (Sub.empty())
        return Starts;
    for (size_t At = 0; At + Sub.size() <= Src.size();) {
        if (MatchesAt(Sub, Src, At, IgnorCase)) {
            Starts.push_back(At);
            // Skipping the whole marker keeps matches apart: "aa" in "aaaa" starts at 0 and 2, not
            // at 1.
            At += Sub.size();
        } else {
            ++At;
        }
    }
    return Starts;
}

int64_t ExpectedPos(const std::vector<size_t> &Starts, int64_t Occurance)
{
    // 0 would pass the unsigned comparison, so the test for < 1 is what keeps the index from
    // wrapping.
    if (Occurance < 1 || static_cast<uint64_t>(Occurance) > Starts.size())
        return 0;
    return static_cast<int64_t>(Starts[static_cast<size_t>(Occurance - 1)]) + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    const bool IgnorCase = In.ConsumeBool();
    // Mostly small occurrence numbers, sometimes any 64-bit value (overflow at the edges).
    const int64_t Occurance =
        In.ConsumeBool() ? In.ConsumeIntegral<int64_t>() : In.ConsumeIntegralInRange<int64_t>(-2, 12);
    const std::string Sub = In.ConsumeRandomLengthString(12);
    const std::string Src = In.ConsumeRemainingBytesAsString();

    const std::vector<size_t> Starts = Reference(Sub, Src, IgnorCase);
    const int64_t Count = Zel_CountStr(Sub, Src, IgnorCase);
    FUZZ_CHECK(Count == static_cast<int64_t>(Starts.size()));

    // Count + 1 is the first occurrence that does not exist, so it must give 0.
    for (const int64_t k : {Occurance, int64_t{1}, int64_t{2}, Count, Count + 1}) {
        const int64_t Pos = Zel_Pos(Sub, Src, k, IgnorCase);
        FUZZ_CHECK(Pos == ExpectedPos(Starts, k));
        if (Pos != 0) {
            FUZZ_CHECK(Pos >= 1 && static_cast<uint64_t>(Pos - 1) + Sub.size() <= Src.size());
            FUZZ_CHECK(MatchesAt(Sub, Src, static_cast<size_t>(Pos - 1), IgnorCase));
        }
    }

    const std::string Between = Zel_GetStrBetweenMarkers(Sub, Src, Occurance, IgnorCase);
    std::string Expected;
    // Halving the list size instead of doubling Occurance avoids overflow for huge numbers.
    // Markers pair up without sharing: "--" in "a--b--c--d--" starts at 1, 4, 7 and 10, so
    // occurrence 1 is "b", occurrence 2 is "d", and "c" belongs to neither.
    if (Occurance >= 1 && static_cast<uint64_t>(Occurance) <= Starts.size() / 2) {
        const size_t First = Starts[static_cast<size_t>(2 * Occurance - 2)] + Sub.size();
        const size_t Second = Starts[static_cast<size_t>(2 * Occurance - 1)];
        FUZZ_CHECK(First <= Second && Second <= Src.size());
        Expected = Src.substr(First, Second - First);
    }
    FUZZ_CHECK(Between == Expected);
    return 0;
}
