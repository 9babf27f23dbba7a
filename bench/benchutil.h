// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What every figure uses: the clock, medians, the printed lines, and what the figures need of
// the machine, its files and other programs.
#pragma once

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- measuring

int64_t NowNs();

double Median(std::vector<double> Values);

// Microseconds one call of Work takes.
double TimeUs(const std::function<void()> &Work);

// The longest time the window's thread spends away from its event loop while Work runs, in
// milliseconds, seen by a timer that should fire every few milliseconds.
double LongestAwayMs(const std::function<void()> &Work);

// Microseconds per archive of Read over the corpus, one archive after the other.
double PerArchiveUs(const std::vector<std::string> &Corpus, const std::function<bool(const std::string &)> &Read);

// ---------------------------------------------------------------- the printed lines

// One figure per line: what, the two sides, their ratio, the target.
void Figure(const std::string &What, double Ours, double Theirs, const char *Unit, const std::string &VersusWhat,
            double Target, bool AtMost = true);

void Info(const std::string &What, double Value, const char *Unit);

// A figure that could not be measured counts as a missed target; the last line gives the count.
void CountMissedTarget();
int MissedTargets();

// ---------------------------------------------------------------- the machine and its files

std::string FileSystemType(const std::string &Path);
std::string CpuModel();
std::string LoadAverage();
long ResidentBytes();

// The *.zip files in Folder, sorted.
std::vector<std::string> ZipFiles(const std::string &Folder);

// Count of Paths, from the first again when there are fewer.
QStringList ToQt(const std::vector<std::string> &Paths, size_t Count);

// Folder and the files in it; it holds no folders.
void RemoveTree(const std::string &Folder);

void UseTempFolder(const std::string &Folder);

// ---------------------------------------------------------------- other programs

// Runs a program with extra environment entries; its standard output, or "" when it failed.
// StartNs, when given, gets the time just before the program starts.
std::string RunCapture(const std::vector<std::string> &Argv, const std::vector<std::string> &ExtraEnv,
                       int64_t *StartNs = nullptr);

// The number after "Key " in a program's output, or -1.
double ValueAfter(const std::string &Output, const std::string &Key);
