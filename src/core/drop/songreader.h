// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a drop reads a file into song values, which the window and tests swap. No Qt.
#pragma once

#include "fileidentity.h"
#include "songinfo.h"

#include <functional>
#include <optional>
#include <string>

// Reads one file into song values; nullopt when it is no song archive. Identity (if given) gets
// the file it read, when it can tell. Called on a drop's worker threads, several at once, so it
// must be safe to call concurrently. Throws TDropError (droperror.h) for a failure that stops the
// whole drop. ReadSongArchive is the program's; tests swap in slow or scripted ones.
using TSongReader =
    std::function<std::optional<TSongInfo>(const std::string &FileName, std::optional<TFileIdentity> *Identity)>;
