// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as the file system's bytes: the folder a path lies in, the name it ends in, and a name
// put into a folder. No Qt, no I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the file name starts: after the last "/", or 0 for a bare name.
size_t FileNameStart(std::string_view Path);

// The name a path ends in.
std::string_view FileNameOf(std::string_view Path);

// The folder a path lies in, as a path to ask the system about: without the last "/", "/" for
// a name in the root folder and "." for a bare name.
std::string_view FolderOf(std::string_view Path);

// Name in Folder, with one "/" between them.
std::string JoinPath(std::string_view Folder, std::string_view Name);

// Name in the folder that Path lies in: Path's folder part, its "/", then Name; a bare path
// gives a bare name, which lies in the same (current) folder.
std::string SiblingPath(std::string_view Path, std::string_view Name);

// The path without its "." parts and doubled "/": "./a/./b.zip" reads "a/b.zip", for the eye and
// for a trash record. ".." is left alone, as a link on the way may make it lead elsewhere than the
// text suggests.
std::string WithoutDotParts(std::string_view Path);
