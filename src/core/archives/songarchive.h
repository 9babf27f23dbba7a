// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning one dropped file into song values: its description member, copied through a private
// scratch folder, and the members the description names. No Qt.
#pragma once

#include "fileidentity.h"
#include "songinfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char *InfoFileName = "info.dat";

// Real description files are a few KB; anything larger is treated as damaged so that a
// crafted download cannot fill the disk or memory.
inline constexpr uint64_t MaxInfoFileSize = 16u * 1024u * 1024u;

// The top-level description member's bytes: the exact "info.dat" when present, else the first
// top-level member whose name equals it ignoring ASCII case. nullopt when the file is not a
// regular, readable ZIP archive, the member is missing, damaged, unsupported or too large.
// Identity (if given) gets the file that was opened, as soon as it is known to be a regular file.
std::optional<std::string> ReadInfoMember(const std::string &ArchivePath,
                                          std::optional<TFileIdentity> *Identity = nullptr);

// The members that a description names are treated as damaged when together they unpack to more
// than this: real maps stay far below, and a crafted archive must not keep the window inflating
// for minutes.
inline constexpr uint64_t MaxNamedMembersSize = 256u * 1024u * 1024u;

// NamesFor gets the description member's bytes (the one ReadInfoMember reads) and lists members
// by name; Sink gets the bytes of each listed member in that order, a name listed twice twice.
// A name is looked up at the top level, exactly, else ignoring ASCII case, the first such member
// in the archive's order when several differ in case only. A name that finds no member, or only
// a link, is passed over, as the game passes over a missing file. false, with Sink perhaps partly
// fed, when ReadInfoMember would give nullopt, NamesFor gives nullopt, a name has a folder part,
// or a member is damaged, or they exceed Limit.
bool ReadInfoAndNamedMembers(
    const std::string &ArchivePath,
    const std::function<std::optional<std::vector<std::string>>(std::string_view Info)> &NamesFor,
    const std::function<void(std::string_view Bytes)> &Sink, uint64_t Limit = MaxNamedMembersSize);

// Reads one dropped file. nullopt: not a song archive (no row, no message). Throws TDropError
// (droperror.h) when the temporary folder cannot be made or the copy cannot be read back. Leaves
// nothing behind in the temporary folder on any path. Identity as for ReadInfoMember. A
// TSongReader (songreader.h).
std::optional<TSongInfo> ReadSongArchive(const std::string &FileName, std::optional<TFileIdentity> *Identity = nullptr);
