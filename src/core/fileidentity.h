// Which file a path leads to, whatever its name is now. No Qt.
#pragma once

#include <cstdint>
#include <optional>

#include <sys/stat.h>

struct TFileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    // A freed inode number is soon given to the next new file; a rename or a second link keeps
    // the time the contents were last written, a new file almost never has the same.
    int64_t ModifiedNs = 0;
    bool operator==(const TFileIdentity &) const = default;
};

// The identity a reader filled in, if it could tell: one left as it was names no file, as no file
// has inode 0.
inline std::optional<TFileIdentity> KnownIdentity(const TFileIdentity &Identity)
{
    return Identity.Inode != 0 ? std::optional<TFileIdentity>(Identity) : std::nullopt;
}

inline TFileIdentity IdentityOf(const struct stat &St)
{
    return {static_cast<uint64_t>(St.st_dev), static_cast<uint64_t>(St.st_ino),
            static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec};
}
