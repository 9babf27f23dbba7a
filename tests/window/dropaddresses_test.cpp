// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The addresses a drop brings, decoded to the file system's bytes without a window.
#include "dropaddresses.h"

#include <QMimeData>
#include <QTest>

class DropAddressesTest : public QObject {
    Q_OBJECT

private slots:
    // The drop event decodes plain local addresses itself, for speed; it must give the bytes
    // QUrl's decoding gives, for every address a file manager may send.
    void addressesDecodeToTheBytesQUrlGives_data()
    {
        QTest::addColumn<QByteArray>("List");
        QTest::newRow("plain") << QByteArray("file:///home/u/a.zip\r\nfile:///home/u/b%20c.zip\r\n");
        QTest::newRow("Latin-1 bytes") << QByteArray("file:///m/%E9t%E9.zip\r\n");
        QTest::newRow("UTF-8 bytes") << QByteArray("file:///m/%C3%A9t%C3%A9.zip");
        QTest::newRow("percent signs and hashes in names") << QByteArray("file:///m/100%25%20%23one.zip\n");
        QTest::newRow("a query or fragment") << QByteArray("file:///m/a.zip?x=1\r\nfile:///m/b.zip#part\r\n");
        QTest::newRow("a host") << QByteArray("file://server/share/a.zip\r\n");
        QTest::newRow("no authority") << QByteArray("file:/m/a.zip\r\n");
        QTest::newRow("comments and other schemes")
            << QByteArray("# a comment\r\nhttps://example.invalid/a.zip\r\nfile:///m/c.zip\r\n");
        QTest::newRow("dots and doubled slashes") << QByteArray("file:///m/./x/../y//z.zip\r\n");
    }
    void addressesDecodeToTheBytesQUrlGives()
    {
        QFETCH(QByteArray, List);
        QMimeData Mime;
        Mime.setData("text/uri-list", List);
        QCOMPARE(DroppedFilePaths(Mime), LocalFilePaths(Mime.urls()));
        QVERIFY(!DroppedFilePaths(Mime).empty() || LocalFilePaths(Mime.urls()).empty());
    }

    // Where a file dialog opens is given by address: a folder's bytes go in and come back whole,
    // whatever they are.
    void aFolderGoesIntoAnAddressAndBackAsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("Path");
        QTest::newRow("plain") << QByteArray("/home/u/.steam/steam/steamapps/common/Beat Saber");
        QTest::newRow("Latin-1 bytes") << QByteArray("/m/\xe9t\xe9");
        QTest::newRow("percent signs, hashes and question marks") << QByteArray("/m/100% #one?");
    }
    void aFolderGoesIntoAnAddressAndBackAsItsBytes()
    {
        QFETCH(QByteArray, Path);
        const QUrl Address = LocalFileUrl(Path.toStdString());
        QVERIFY(Address.isLocalFile());
        QCOMPARE(LocalFilePaths({Address}), std::vector<std::string>{Path.toStdString()});
    }
};

QTEST_GUILESS_MAIN(DropAddressesTest)
#include "dropaddresses_test.moc"
