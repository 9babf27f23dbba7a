// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropaddresses.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>

std::vector<std::string> LocalFilePaths(const QList<QUrl> &Urls)
{
    // toLocalFile() decodes into text and turns bytes that are no UTF-8 into U+FFFD, which
    // names another file or none; the encoded path still holds the bytes exactly.
    std::vector<std::string> Paths;
    for (const QUrl &Url : Urls) {
        if (!Url.isLocalFile())
            continue;
        QByteArray Path = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
        if (!Url.host().isEmpty())
            Path.prepend("//" + Url.host(QUrl::FullyEncoded).toLatin1()); // as toLocalFile() does
        Paths.push_back(Path.toStdString());
    }
    return Paths;
}

QUrl LocalFileUrl(const std::string &Path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(Path).toPercentEncoding("/"));
}

std::vector<std::string> DroppedFilePaths(const QMimeData &Dropped, size_t Enough)
{
    // A file manager's drag of thousands of files brings a long list; parsing each address
    // into a QUrl cost more than everything else the drop event does. Plain local addresses
    // are decoded here, anything else as QUrl decodes it.
    std::vector<std::string> Paths;
    const QByteArray List = Dropped.data(QStringLiteral("text/uri-list"));
    for (qsizetype Start = 0; Start < List.size() && Paths.size() < Enough;) {
        qsizetype End = List.indexOf('\n', Start);
        if (End < 0)
            End = List.size();
        QByteArrayView Line(List.constData() + Start, End - Start);
        Start = End + 1;
        if (Line.endsWith('\r'))
            Line.chop(1);
        if (Line.isEmpty() || Line.startsWith('#')) // RFC 2483 comments
            continue;
        static constexpr QByteArrayView Local("file:///");
        if (Line.startsWith(Local) && !Line.contains('?') && !Line.contains('#')) {
            Paths.push_back(QByteArray::fromPercentEncoding(Line.sliced(Local.size() - 1).toByteArray()).toStdString());
            continue;
        }
        for (std::string &Path : LocalFilePaths({QUrl::fromEncoded(Line.toByteArray())}))
            Paths.push_back(std::move(Path));
    }
    return Paths;
}
