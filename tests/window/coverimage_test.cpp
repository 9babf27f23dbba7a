// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A cover's colours survive its decoding at the row's size, whatever the picture's pixel format.
#include "coverimage.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

const QColor Ink(200, 30, 40);
const QColor Paper(30, 60, 210);

// Left half ink, right half paper, saved in Format with its own colour table where it has one:
// a two-colour picture comes out of image tools as a 1-bit palette PNG.
std::string TwoColours(QImage::Format Format, QSize Size, const char *Type = "PNG")
{
    QImage Image(Size, Format);
    if (Format == QImage::Format_Mono || Format == QImage::Format_Indexed8) {
        Image.setColorTable({Ink.rgb(), Paper.rgb()});
        Image.fill(1);
        for (int y = 0; y < Size.height(); ++y)
            for (int x = 0; x < Size.width() / 2; ++x)
                Image.setPixel(x, y, 0);
    } else {
        Image.fill(Paper);
        for (int y = 0; y < Size.height(); ++y)
            for (int x = 0; x < Size.width() / 2; ++x)
                Image.setPixelColor(x, y, Ink);
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&Buffer, Type))
        qFatal("the test picture could not be saved");
    return Bytes.toStdString();
}

bool Near(QColor A, QColor B)
{
    return std::abs(A.red() - B.red()) <= 12 && std::abs(A.green() - B.green()) <= 12 &&
           std::abs(A.blue() - B.blue()) <= 12;
}

} // namespace

class CoverImageTest : public QObject {
    Q_OBJECT

private slots:
    void keepsItsColours_data()
    {
        QTest::addColumn<int>("Format");
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<int>("Side");
        // Scaled down: Qt's PNG reader would drop a 1-bit palette when asked for a smaller size.
        QTest::newRow("1-bit palette, scaled") << int(QImage::Format_Mono) << QSize(512, 512) << 32;
        QTest::newRow("1-bit palette, not square") << int(QImage::Format_Mono) << QSize(600, 300) << 40;
        QTest::newRow("1-bit palette, large") << int(QImage::Format_Mono) << QSize(2048, 1024) << 32;
        QTest::newRow("1-bit palette, fits") << int(QImage::Format_Mono) << QSize(24, 24) << 32;
        QTest::newRow("8-bit palette, scaled") << int(QImage::Format_Indexed8) << QSize(512, 512) << 32;
        QTest::newRow("full colour, scaled") << int(QImage::Format_RGB32) << QSize(512, 512) << 32;
    }
    void keepsItsColours()
    {
        QFETCH(int, Format);
        QFETCH(QSize, Size);
        QFETCH(int, Side);
        const QImage Cover = DecodeCover(TwoColours(QImage::Format(Format), Size), Side);
        QVERIFY(!Cover.isNull());
        const QSize Expected =
            Size.width() <= Side && Size.height() <= Side ? Size : Size.scaled(Side, Side, Qt::KeepAspectRatio);
        QCOMPARE(Cover.size(), Expected);
        const int Middle = Cover.height() / 2;
        QVERIFY2(Near(Cover.pixelColor(Cover.width() / 8, Middle), Ink),
                 qPrintable(Cover.pixelColor(Cover.width() / 8, Middle).name()));
        QVERIFY2(Near(Cover.pixelColor(Cover.width() * 7 / 8, Middle), Paper),
                 qPrintable(Cover.pixelColor(Cover.width() * 7 / 8, Middle).name()));
    }
};

QTEST_MAIN(CoverImageTest)
#include "coverimage_test.moc"
