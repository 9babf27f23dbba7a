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
    if (!Fits)
        Reader.setScaledSize(Scaled);
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull())
        return {};
    if (Image.size() != Scaled) // a handler that ignores the scaled size
        Image = Image.scaled(Scaled, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Drawn as it is, without a conversion on the window's thread.
    return Image.convertToFormat(Image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
