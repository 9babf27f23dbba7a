// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal.h"

#include <QByteArray>

void WriteText(std::FILE *To, const QString &Text)
{
    // UTF-8 whatever the locale: --print puts these words on the same lines as the proposed
    // names, which are UTF-8 bytes, and Qt 6 takes the local 8-bit encoding on Unix to be UTF-8
    // anyway.
    const QByteArray Bytes = Text.toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), To);
}
