// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zel_strutils.h"

#include <gtest/gtest.h>

namespace {

// Checks three string helpers by table: Zel_Pos finds the nth match, Zel_CountStr counts matches
// and Zel_GetStrBetweenMarkers cuts out the text of the nth marker pair. Each table has a row
// struct, a parameterized fixture without state of its own and one test body that hands the row's
// inputs to the helper and compares the result with the last field. Rows are filled by position,
// so reordering the fields of a struct changes the meaning of its table.
struct TPosCase {
    const char *Sub;
    const char *Source;
    // Counts from 1; the rows with 0 and -3 expect no match, not the first one.
    int64_t Occurance;
    bool IgnorCase;
    // A 1-based byte position, 0 for no match.
    int64_t Expected;
};

class PosCases : public ::testing::TestWithParam<TPosCase> {};

TEST_P(PosCases, FindsTheNthNonOverlappingMatch)
{
    const TPosCase &c = GetParam();
    EXPECT_EQ(Zel_Pos(c.Sub, c.Source, c.Occurance, c.IgnorCase), c.Expected)
        << "Zel_Pos(\"" << c.Sub << "\", \"" << c.Source << "\", " << c.Occurance << ")";
}

// The search resumes behind a match: "aa" in "aaaa" is found at 1 and 3, while in "aaa" only one
// byte is left after the first match, so the second gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PosCases,
    ::testing::Values(TPosCase{"", "abc", 1, false, 0}, TPosCase{"a", "", 1, false, 0},
                      TPosCase{"a", "abc", 0, false, 0}, TPosCase{"a", "abc", -3, false, 0},
                      TPosCase{"abcd", "abc", 1, false, 0}, TPosCase{"b", "abc", 1, false, 2},
                      TPosCase{"aa", "aaaa", 1, false, 1}, TPosCase{"aa", "aaaa", 2, false, 3},
                      TPosCase{"aa", "aaa", 2, false, 0}, TPosCase{"x", "x..", 3, false, 0},
                      TPosCase{"x", "x..", 2, false, 0}, TPosCase{"x", "axbxcx", 3, false, 6},
                      TPosCase{"ABC", "xxabc", 1, true, 3}, TPosCase{"abc", "xxABC", 1, true, 3},
                      TPosCase{"ABC", "xxabc", 1, false, 0},
                      // Only ASCII letters fold: "É" (C3 89) and "é" (C3 A9) differ byte for byte.
                      TPosCase{"\xC3\x89", "caf\xC3\xA9", 1, true, 0}, TPosCase{"\xC3\xA9", "caf\xC3\xA9", 1, true, 4},
                      TPosCase{"\"", "\"k\": \"v\"", 4, false, 8}, TPosCase{"x", "x", INT64_MAX, false, 0}));

struct TCountCase {
    const char *Sub;
    const char *Source;
    bool IgnorCase;
    int64_t Expected;
};

class CountCases : public ::testing::TestWithParam<TCountCase> {};

TEST_P(CountCases, CountsNonOverlappingMatches)
{
    const TCountCase &c = GetParam();
    EXPECT_EQ(Zel_CountStr(c.Sub, c.Source, c.IgnorCase), c.Expected);
}

// An empty Sub counts as 0 instead of matching at every position.
INSTANTIATE_TEST_SUITE_P(Table, CountCases,
                         ::testing::Values(TCountCase{"", "abc", false, 0}, TCountCase{"a", "", false, 0},
                                           TCountCase{"aa", "aaaa", false, 2}, TCountCase{"aa", "aaa", false, 1},
                                           TCountCase{"Ab", "abABaB", true, 3}, TCountCase{"Ab", "abABaB", false, 0},
                                           TCountCase{"abcd", "abc", false, 0}));

struct TBetweenCase {
    const char *Marker;
    const char *Text;
    // Pair n consists of markers 2n-1 and 2n, so a closing marker never opens the next pair: in
    // "x<>ab<>y<>c<>" pair 2 encloses "c", and "y" belongs to no pair.
    int64_t Occurance;
    bool IgnorCase;
    // Empty both for a missing pair and for a pair with nothing in between; the result does not
    // tell them apart.
    const char *Expected;
};

class BetweenCases : public ::testing::TestWithParam<TBetweenCase> {};

TEST_P(BetweenCases, ReturnsTheTextOfTheNthPair)
{
    const TBetweenCase &c = GetParam();
    EXPECT_EQ(Zel_GetStrBetweenMarkers(c.Marker, c.Text, c.Occurance, c.IgnorCase), c.Expected);
}

// A backslash does not protect a marker: the escaped quote in the last but one row closes pair 2.
// Twice INT64_MAX does not fit in int64_t, yet that row must still give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Table, BetweenCases,
    ::testing::Values(
        TBetweenCase{"\"", "\"_songName\": \"Title\"", 2, false, "Title"},
        TBetweenCase{"\"", "\"_songName\": \"Title\"", 1, false, "_songName"},
        TBetweenCase{"\"", "\"_songName\": \"Dandelion Girls", 2, false, ""},
        TBetweenCase{"\"", "\"k\": \"\"", 2, false, ""}, TBetweenCase{"", "abc", 1, false, ""},
        TBetweenCase{"\"", "", 1, false, ""}, TBetweenCase{"\"", "\"a\"", 0, false, ""},
        TBetweenCase{"\"", "\"a\"", -1, false, ""}, TBetweenCase{"\"", "\"a\"\"b", 2, false, ""},
        TBetweenCase{"<>", "x<>ab<>y<>c<>", 2, false, "c"}, TBetweenCase{"<>", "x<>ab<>y", 1, false, "ab"},
        // The result keeps the text's own letter case when folding was used to find it.
        TBetweenCase{"mk", "xMKHeLLoMkz", 1, true, "HeLLo"}, TBetweenCase{"mk", "xMKHeLLoMkz", 1, false, ""},
        TBetweenCase{"\"", "\"k\":\"a\\\"b\"", 2, false, "a\\"}, TBetweenCase{"\"", "x", INT64_MAX, false, ""}));

} // namespace
