// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "asciicase.h"

#include <algorithm>

namespace {

template <typename TChar>
bool EqualFolded(std::basic_string_view<TChar> A, std::basic_string_view<TChar> B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                      [](TChar x, TChar y) { return FoldAscii(x) == FoldAscii(y); });
}

} // namespace

std::string FoldedAscii(std::string_view Text)
{
    std::string Out(Text);
    std::transform(Out.begin(), Out.end(), Out.begin(), FoldAscii<char>);
    return Out;
}

std::string UpperAsciiText(std::string_view Text)
{
    std::string Out(Text);
    std::transform(Out.begin(), Out.end(), Out.begin(), UpperAscii<char>);
    return Out;
}

bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B)
{
    return EqualFolded(A, B);
}

bool EqualsIgnoringAsciiCase(std::u16string_view A, std::u16string_view B)
{
    return EqualFolded(A, B);
}
