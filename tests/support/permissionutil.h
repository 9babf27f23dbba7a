// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File permissions that bind a test even when it runs as root.
#pragma once

#include <cstdint>
#include <string>

// For its lifetime the calling thread checks file permissions like any user: root's power to
// read and search every folder is set aside from the effective capabilities and restored after.
class TPermissionsBind {
public:
    TPermissionsBind();
    ~TPermissionsBind();
    TPermissionsBind(const TPermissionsBind &) = delete;
    TPermissionsBind &operator=(const TPermissionsBind &) = delete;

private:
    uint32_t SavedEffective_[2] = {};
};

// Whether this thread is refused when it opens Folder to list it; a test that needs an
// unreadable folder skips when this is false.
bool FolderRefused(const std::string &Folder);
