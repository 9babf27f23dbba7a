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

void WriteWithPaths(std::FILE *To, const QString &Text, const std::vector<std::string_view> &Paths)
{
    qsizetype Start = 0;
    for (qsizetype At = 0; At + 1 < Text.size(); ++At) {
        const int Number = Text[At + 1].digitValue();
        if (Text[At] != QLatin1Char('%') || Number < 1 || static_cast<size_t>(Number) > Paths.size())
            continue;
        WriteText(To, Text.mid(Start, At - Start));
        const std::string_view Path = Paths[static_cast<size_t>(Number - 1)];
        std::fwrite(Path.data(), 1, Path.size(), To);
        Start = At + 2;
        ++At;
    }
    WriteText(To, Text.mid(Start));
}
