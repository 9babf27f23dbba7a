// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a path leads to, whatever its name is now. No Qt.
#pragma once

#include <cstdint>

#include <sys/stat.h>

struct TFileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    // A freed inode number is soon given to the next new file; a rename or a second link keeps
    // the time the contents were last written, a new file almost never has the same.
    int64_t ModifiedNs = 0;
    bool operator==(const TFileIdentity &) const = default;
};

inline TFileIdentity IdentityOf(const struct stat &St)
{
    return {static_cast<uint64_t>(St.st_dev), static_cast<uint64_t>(St.st_ino),
            static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec};
}
