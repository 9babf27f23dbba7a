// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder an archive's description is copied through, in the temporary folder. No Qt.
#pragma once

#include <optional>
#include <string>

// First non-empty of TEMP, TMP, TMPDIR, else "/tmp/"; always ends in "/".
std::string TempFolder();

// A new private folder in TempFolder(), removed with whatever is in it on every way out.
class TScratchFolder {
public:
    // Makes it, and the temporary folder first when that is missing. Throws TDropError when the
    // temporary folder is missing and cannot be made; Made() is false when the temporary folder is
    // there but the scratch folder still cannot be made.
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder &) = delete;
    TScratchFolder &operator=(const TScratchFolder &) = delete;

    bool Made() const { return !Path_.empty(); }
    const std::string &Path() const { return Path_; }

private:
    std::string Path_;
};

// Bytes written to a new file Name in Folder and read back from it, the copy's bytes replacing
// the written ones in the same storage; the file is removed again. nullopt when the copy cannot
// be written or closed (a full disk and the like), which counts as a failed extraction. Throws
// TDropError (CopyNotRead) when the copy cannot be read back.
std::optional<std::string> PassThroughCopy(const TScratchFolder &Folder, const char *Name, std::string Bytes);
