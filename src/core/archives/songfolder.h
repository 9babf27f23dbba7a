// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A song folder read where it lies: the description "info.dat" at its top, and the files it
// names beside it. Nothing is copied. No Qt.
#pragma once

#include "fileidentity.h"
#include "songarchive.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Opens the regular file Name in the open folder DirFd for reading: exactly that name, else that
// name with its first letter a capital, else the first entry in byte order that equals it
// ignoring ASCII case, as the game finds files on Windows and under Proton. Links are not followed. -1 when there is no such regular file or it
// cannot be opened.
int OpenFolderEntry(int DirFd, const std::string &Name);

// The bytes of the song folder's info.dat. nullopt when FolderPath is no folder, or its info.dat
// is missing, no regular file, unreadable or larger than MaxInfoFileSize. Identity (if given)
// gets the folder, as soon as it is known to be one.
std::optional<std::string> ReadFolderInfo(const std::string &FolderPath,
                                          std::optional<TFileIdentity> *Identity = nullptr);

// The same for the folder FolderName inside the open folder ParentFd, as a look through a whole
// CustomLevels wants it: for most folders one open, not two.
std::optional<std::string> ReadFolderInfoIn(int ParentFd, const std::string &FolderName);

// The song folder's values and problems (songproblems.h), from its info.dat and a look at the
// files beside it; nullopt where ReadFolderInfo gives nullopt. A TSongReader (songreader.h) for
// folders.
std::optional<TSongInfo> ReadFolderSong(const std::string &FolderPath,
                                        std::optional<TFileIdentity> *Identity = nullptr);

// As ReadInfoAndNamedMembers (songarchive.h) does for an archive: NamesFor gets info.dat's bytes
// and lists files; Sink gets the bytes of each listed file that is there, in that order. false
// when info.dat cannot be read, NamesFor gives nullopt, a name has a folder part, a file cannot
// be read, or together they exceed Limit.
bool ReadFolderInfoAndNamedFiles(
    const std::string &FolderPath,
    const std::function<std::optional<std::vector<std::string>>(std::string_view Info)> &NamesFor,
    const std::function<void(std::string_view Bytes)> &Sink, uint64_t Limit = MaxNamedMembersSize);
