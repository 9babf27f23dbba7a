// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <limits>

QImage DecodeCover(const std::string &Bytes, int Side)
{
    if (Bytes.empty() || Side <= 0 || Bytes.size() > static_cast<size_t>(std::numeric_limits<qsizetype>::max()))
        return {};
    QByteArray Data = QByteArray::fromRawData(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QBuffer Buffer(&Data);
    if (!Buffer.open(QIODevice::ReadOnly))
        return {};
    // The content says what it is: a cover's name is often wrong about it.
    QImageReader Reader(&Buffer);
    Reader.setDecideFormatFromContent(true);
    Reader.setAllocationLimit(CoverAllocationLimitMiB);
    const QSize Full = Reader.size(); // from the header, nothing decoded yet
    if (!Full.isValid() || Full.isEmpty() || Full.width() > MaxCoverSide || Full.height() > MaxCoverSide)
        return {};
    // A cover smaller than asked for keeps its size: the painter scales it up for nothing.
    const bool Fits = Full.width() <= Side && Full.height() <= Side;
    const QSize Scaled = Fits ? Full : Full.scaled(Side, Side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Qt's PNG reader drops a 1-bit image's palette when it decodes to a smaller size, so a
    // two-colour cover would come out black and white: such a picture is read whole, a bit a
    // pixel, and scaled here.
    const QImage::Format Kind = Reader.imageFormat();
    const bool OneBit = Kind == QImage::Format_Mono || Kind == QImage::Format_MonoLSB;
    if (!Fits && !OneBit)
        Reader.setScaledSize(Scaled);
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull())
        return {};
    // Unsmoothed scaling keeps a bit a pixel, so a large 1-bit picture is brought near the size
    // asked for before smoothing spends four bytes a pixel on it.
    if (Image.depth() == 1 && (Image.width() > 2 * Scaled.width() || Image.height() > 2 * Scaled.height()))
        Image = Image.scaled(Scaled * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (Image.size() != Scaled) // a handler that ignores the scaled size, or a 1-bit picture
        Image = Image.scaled(Scaled, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Drawn as it is, without a conversion on the window's thread.
    return Image.convertToFormat(Image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
