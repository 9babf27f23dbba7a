// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tendrixer --playlist: a Beat Saber playlist of the songs among the paths, without the window.
#pragma once

#include "namepattern.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct TPlaylistRequest {
    std::string File;                 // as given
    std::optional<std::string> Title; // UTF-8; without it, File's name without ".bplist"
    bool Force = false;               // replace File when it exists
};

// The exit status for bad use: File exists and is not to be replaced.
inline constexpr int PlaylistBadUse = 2;

// Finds the songs among Paths as a drop does and writes them to Request.File as a playlist, in
// drop order, each map once; the author is the user's name, the description the day and the
// count. Writes a line to Out for each song left out, and why, then one for the file. Returns the
// exit status: 0 when every song is in it, 1 when some were left out (or passed over, as Err
// tells) or the file could not be written, PlaylistBadUse when File exists without Force.
int WritePlaylist(std::vector<std::string> Paths, const TPlaylistRequest &Request, const TNamePattern &Pattern,
                  std::FILE *Out, std::FILE *Err);
