// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The failures that stop a whole drop, as codes the window puts into words. No Qt.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Failures that stop a whole drop and must reach the user: the temporary folder cannot be
// made, or the extracted copy cannot be read back. The window puts them into words.
class TDropError : public std::runtime_error {
public:
    enum TKind : uint8_t {
        TempFolderIsDanglingLink, // Path is a link to LinkTarget, which is no existing folder
        TempFolderNotCreated,     // Path could not be made, for Errno
        CopyNotRead,              // the extracted copy at Path could not be read, for Errno
        Unexpected,               // anything else: what() says what
    };
    TDropError(TKind Kind, std::string Path, int Errno = 0, std::string LinkTarget = {}, const std::string &What = {});
    // Any other failure while reading, as the exception said it.
    static TDropError Unforeseen(const std::string &What);

    TKind Kind;
    std::string Path;
    int Errno;
    std::string LinkTarget;
};
