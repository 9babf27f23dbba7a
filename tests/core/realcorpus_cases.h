// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real description files from public map repositories, and the values and name each must give.
#pragma once

#include "songinfo.h"

#include <ostream>
#include <string>
#include <vector>

struct TCorpusCase {
    std::string Folder; // the name of the folder that holds the file
    std::string File;
    TSongInfo Expected;
    std::string ProposedName; // for an archive named "3f9a1c.zip"
};

inline void PrintTo(const TCorpusCase &Case, std::ostream *Os)
{
    *Os << Case.Folder << '/' << Case.File;
}

// Worked out from the files' text apart from this program: the values a JSON parser gives under
// the key rules (last occurrence wins, a file whose top-level "version" starts with 4 also read by
// the newer format's keys), each difficulty once, and the name composed from them.
const std::vector<TCorpusCase> &CorpusCases();
