// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "droperror.h"

#include <utility>

TDropError::TDropError(TKind Kind, std::string Path, int Errno, std::string LinkTarget, const std::string &What)
    : std::runtime_error(What.empty() ? Path : What), Kind(Kind), Path(std::move(Path)), Errno(Errno),
      LinkTarget(std::move(LinkTarget))
{
}

TDropError TDropError::Unforeseen(const std::string &What)
{
    return TDropError(Unexpected, {}, 0, {}, What);
}
