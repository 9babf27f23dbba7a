// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading ZIP archives with libzip: opening one through pread alone, finding a member at its top
// level, and reading a member with the checks that tell a damaged one. No Qt.
#pragma once

#include "fileidentity.h"

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct TZipDiscard {
    void operator()(zip_t *Za) const { zip_discard(Za); } // read-only: nothing to write back
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;

// Opens a regular file as a ZIP archive, read-only; empty when it is none or cannot be read.
// Identity (if given) gets the file as soon as it is known to be a regular one.
TZipArchive OpenZipArchive(const std::string &ArchivePath, std::optional<TFileIdentity> *Identity = nullptr);

// Lookups count the archive's top level only: names are compared whole, never with
// ZIP_FL_NODIR, so a member inside a folder is never found. Nor is a link entry, whose data is a
// path rather than the member's bytes. -1 when nothing is found.

// By the name as the archive stores it, undecoded: a member with exactly that name, else the
// first, in archive order, whose name equals it ignoring ASCII case.
zip_int64_t LocateStoredMember(zip_t *Za, const char *Name);

// By a name as a description gives it, matched against libzip's decoded names: exact first, else
// the first equal ignoring ASCII case (map sites and Windows folders match names so). Nothing for
// a name that is empty or holds a slash or backslash, nor when the exact member is a link.
zip_int64_t LocateNamedMember(zip_t *Za, const std::string &Name);

// Every byte of member Index: false (or nullopt) when it cannot be read or is damaged, or when
// its header declares more than Limit bytes or it inflates to more. A member whose size disagrees
// with its header is damaged: libzip checks that for stored members only.

// In pieces, to Sink, which may have been fed part of the member before a failure shows.
bool ReadMember(zip_t *Za, zip_int64_t Index, uint64_t Limit, const std::function<void(std::string_view)> &Sink);

// Whole: inflated straight into the result, which starts with room for the declared size and
// one byte more, up to 64 KiB, and grows only as the bytes come.
std::optional<std::string> ReadWholeMember(zip_t *Za, zip_int64_t Index, uint64_t Limit);

// Up to Count of member Index's first bytes, inflated no further; fewer when it is shorter or
// cannot be read.
std::string ReadMemberStart(zip_t *Za, zip_int64_t Index, size_t Count);
