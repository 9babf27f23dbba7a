// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small archives and scratch folders for tests, built with libzip on the fly.
#pragma once

#include <string>
#include <vector>

struct TZipMember {
    std::string Name; // ends in "/" for a folder entry
    std::string Data;
    bool Stored = false; // true: no compression
};

// Writes a ZIP archive; throws std::runtime_error when libzip refuses.
void WriteZip(const std::string &Path, const std::vector<TZipMember> &Members);
// The same members unpacked into a new folder Path, as a song folder holds them; throws
// std::runtime_error when a file or folder cannot be made.
void WriteSongFolder(const std::string &Path, const std::vector<TZipMember> &Members);

std::string ReadWholeFile(const std::string &Path);
void WriteWholeFile(const std::string &Path, const std::string &Data);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTestDir {
public:
    TTestDir();
    ~TTestDir();
    TTestDir(const TTestDir &) = delete;
    TTestDir &operator=(const TTestDir &) = delete;
    const std::string &Path() const { return Path_; }
    std::string File(const std::string &Name) const { return Path_ + "/" + Name; }
    // Names of the entries inside, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string Path_;
};

// Sets an environment variable for a scope and restores it afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char *Name, const char *Value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv &) = delete;
    TScopedEnv &operator=(const TScopedEnv &) = delete;

private:
    std::string Name_;
    bool HadOld_;
    std::string Old_;
};
