// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the window takes drops: answered at once, read from its event loop on worker threads,
// one drop after another, in drop order, and ended cleanly when the window closes.
#include "droperror.h"
#include "songarchive.h"
#include "windowtestutil.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

class DropQueueTest : public QObject {
    Q_OBJECT

    TTestDir Files; // made before TEMP points at Temp, so not inside it
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    QStringList Songs(const std::string &Prefix, int Count)
    {
        QStringList Paths;
        for (int i = 0; i < Count; ++i) {
            const std::string Name = Prefix + std::to_string(100 + i);
            Paths << MakeSongArchive(Files, Name + ".zip", {Name, "Band", "", ""});
        }
        return Paths;
    }

    // Some archives take far longer than others, so that the workers finish out of order.
    static TSongReader Uneven()
    {
        return [](const std::string &Path, std::optional<TFileIdentity> *Identity) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::hash<std::string>()(Path) % 4000));
            return ReadSongArchive(Path, Identity);
        };
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    // The file manager waits for the drop event to return: it takes the addresses and returns
    // before a single archive is opened.
    void theDropEventReturnsBeforeAnythingIsRead()
    {
        TScriptedForm Form;
        Form->show();
        const QStringList Paths = Songs("event", 3);
        TGatedReader Gate([](const std::string &) { return true; });
        Form->SongReader = Gate.Reader();
        QMimeData Mime;
        QList<QUrl> Urls;
        for (const QString &Path : Paths)
            Urls << QUrl::fromLocalFile(Path);
        Mime.setUrls(Urls);
        const QPoint At = Form->lsFiles->geometry().center();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.Form.get(), &Enter);
        QDropEvent Drop(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.Form.get(), &Drop);
        QVERIFY(Drop.isAccepted());
        QCOMPARE(Gate.Calls(), 0);
        QCOMPARE(RowCount(Form->lsFiles), 0);
        QVERIFY(Form->DropInProgress());
        Gate.Release();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(FullFilenames(Form->lsFiles), Paths);
    }

    // A second drop while the first is read waits for it, and the rows keep the drops' order.
    void aDropDuringADropIsReadAfterIt()
    {
        TScriptedForm Form;
        const QStringList First = Songs("first", 6), Second = Songs("second", 4);
        TGatedReader Gate([](const std::string &Path) { return Path.find("/first") != std::string::npos; });
        Form->SongReader = Gate.Reader();
        QSignalSpy Done(Form.Form.get(), &TTendrixForm::DropsDone);
        Form->FormDropFiles(Form.Form.get(), First);
        QTRY_VERIFY(Gate.Calls() > 0); // the first is being read
        Form->FormDropFiles(Form.Form.get(), Second);
        QTest::qWait(50);
        QCOMPARE(RowCount(Form->lsFiles), 0); // nothing of the second before the first
        Gate.Release();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(FullFilenames(Form->lsFiles), First + Second);
        QCOMPARE(Done.count(), 1);
    }

    // However the workers race, rows come in drop order.
    void rowsComeInDropOrderWithManyWorkers()
    {
        TScriptedForm Form;
        Form->DropWorkers = 8;
        Form->SongReader = Uneven();
        const QStringList Paths = Songs("order", 60);
        DropAndWait(*Form, Paths);
        QCOMPARE(FullFilenames(Form->lsFiles), Paths);
    }

    // A failure that stops the drop, while later archives are read on other workers: the rows
    // before it stay, none after it comes, and nothing is left in the temporary folder.
    void aFailureInTheMiddleStopsTheDropThere()
    {
        TScriptedForm Form;
        Form->DropWorkers = 6;
        const QStringList Paths = Songs("failing", 40);
        const std::string Failing = Paths[10].toStdString();
        Form->SongReader = [Failing, Read = Uneven()](const std::string &Path, std::optional<TFileIdentity> *Identity) {
            if (Path == Failing)
                throw TDropError(TDropError::CopyNotRead, "/tmp/t/info.dat", EIO);
            return Read(Path, Identity);
        };
        DropAndWait(*Form, Paths);
        QCOMPARE(FullFilenames(Form->lsFiles), Paths.mid(0, 10));
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Critical);
        QVERIFY2(Form.Messages[0].Text.contains(Paths[10]), qPrintable(Form.Messages[0].Text));
    }

    // Closing the window in the middle of a drop ends it at once: the workers are stopped and
    // joined, no scratch folder stays, and anyone waiting hears that the drops are over.
    void closingTheWindowDuringADropEndsItCleanly()
    {
        TScriptedForm Form;
        Form->show();
        Form->DropWorkers = 4;
        Form->SongReader = Uneven();
        QSignalSpy Done(Form.Form.get(), &TTendrixForm::DropsDone);
        Form->FormDropFiles(Form.Form.get(), Songs("closing", 300));
        Form->FormDropFiles(Form.Form.get(), Songs("waiting", 5));
        QTRY_VERIFY(RowCount(Form->lsFiles) > 0);
        QVERIFY(Form->close());
        QVERIFY(!Form->DropInProgress());
        QCOMPARE(Done.count(), 1);
        QCOMPARE(Temp.Entries(), std::vector<std::string>{});
        const int Rows = RowCount(Form->lsFiles);
        QTest::qWait(50);
        QCOMPARE(RowCount(Form->lsFiles), Rows); // nothing more arrives
        QVERIFY(Rows < 300);
    }

    // The same when the window object goes while a drop is read.
    void destroyingTheWindowDuringADropLeavesNothingBehind()
    {
        auto Form = std::make_unique<TScriptedForm>();
        (*Form)->DropWorkers = 4;
        (*Form)->SongReader = Uneven();
        (*Form)->FormDropFiles(Form->Form.get(), Songs("destroyed", 200));
        QTRY_VERIFY(RowCount((*Form)->lsFiles) > 0);
        Form.reset();
        QCOMPARE(Temp.Entries(), std::vector<std::string>{});
    }
};

QTEST_MAIN(DropQueueTest)
#include "dropqueue_test.moc"
