// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlisttitle.h"

#include "asciicase.h"
#include "paths.h"

std::string TitleFromFileName(std::string_view File)
{
    std::string_view Name = FileNameOf(File);
    constexpr std::string_view Ending = ".bplist";
    // The name must be longer than the ending: this keeps the subtraction from wrapping, and a
    // file called just ".bplist" keeps its whole name.
    if (Name.size() > Ending.size() && EqualsIgnoringAsciiCase(Name.substr(Name.size() - Ending.size()), Ending))
        Name.remove_suffix(Ending.size());
    return std::string(Name);
}
