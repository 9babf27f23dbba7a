// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch world for the operating-system queries: fake programs on a private
// PATH, a fake file-system root for the system files and a settable sysinfo.
#pragma once

#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// WriteWholeFile that first makes the folders the path needs.
void WriteFile(const std::string &Path, const std::string &Content);

class FakeSystemTest : public ::testing::Test {
public:
    // What the fake sysinfo answers.
    static inline bool SysinfoWorks = true;
    static inline double SysinfoUptime = 0.0;
    static inline std::uint64_t SysinfoRam = 0;

protected:
    void SetUp() override;
    void TearDown() override;

    // A program on the private PATH that prints Output and exits with ExitCode.
    void Program(const std::string &Name, const std::string &Output, int ExitCode = 0);
    // A program whose body is the given shell text (run after logging its call).
    void ProgramScript(const std::string &Name, const std::string &Body);
    // Calls of the fake programs so far, one line each: name [arg]...
    std::string Calls() const;
    // A file below the fake root, e.g. SystemFile("/proc/version", ...).
    void SystemFile(const std::string &Path, const std::string &Content);
    std::string Root() const { return Scratch.Path() + "/root"; }
    std::string ProgramPath(const std::string &Name) const { return Bin() + "/" + Name; }

private:
    TTestDir Scratch;
    std::string SavedPath;
    bool HadPath = false;
    std::string Bin() const { return Scratch.Path() + "/bin"; }
    std::string Log() const { return Scratch.Path() + "/calls.log"; }
};
