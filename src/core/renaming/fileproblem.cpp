// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileproblem.h"

#include <cerrno>

// Sorts the errno value passed in, not the global one, into a kind that drops the number, so a
// caller reporting Other must keep it.
TFileProblem FileProblemOf(int Errno)
{
    switch (Errno) {
    case ENOENT:
    case ENOTDIR:
        return TFileProblem::NotThere;
    // A rename onto a folder that is not empty may fail with either code.
    case EEXIST:
    case ENOTEMPTY:
        return TFileProblem::Exists;
    case ENAMETOOLONG:
        return TFileProblem::TooLong;
    case EACCES:
    case EPERM:
    case EROFS:
        return TFileProblem::NoPermission;
    default:
        return TFileProblem::Other;
    }
}
