// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Installing song archives and song folders into the game's song folder (CustomLevels): each
// becomes a folder there, whole or not at all, never over anything and never outside it. No Qt;
// names and paths are bytes.
#pragma once

#include "maphash.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Real maps stay far below; a crafted archive must not fill the disk.
inline constexpr uint64_t MaxInstalledSongBytes = uint64_t(1) << 30;

enum class TInstallCode : uint8_t {
    Installed,        // Name: the song's new folder
    AlreadyInstalled, // Name: the folder that holds the same map
    NameTaken,        // Name: something else has the name
    UnsafeMember,     // Member: could land outside the song's folder, or is no file or folder
    TooLarge,         // unpacks to more than the bound
    NoSpace,          // the target's file system has no room for it
    Cancelled,
    Failed, // Errno says why
};

struct TInstallOutcome {
    TInstallCode Code = TInstallCode::Failed;
    std::string Name;
    std::string Member; // as the archive or source folder names it, its bytes
    int Errno = 0;
    bool operator==(const TInstallOutcome &) const = default;
};

struct TInstallOptions {
    // Looked at between members and between chunks of a member, so that a song stops midway.
    const std::atomic<bool> *Cancel = nullptr;
    uint64_t MaxSongBytes = MaxInstalledSongBytes;
    // After each chunk written, with the song's bytes so far.
    std::function<void(uint64_t Written)> Progress;
};

// One target folder, which must exist; the songs already there are read once, when first needed.
class TSongInstaller {
public:
    explicit TSongInstaller(std::string Target, TInstallOptions Options = {});

    // Installs the song archive or song folder Source as Target/FolderName. SongName and
    // SongAuthor are the song's values as info.dat gives them: only the target's folders with the
    // same two are hashed to find the map there already. Source is never changed.
    TInstallOutcome Install(const std::string &Source, const std::string &FolderName, std::string_view SongName,
                            std::string_view SongAuthor);

private:
    struct TInstalledSong {
        std::string Name;
        std::optional<std::optional<TMapHash>> Hash; // computed when first compared
    };
    using TSongKey = std::pair<std::string, std::string>;
    void IndexTarget();
    std::optional<std::string> SameMapIn(const std::optional<TMapHash> &Hash, const TSongKey &Key);

    std::string Target_;
    TInstallOptions Options_;
    bool Indexed_ = false;
    std::map<TSongKey, std::vector<TInstalledSong>> Installed_;
};
