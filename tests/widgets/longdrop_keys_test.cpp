#include "songarchive.h"
#include "windowtestutil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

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
            Paths << MakeSongArchive(Files, "s" + std::to_string(i) + ".zip", {"Song" + std::to_string(i), "Band", "", ""});
        return Paths;
    }

    // A reader that takes a while per archive and lets the test look at the window meanwhile.
    static void MakeSlow(TScriptedForm &Form, int DelayMs, std::function<void(int Read)> During = {})
    {
        auto Count = std::make_shared<int>(0);
        Form->SongReader = [DelayMs, During, Count](const std::string &FileName, TFileIdentity *Identity) {
            QThread::msleep(static_cast<unsigned long>(DelayMs));
            if (During)
                During(++*Count);
            return ReadSongArchive(FileName, Identity);
        };
    }

    static QProgressDialog *ProgressOf(TScriptedForm &Form) { return Form->findChild<QProgressDialog *>(); }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }

    void shortDropShowsNoProgress()
    {
        TScriptedForm Form;
        bool Seen = false;
        MakeSlow(Form, 0, [&](int) { Seen = Seen || ProgressOf(Form); });
        Form->FormDropFiles(Form.Form.get(), Songs(5));
        QVERIFY(!Seen);
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 5);
    }

    void longDropShowsWhereItIs()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 50;
        QStringList Labels;
        MakeSlow(Form, 30, [&](int) {
            if (QProgressDialog *P = ProgressOf(Form)) {
                QVERIFY(P->isVisible());
                QCOMPARE(P->windowModality(), Qt::WindowModal);
                Labels << P->findChild<QLabel *>()->text();
            }
        });
        Form->FormDropFiles(Form.Form.get(), Songs(6));
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 6);
        QVERIFY(!Labels.isEmpty());
        QCOMPARE(Labels.last(), "Reading 6 of 6 archives");
        QVERIFY(!ProgressOf(Form)); // gone once the drop is done
        QVERIFY(Form->btnClearList->isEnabled());
    }

    // The label names the archive being read. The reading count comes after the first archive,
    // so it runs from the second to the last and never past it. (With no delay the dialog is
    // already up while the dropped paths are looked through; that label is not counted here.)
    void progressCountsRightFromFirstToLastUpdate()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        QStringList Labels;
        // Each label with the rows the list holds while it shows: every archive it counts as read.
        QStringList RowsShown;
        const auto Look = [&] {
            if (QProgressDialog *P = ProgressOf(Form)) {
                const QString Text = P->findChild<QLabel *>()->text();
                if (Text.startsWith("Reading") && (Labels.isEmpty() || Labels.last() != Text)) {
                    Labels << Text;
                    RowsShown << QString::number(Form->lsFiles->topLevelItemCount());
                }
            }
        };
        // Slower than the dialog's pace of updates, so that each archive gets an update of its own.
        MakeSlow(Form, 120, [&](int) { Look(); });
        // Sees the label each time the dialog handles its events, the update after the last
        // archive included.
        QTimer Watcher;
        connect(&Watcher, &QTimer::timeout, Look);
        Watcher.start(0);
        Form->FormDropFiles(Form.Form.get(), Songs(4));
        Watcher.stop();
        QCOMPARE(Labels, (QStringList{"Reading 2 of 4 archives", "Reading 3 of 4 archives", "Reading 4 of 4 archives"}));
        QCOMPARE(RowsShown, (QStringList{"1", "2", "3"}));
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 4);
    }

    void cancelKeepsTheRowsReadSoFar()
    {
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        MakeSlow(Form, 0, [&](int Read) {
            if (Read == 3)
                ProgressOf(Form)->cancel(); // as if Cancel was pressed while the third was read
        });
        Form->FormDropFiles(Form.Form.get(), Songs(8));
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 3);
        QVERIFY(Form->btnClearList->isEnabled()); // the drop finished as usual
        QVERIFY(Form->btnToggleCheckboxes->isEnabled());
        QCOMPARE(Temp.Entries(), std::vector<std::string>{});
    }

    void deleteKeyRemovesTheSelectedRow()
    {
        TScriptedForm Form;
        Form->show();
        Form->FormDropFiles(Form.Form.get(), Songs(3));
        Form->lsFiles->setCurrentItem(Form->lsFiles->topLevelItem(1));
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
        Form->FormDropFiles(Form.Form.get(), Songs(2));
        Form->lsFiles->setCurrentItem(Form->lsFiles->topLevelItem(1));
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        QCOMPARE(Form->lsFiles->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(Form->lsFiles->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        QCOMPARE(Form->lsFiles->topLevelItem(1)->checkState(0), Qt::Unchecked);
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
