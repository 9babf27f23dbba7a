// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File descriptors: one holder, and reads and writes that a signal cannot cut short. No Qt.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A file descriptor held the way unique_ptr holds a pointer, closed with it; -1 is none.
struct TCloseFd {
    struct pointer {
        int Fd = -1;
        pointer() = default;
        pointer(std::nullptr_t) {}
        pointer(int Descriptor) : Fd(Descriptor) {}
        explicit operator bool() const { return Fd >= 0; }
        bool operator==(const pointer &) const = default;
    };
    void operator()(pointer Handle) const;
};
using TFd = std::unique_ptr<int, TCloseFd>;

// Up to Length bytes at Offset, fewer only at the end of the file; -1 with errno on failure.
ssize_t ReadAt(int Fd, void *Out, size_t Length, off_t Offset);

// One pread of up to Length bytes at Offset, repeated only when a signal interrupts it before any
// byte is read: for a regular file, fewer bytes than asked for mean its end, so one call tells
// where the file ends without the second that ReadAt makes. -1 with errno on failure.
ssize_t ReadOnceAt(int Fd, void *Out, size_t Length, off_t Offset);

// Everything from the descriptor's position to its end, appended to Out; false with errno on
// failure, with what was read so far appended. With Limit, more than Limit bytes in Out is a
// failure too (errno EFBIG), found before the excess is kept.
bool ReadToEnd(int Fd, std::string &Out, uint64_t Limit = UINT64_MAX);

// All of Data; false with errno on failure.
bool WriteAll(int Fd, std::string_view Data);

// The names in the open folder DirFd but "." and "..", in the order the system gives them,
// appended to Names; false with errno on failure, with what was read so far appended. The
// listing has a descriptor of its own, so DirFd keeps its place.
bool FolderNames(int DirFd, std::vector<std::string> &Names);
