// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The files a drop or a file dialog names, as the file system's bytes: what the rows read and
// rename, which need not be valid UTF-8.
#pragma once

#include <QList>
#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

// File paths of the local files among dropped URLs, in their order, as the bytes the addresses
// percent-encode; other URLs are ignored.
std::vector<std::string> LocalFilePaths(const QList<QUrl> &Urls);
// A local file's address that keeps its path's bytes, as LocalFilePaths reads them back.
QUrl LocalFileUrl(const std::string &Path);
// The same from a drop's list of addresses, the first Enough of them at most.
std::vector<std::string> DroppedFilePaths(const QMimeData &Dropped, size_t Enough = SIZE_MAX);
