// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TJsonCase {
    const char *Name;
    // A std::string, not a char pointer, so that a case can hold a zero byte: "Nul" passes its
    // length of 3.
    std::string Bytes;
    // The whole literal expected, its enclosing quotes included.
    std::string Json;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of its raw
// bytes.
void PrintTo(const TJsonCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class JsonStrings : public ::testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStrings, KeepEveryByte)
{
    // Starts non-empty, so a call that overwrote the string instead of appending to it would fail.
    std::string Out = "x";
    AppendJsonString(Out, GetParam().Bytes);
    EXPECT_EQ(Out, "x" + GetParam().Json);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonStrings,
    ::testing::Values(TJsonCase{"Plain", "/songs/a.zip", "\"/songs/a.zip\""}, TJsonCase{"Empty", "", "\"\""},
                      TJsonCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      TJsonCase{"ControlCharacters", std::string("a\nb\tc\x01", 6), "\"a\\nb\\tc\\u0001\""},
                      TJsonCase{"Nul", std::string("a\0b", 3), "\"a\\u0000b\""},
                      TJsonCase{"Utf8AsItIs", "caf\xC3\xA9 \xF0\x9F\x8E\xB5", "\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\""},
                      // Latin-1 from an old download: the byte as a lone surrogate.
                      TJsonCase{"Latin1", "caf\xE9.zip", "\"caf\\udce9.zip\""},
                      TJsonCase{"TruncatedSequence", "a\xE2\x80", "\"a\\udce2\\udc80\""},
                      TJsonCase{"Overlong", "\xC0\xAF", "\"\\udcc0\\udcaf\""},
                      TJsonCase{"EncodedSurrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
                      TJsonCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""}),
    [](const ::testing::TestParamInfo<TJsonCase> &Info) { return std::string(Info.param.Name); });

} // namespace
