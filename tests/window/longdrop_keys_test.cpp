// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtestutil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class LongDropAndKeysTest : public QObject {
    Q_OBJECT

    TTestDir Files;
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    QStringList Songs(int Count)
    {
        QStringList Paths;
        for (int i = 0; i < Count; ++i)
            Paths << MakeSongArchive(Files, "s" + std::to_string(i) + ".zip",
                                     {"Song" + std::to_string(i), "Band", "", ""});
        return Paths;
    }

    static QProgressDialog *ProgressOf(TScriptedForm &Form) { return Form->findChild<QProgressDialog *>(); }

    // Looks at the window between its events while the drop is read: the reader runs on worker
    // threads, where no widget may be touched.
    static void Watch(QTimer &Watcher, const std::function<void()> &Look)
    {
        connect(&Watcher, &QTimer::timeout, Look);
        Watcher.start(0);
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    void shortDropShowsNoProgress()
    {
        TScriptedForm Form;
        bool Seen = false;
        QTimer Watcher;
        Watch(Watcher, [&] { Seen = Seen || ProgressOf(Form); });
        DropAndWait(*Form, Songs(5));
        QVERIFY(!Seen);
        QCOMPARE(RowCount(Form->lsFiles), 5);
    }

    // Not modal: the list can be scrolled and read while the rest of a long drop comes in.
    void longDropShowsWhereItIs()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 50;
        Form->DropWorkers = 1;
        Form->SongReader = SlowReader(120); // slower than the label's pace: each archive is named
        QStringList Labels;
        QTimer Watcher;
        Watch(Watcher, [&] {
            if (QProgressDialog *P = ProgressOf(Form)) {
                QVERIFY(P->isVisible());
                QCOMPARE(P->windowModality(), Qt::NonModal);
                const QString Text = P->findChild<QLabel *>()->text();
                if (Labels.isEmpty() || Labels.last() != Text)
                    Labels << Text;
            }
        });
        DropAndWait(*Form, Songs(6));
        QCOMPARE(RowCount(Form->lsFiles), 6);
        QVERIFY(!Labels.isEmpty());
        QCOMPARE(Labels.last(), "Reading 6 of 6 archives");
        QVERIFY(!ProgressOf(Form)); // gone once the drop is done
        QVERIFY(Form->btnClearList->isEnabled());
    }

    // The label names the archive being read, from the first to the last and never past it,
    // while the list holds every archive read before it.
    void progressCountsRightFromFirstToLastUpdate()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        Form->DropWorkers = 1; // one archive after the other, each with an update of its own
        Form->SongReader = SlowReader(120);
        QStringList Labels;
        QStringList RowsShown;
        QTimer Watcher;
        Watch(Watcher, [&] {
            if (QProgressDialog *P = ProgressOf(Form)) {
                const QString Text = P->findChild<QLabel *>()->text();
                if (Text.startsWith("Reading") && (Labels.isEmpty() || Labels.last() != Text)) {
                    Labels << Text;
                    RowsShown << QString::number(RowCount(Form->lsFiles));
                }
            }
        });
        DropAndWait(*Form, Songs(4));
        QCOMPARE(Labels, (QStringList{"Reading 1 of 4 archives", "Reading 2 of 4 archives", "Reading 3 of 4 archives",
                                      "Reading 4 of 4 archives"}));
        QCOMPARE(RowsShown, (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(RowCount(Form->lsFiles), 4);
    }

    // Cancel while later archives are still being read: the rows read before stay, and what the
    // workers finish afterwards is thrown away with its scratch folders.
    void cancelKeepsTheRowsReadSoFar()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        Form->DropWorkers = 4;
        TGatedReader Gate([](const std::string &Path) {
            return !Path.ends_with("/s0.zip") && !Path.ends_with("/s1.zip") && !Path.ends_with("/s2.zip");
        });
        Form->SongReader = Gate.Reader();
        Form->FormDropFiles(Form.Form.get(), Songs(8));
        QTRY_COMPARE(RowCount(Form->lsFiles), 3);
        Gate.ReleaseSoon(50); // the workers end the archives they hold while the window waits for them
        ProgressOf(Form)->findChild<QPushButton *>()->click();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"Song0", "Song1", "Song2"}));
        QVERIFY(!ProgressOf(Form));
        QVERIFY(Form->btnClearList->isEnabled()); // the drop finished as usual
        QVERIFY(Form->btnToggleCheckboxes->isEnabled());
    }

    void deleteKeyRemovesTheSelectedRow()
    {
        TScriptedForm Form;
        Form->show();
        DropAndWait(*Form, Songs(3));
        SetCurrentRow(Form->lsFiles, 1);
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Delete);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"s0.zip", "s2.zip"}));
        QVERIFY(!Form->btnRemoveRow->isEnabled());
        QVERIFY(!ReadWholeFile(Files.File("s1.zip")).empty()); // the archive itself stays
    }

    void spaceTogglesTheCurrentRowsMark()
    {
        TScriptedForm Form;
        Form->show();
        DropAndWait(*Form, Songs(2));
        SetCurrentRow(Form->lsFiles, 1);
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        QCOMPARE(CheckState(Form->lsFiles, 1), Qt::Checked);
        QCOMPARE(CheckState(Form->lsFiles, 0), Qt::Unchecked);
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        QCOMPARE(CheckState(Form->lsFiles, 1), Qt::Unchecked);
    }

    void labelsNameTheirBoxes()
    {
        TScriptedForm Form;
        QCOMPARE(Form->lblSongName->buddy(), Form->edSongName);
        QCOMPARE(Form->lblSongAuthor->buddy(), Form->edSongAuthor);
        QCOMPARE(Form->lblLevelAuthor->buddy(), Form->edLevelAuthor);
        QCOMPARE(Form->lblLevels->buddy(), Form->edLevels);
    }
};

QTEST_MAIN(LongDropAndKeysTest)
#include "longdrop_keys_test.moc"
