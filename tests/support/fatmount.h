// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A FAT file system image mounted read-write through FUSE (fusefat) for the life of one object:
// the file system of USB sticks and phone cards, which has neither the no-replace rename flag
// nor hard links. Where FUSE cannot be used, Mounted() is false and Why() says why.
#pragma once

#include <string>
#include <sys/types.h>

// True while a FUSE file system is mounted on Path (as the mount table names it).
bool FuseMountedOn(const std::string &Path);

class TFatMount {
public:
    // Makes Folder/fat.img and mounts it on Folder/fat.
    explicit TFatMount(const std::string &Folder);
    ~TFatMount();
    TFatMount(const TFatMount &) = delete;
    TFatMount &operator=(const TFatMount &) = delete;

    bool Mounted() const { return Mounted_; }
    const std::string &Why() const { return Why_; }
    const std::string &Path() const { return MountPoint_; }

private:
    bool Mount(const std::string &Folder);
    void Unmount();

    std::string MountPoint_;
    std::string Fusermount_;
    bool Mounted_ = false;
    std::string Why_;
    pid_t Driver_ = -1;
};
