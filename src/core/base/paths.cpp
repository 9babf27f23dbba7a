// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include <algorithm>

size_t FileNameStart(std::string_view Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? 0 : Slash + 1;
}

std::string_view FileNameOf(std::string_view Path)
{
    return Path.substr(FileNameStart(Path));
}

std::string_view FolderOf(std::string_view Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string_view::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string JoinPath(std::string_view Folder, std::string_view Name)
{
    std::string Path;
    Path.reserve(Folder.size() + Name.size() + 1);
    Path.append(Folder);
    if (Path.empty() || Path.back() != '/')
        Path += '/';
    return Path.append(Name);
}

std::string SiblingPath(std::string_view Path, std::string_view Name)
{
    std::string Sibling(Path.substr(0, FileNameStart(Path)));
    return Sibling.append(Name);
}

std::string WithoutDotParts(std::string_view Path)
{
    std::string Out = Path.starts_with('/') ? "/" : "";
    for (size_t Start = 0; Start < Path.size();) {
        const size_t Slash = std::min(Path.find('/', Start), Path.size());
        const std::string_view Part = Path.substr(Start, Slash - Start);
        if (!Part.empty() && Part != ".") {
            if (!Out.empty() && Out.back() != '/')
                Out += '/';
            Out += Part;
        }
        Start = Slash + 1;
    }
    return Out.empty() ? std::string(".") : Out;
}
