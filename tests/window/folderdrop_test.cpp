// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "permissionutil.h"
#include "windowtestutil.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

class FolderDropTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    static QString Song(const TTestDir &Dir, const std::string &Name, const std::string &Title)
    {
        return MakeSongArchive(Dir, Name, {Title, "Band", "", ""});
    }
    static void Folder(const TTestDir &Dir, const std::string &Name)
    {
        QVERIFY(::mkdir(Dir.File(Name).c_str(), 0755) == 0);
    }
    static QString PathOf(const TTestDir &Dir, const std::string &Name)
    {
        return QString::fromStdString(Dir.File(Name));
    }
    static QProgressDialog *ProgressOf(TScriptedForm &Form) { return Form->findChild<QProgressDialog *>(); }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    void mixOfFoldersAndFilesGivesRowsInDropOrder()
    {
        TTestDir Files;
        Folder(Files, "songs");
        Folder(Files, "songs/Extra");
        Folder(Files, "songs/Extra/Deeper");
        Folder(Files, "store");
        Folder(Files, "empty");
        Song(Files, "songs/3f9a1c.zip", "A");
        Song(Files, "songs/Extra/b.ZIP", "B");
        Song(Files, "songs/Extra/Deeper/c.zip", "C");
        Song(Files, "songs/notes.txt", "not looked at");
        WriteWholeFile(Files.File("songs/broken.zip"), "no archive");
        Song(Files, "store/d.zip", "D");
        QVERIFY(::symlink("../store/d.zip", Files.File("songs/link.zip").c_str()) == 0);
        QVERIFY(::symlink("..", Files.File("songs/Extra/loop").c_str()) == 0);
        const QString Direct = Song(Files, "e.beatmap", "E");
        const QString Last = Song(Files, "f.zip", "F");

        TScriptedForm Form;
        DropAndWait(*Form, {Direct, PathOf(Files, "songs"), PathOf(Files, "empty"), Last});

        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"E", "A", "D", "B", "C", "F"}));
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename),
                 (QStringList{"e.beatmap", "3f9a1c.zip", "link.zip", "b.ZIP", "c.zip", "f.zip"}));
        QCOMPARE(FullFilenames(Form->lsFiles),
                 (QStringList{Direct, PathOf(Files, "songs/3f9a1c.zip"), PathOf(Files, "songs/link.zip"),
                              PathOf(Files, "songs/Extra/b.ZIP"), PathOf(Files, "songs/Extra/Deeper/c.zip"), Last}));
        QCOMPARE(CellText(Form->lsFiles, 3, colNewFilename), "Band - B.ZIP");
        QVERIFY(Form.Messages.empty());
        QVERIFY(Form->btnClearList->isEnabled());
    }

    void folderWithoutArchivesGivesNoRowAndNoMessage()
    {
        TTestDir Files;
        Folder(Files, "docs");
        Folder(Files, "docs/inner");
        WriteWholeFile(Files.File("docs/readme.txt"), "text");
        TScriptedForm Form;
        DropAndWait(*Form, {PathOf(Files, "docs")});
        QCOMPARE(RowCount(Form->lsFiles), 0);
        QVERIFY(Form.Messages.empty());
        QVERIFY(!Form->btnClearList->isEnabled());
    }

    void eachArchiveIsRenamedInsideItsOwnFolder()
    {
        TTestDir Files;
        Folder(Files, "songs");
        Folder(Files, "songs/sub");
        Song(Files, "songs/1.zip", "Top");
        Song(Files, "songs/sub/2.zip", "Nested");
        TScriptedForm Form;
        Form.Answer = QMessageBox::Yes;
        DropAndWait(*Form, {PathOf(Files, "songs")});
        QCOMPARE(RowCount(Form->lsFiles), 2);
        for (int Row = 0; Row < 2; ++Row)
            SetChecked(Form->lsFiles, Row, true);
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QVERIFY2(Form.Messages[0].Text.startsWith("2 Files have been renamed."), qPrintable(Form.Messages[0].Text));
        QCOMPARE(Files.Entries(), (std::vector<std::string>{"songs"}));
        QCOMPARE(ReadWholeFile(Files.File("songs/Band - Top.zip")).empty(), false);
        QCOMPARE(ReadWholeFile(Files.File("songs/sub/Band - Nested.zip")).empty(), false);
        QCOMPARE(::access(Files.File("songs/1.zip").c_str(), F_OK), -1);
        QCOMPARE(::access(Files.File("songs/sub/2.zip").c_str(), F_OK), -1);
    }

    void unreadableFolderIsNamedOnceAfterTheDrop()
    {
        TTestDir Files;
        Folder(Files, "songs");
        Folder(Files, "songs/locked");
        Folder(Files, "songs/z");
        Song(Files, "songs/a.zip", "A");
        Song(Files, "songs/locked/b.zip", "B");
        Song(Files, "songs/z/c.zip", "C");
        const std::string Locked = Files.File("songs/locked");
        QVERIFY(::chmod(Locked.c_str(), 0) == 0);
        TScriptedForm Form;
        {
            TPermissionsBind Bind;
            if (!FolderRefused(Locked)) {
                ::chmod(Locked.c_str(), 0755);
                QSKIP("this system lets the test read a folder without read permission");
            }
            // Dropped on its own as well: still one line in one message.
            DropAndWait(*Form, {PathOf(Files, "songs"), QString::fromStdString(Locked)});
        }
        ::chmod(Locked.c_str(), 0755);
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"A", "C"}));
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        QCOMPARE(Form.Messages[0].Text.count(QString::fromStdString(Locked)), 1);
        QVERIFY2(Form.Messages[0].Text.contains(QString::fromStdString(Locked) + ": no permission to read it"),
                 qPrintable(Form.Messages[0].Text));
    }

    void cancelWhileReadingAFolderKeepsTheRowsRead()
    {
        TTestDir Files;
        Folder(Files, "many");
        for (int i = 0; i < 8; ++i)
            Song(Files, "many/s" + std::to_string(i) + ".zip", "Song" + std::to_string(i));
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        TGatedReader Gate([](const std::string &Path) {
            return !Path.ends_with("/s0.zip") && !Path.ends_with("/s1.zip") && !Path.ends_with("/s2.zip");
        });
        Form->SongReader = Gate.Reader();
        Form->FormDropFiles(Form.Form.get(), {PathOf(Files, "many")});
        QTRY_COMPARE(RowCount(Form->lsFiles), 3);
        Gate.ReleaseSoon(50); // the workers end the archives they hold while the window waits for them
        ProgressOf(Form)->findChild<QPushButton *>()->click();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"Song0", "Song1", "Song2"}));
        QVERIFY(Form.Messages.empty());
        QVERIFY(!ProgressOf(Form));
        QVERIFY(Form->btnClearList->isEnabled());
    }

    // The dialog is up while the folders are still to be looked through, and its Cancel ends
    // the drop before anything is read.
    void cancelWhileLookingThroughFoldersReadsNothing()
    {
        TTestDir Files;
        Folder(Files, "songs");
        Song(Files, "songs/a.zip", "A");
        Song(Files, "songs/b.zip", "B");
        TScriptedForm Form;
        Form->show();
        Form->ProgressDelayMs = 0;
        TGatedReader Counter([](const std::string &) { return false; });
        Form->SongReader = Counter.Reader();
        Form->FormDropFiles(Form.Form.get(), {PathOf(Files, "songs")});
        QProgressDialog *Progress = ProgressOf(Form);
        QVERIFY(Progress);
        const QString Label = Progress->labelText();
        Progress->findChild<QPushButton *>()->click();
        QVERIFY(WaitForDrops(*Form));
        QVERIFY2(Label.startsWith("Looking for song archives"), qPrintable(Label));
        QCOMPARE(Counter.Calls(), 0);
        QCOMPARE(RowCount(Form->lsFiles), 0);
        QVERIFY(Form.Messages.empty());
    }
};

QTEST_MAIN(FolderDropTest)
#include "folderdrop_test.moc"
