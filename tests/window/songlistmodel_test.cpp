// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song list's model as a view hears it: rows read join the view in one insertion, and
// before any change acts on the rows; many rows leave in as few removals as they lie in runs; a
// sort keeps every persistent index on its row.
#include "songlistmodel.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace {

TDropResult Song(const std::string &Path, const std::string &SongName)
{
    TDropResult Read;
    Read.Path = Path;
    Read.Info = TSongInfo{SongName, "Author", "Mapper", "Easy"};
    Read.NameMax = MaxFileNameBytes;
    return Read;
}

// Rows a.zip, b.zip, ... with song names in the given order, all shown.
void Fill(TSongListModel &Model, const QStringList &SongNames)
{
    std::vector<TDropResult> Read;
    for (qsizetype i = 0; i < SongNames.size(); ++i)
        Read.push_back(Song("/nowhere/" + std::string(1, static_cast<char>('a' + i)) + ".zip",
                            SongNames[i].toStdString()));
    Model.Add(Read, Model.Rows().Pattern());
    Model.RevealNewRows();
}

QStringList Column(const TSongListModel &Model, int Column)
{
    QStringList Texts;
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Texts << Model.index(Row, Column).data().toString();
    return Texts;
}

} // namespace

class SongListModelTest : public QObject {
    Q_OBJECT

private slots:
    void readRowsJoinTheViewOnceAndBeforeAnyChange()
    {
        TSongListModel Model([](const std::string &) { return std::nullopt; });
        QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
        std::vector<TDropResult> Read{Song("/n/a.zip", "A"), Song("/n/b.zip", "B"), Song("/n/c.zip", "C")};
        const std::vector<TSongRowId> Ids = Model.Add(Read, Model.Rows().Pattern());
        QCOMPARE(Ids.size(), size_t(3));
        QCOMPARE(Model.rowCount(), 0);
        QVERIFY(!Model.IndexOf(Ids[0]).isValid());
        // A change shows them first, so that it acts on what the user sees.
        Model.ToggleAll();
        QCOMPARE(Model.rowCount(), 3);
        QCOMPARE(Inserted.size(), 1);
        QCOMPARE(Inserted[0][1].toInt(), 0);
        QCOMPARE(Inserted[0][2].toInt(), 2);
        for (int Row = 0; Row < 3; ++Row)
            QCOMPARE(Model.index(Row, colFilename).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        Model.RevealNewRows();
        QCOMPARE(Inserted.size(), 1);
    }

    void rowsLeaveInRunsFromTheLastUp()
    {
        TSongListModel Model([](const std::string &) { return std::nullopt; });
        Fill(Model, {"A", "B", "C", "D", "E"});
        QSignalSpy Removed(&Model, &QAbstractItemModel::rowsRemoved);
        Model.Remove({Model.IdAt(4), Model.IdAt(0), Model.IdAt(1), Model.IdAt(3), Model.IdAt(3)});
        QCOMPARE(Removed.size(), 2);
        QCOMPARE(Removed[0][1].toInt(), 3);
        QCOMPARE(Removed[0][2].toInt(), 4);
        QCOMPARE(Removed[1][1].toInt(), 0);
        QCOMPARE(Removed[1][2].toInt(), 1);
        QCOMPARE(Column(Model, colSongName), QStringList{"C"});
    }

    void aSortKeepsPersistentIndexesOnTheirRows()
    {
        TSongListModel Model([](const std::string &) { return std::nullopt; });
        Fill(Model, {"cherry", "Apple", "banana"});
        const QPersistentModelIndex Cherry = Model.index(0, colLevels);
        const TSongRowId CherryId = Model.IdAt(0);
        Model.sort(colSongName, Qt::AscendingOrder);
        QCOMPARE(Column(Model, colSongName), (QStringList{"Apple", "banana", "cherry"}));
        QCOMPARE(Cherry.row(), 2);
        QCOMPARE(Cherry.column(), int(colLevels));
        QCOMPARE(Model.IdOf(Cherry), std::optional<TSongRowId>(CherryId));
        Model.sort(colFilename, Qt::DescendingOrder);
        QCOMPARE(Column(Model, colFilename), (QStringList{"c.zip", "b.zip", "a.zip"}));
        QCOMPARE(Cherry.row(), 2);
    }

    // A value set through the model names the row again; the file's own name changes only by a
    // rename.
    void anEditNamesTheRowAgain()
    {
        TSongListModel Model([](const std::string &) { return std::nullopt; });
        Fill(Model, {"Old"});
        QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
        QVERIFY(Model.setData(Model.index(0, colSongName), QStringLiteral("New"), Qt::EditRole));
        QCOMPARE(Model.index(0, colNewFilename).data().toString(), "Author - New (Easy).zip");
        QVERIFY(!Changed.isEmpty());
        QVERIFY(!Model.setData(Model.index(0, colFilename), QStringLiteral("x.zip"), Qt::EditRole));
        QCOMPARE(Model.index(0, colFilename).data().toString(), "a.zip");
        QCOMPARE(Model.index(0, colFilename).data(FullFilenameRole).toString(), "/nowhere/a.zip");
        QCOMPARE(Model.index(0, colLevels).data(RowIdRole).toULongLong(), Model.IdAt(0));
    }
};

QTEST_GUILESS_MAIN(SongListModelTest)
#include "songlistmodel_test.moc"
