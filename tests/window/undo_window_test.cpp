// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo Rename in the window, against real archives: old names back, rows back, never a file lost.
#include "windowtestutil.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

class UndoWindowTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;
    std::unique_ptr<TTestDir> Files;

    // Every file of the folder by name, with its bytes.
    std::map<std::string, std::string> Disk() const
    {
        std::map<std::string, std::string> Contents;
        for (const std::string &Name : Files->Entries())
            Contents[Name] = ReadWholeFile(Files->File(Name));
        return Contents;
    }

    QString Song(const std::string &Name, const std::string &Title)
    {
        return MakeSongArchive(*Files, Name, {Title, "Band", "", "Hard"});
    }


    // Checks the rows at Indexes and renames them, answering the question with Answer.
    static void Rename(TScriptedForm &Form, std::initializer_list<int> Indexes, QMessageBox::StandardButton Answer)
    {
        for (const int Index : Indexes)
            SetChecked(Form->lsFiles, Index, true);
        Form.Answer = Answer;
        Form.Messages.clear();
        Form->btnRenameFilesClick(Form->btnRenameFiles);
    }

    static QString Undo(TScriptedForm &Form)
    {
        Form.Messages.clear();
        Form->MenuItemUndoRename->trigger();
        return Form.Messages.size() == 1 ? Form.Messages[0].Text : QString("no single message");
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void init() { Files = std::make_unique<TTestDir>(); }

    void nothingToUndoAtFirst()
    {
        TScriptedForm Form;
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->shortcut(), QKeySequence(QKeySequence::Undo));
        QVERIFY(Form->popupFilesMenu->actions().contains(Form->MenuItemUndoRename));
    }

    // The rows the pass took out come back, checked, at the end, with the values they had.
    void undoGivesTheOldNamesAndRowsBack()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta"), Song("c.zip", "Gamma")});
        const auto Before = Disk();
        Form->show();
        SelectRow(Form->lsFiles, 0);
        Form->edLevelAuthor->setText("Typed Mapper");
        Rename(Form, {0, 2}, QMessageBox::Yes);
        QCOMPARE(RowCount(Form->lsFiles), 1);
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->toolTip(),
                 "Gives 2 archives back the names they had before the last rename");
        QCOMPARE(Undo(Form), "2 archives have their old names again.");
        QVERIFY(Disk() == Before);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"b.zip", "a.zip", "c.zip"}));
        QCOMPARE(CellText(Form->lsFiles, 1, colLevelAuthor), "Typed Mapper");
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "Band - Alpha (Hard).zip");
        QCOMPARE(CheckState(Form->lsFiles, 1), Qt::Checked);
        QCOMPARE(CheckState(Form->lsFiles, 2), Qt::Checked);
        QCOMPARE(CellToolTip(Form->lsFiles, 1, colNewFilename), QString()); // its own archive again, no clash
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        QVERIFY(Form->btnRenameFiles->isEnabled());
        // The rows name their files: renaming them again works.
        Rename(Form, {1, 2}, QMessageBox::No);
        QVERIFY(Form.Messages[0].Text.startsWith("2 Files have been renamed."));
    }

    // Undo touches only what the pass renamed, and never replaces a file; what it cannot give
    // back stays to be tried again.
    void whatCannotBeGivenBackStays_data()
    {
        QTest::addColumn<int>("Change"); // 0: the file at the new name replaced; 1: the old name taken
        QTest::addColumn<QString>("Reason");
        QTest::newRow("replaced since") << 0 << "the file was renamed or replaced since";
        QTest::newRow("old name taken") << 1 << "a file with that name already exists";
    }
    void whatCannotBeGivenBackStays()
    {
        QFETCH(int, Change);
        QFETCH(QString, Reason);
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
        Rename(Form, {0, 1}, QMessageBox::Yes);
        const std::string Renamed = Files->File("Band - Alpha (Hard).zip");
        if (Change == 0) {
            QCOMPARE(::unlink(Renamed.c_str()), 0);
            WriteWholeFile(Renamed, "a file put there since");
        } else {
            WriteWholeFile(Files->File("a.zip"), "a file that took the old name");
        }
        const auto Changed = Disk();
        QCOMPARE(Undo(Form), "1 archive has its old name again.\nBand - Alpha (Hard).zip keeps its name instead of "
                             "a.zip: " +
                                 Reason);
        auto Expected = Changed;
        Expected["b.zip"] = Expected["Band - Beta (Hard).zip"];
        Expected.erase("Band - Beta (Hard).zip");
        QVERIFY(Disk() == Expected);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), QStringList{"b.zip"});
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->toolTip(), "Gives 1 archive back the name it had before the last rename");
        // Once the way is clear, a second Undo gives it back.
        if (Change == 1) {
            QCOMPARE(::unlink(Files->File("a.zip").c_str()), 0);
            QCOMPARE(Undo(Form), "1 archive has its old name again.");
            QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"b.zip", "a.zip"}));
            QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        }
    }

    // One row's new name is another's old one, freed earlier in the same pass.
    void aChainOfNamesComesBackRight()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("second.zip", "Second"), Song("first.zip", "First")});
        const auto Before = Disk();
        SetCellText(Form->lsFiles, 0, colNewFilename, "third.zip");
        SetCellText(Form->lsFiles, 1, colNewFilename, "second.zip");
        Rename(Form, {0, 1}, QMessageBox::No);
        QVERIFY(Form.Messages[0].Text.startsWith("2 Files have been renamed."));
        QCOMPARE(Undo(Form), "2 archives have their old names again.");
        QVERIFY(Disk() == Before);
    }

    // Clear List does not spend the undo. Rows the pass took out come back; rows Clear List took
    // out do not.
    void undoAfterClearList_data()
    {
        QTest::addColumn<bool>("PassTookTheRows");
        QTest::newRow("answered Yes") << true;
        QTest::newRow("answered No") << false;
    }
    void undoAfterClearList()
    {
        QFETCH(bool, PassTookTheRows);
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
        const auto Before = Disk();
        Rename(Form, {0, 1}, PassTookTheRows ? QMessageBox::Yes : QMessageBox::No);
        DropAndWait(*Form, {Song("c.zip", "Gamma")});
        Form->btnClearListClick(Form->btnClearList);
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Undo(Form), "2 archives have their old names again.");
        auto Expected = Before;
        Expected["c.zip"] = ReadWholeFile(Files->File("c.zip"));
        QVERIFY(Disk() == Expected);
        QCOMPARE(RowCount(Form->lsFiles), PassTookTheRows ? 2 : 0);
    }

    // The old name is the archive's own bytes, which need not be UTF-8.
    void aNameThatIsNoUtf8ComesBack()
    {
        TScriptedForm Form;
        const std::string Latin1 = Files->File("\xe9t\xe9.zip");
        WriteZip(Latin1, {{"info.dat", SongJson({"Latin", "Band", "", "Hard"})}});
        DropAndWait(*Form, std::vector<std::string>{Latin1});
        Rename(Form, {0}, QMessageBox::Yes);
        QCOMPARE(Files->Entries(), std::vector<std::string>{"Band - Latin (Hard).zip"});
        QCOMPARE(Undo(Form), "1 archive has its old name again.");
        QCOMPARE(Files->Entries(), std::vector<std::string>{"\xe9t\xe9.zip"});
        // The row that came back names that file by its bytes: a second rename finds it.
        Rename(Form, {0}, QMessageBox::Yes);
        QCOMPARE(Files->Entries(), std::vector<std::string>{"Band - Latin (Hard).zip"});
    }

    // Only the last pass that renamed something can be undone.
    void aNewPassReplacesTheUndo()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
        Rename(Form, {0}, QMessageBox::Yes);
        SetChecked(Form->lsFiles, 0, false);
        Rename(Form, {0}, QMessageBox::Yes);
        QCOMPARE(Undo(Form), "1 archive has its old name again.");
        QCOMPARE(Files->Entries(), (std::vector<std::string>{"Band - Alpha (Hard).zip", "b.zip"}));
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
    }

    // Ctrl+Z in an edit box undoes the typing there, not the rename.
    void ctrlZInAnEditBoxUndoesTheTyping()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
        Rename(Form, {0}, QMessageBox::No);
        const auto Renamed = Disk();
        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.Form.get()));
        SelectRow(Form->lsFiles, 1);
        Form->edSongName->setFocus();
        QTest::keyClicks(Form->edSongName, "X");
        QCOMPARE(Form->edSongName->text(), "BetaX");
        Form.Messages.clear();
        QTest::keyClick(Form->edSongName, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form->edSongName->text(), "Beta");
        QVERIFY(Form.Messages.empty());
        QVERIFY(Disk() == Renamed);
        // Elsewhere in the window it is the undo of the rename.
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Files->Entries(), (std::vector<std::string>{"a.zip", "b.zip"}));
    }
};

QTEST_MAIN(UndoWindowTest)
#include "undo_window_test.moc"
