// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Move Duplicates to Trash in the window, from the keyboard: the question, the files into a trash
// in the test's own data folder, the report, and the undo that brings them and their rows back.
// HOME and XDG_DATA_HOME point into the test's folders, so no real trash is touched.
#include "fatmount.h"
#include "hostileutil.h"
#include "windowtestutil.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Puts duplicate songs on disk, drops them into a window, picks the trash item from the list's
// menu by key presses and then compares the messages, the directory, the trash and the rows.
// init() gives each test, and each data row, fresh Files and Home directories and sets the
// environment before a window is built. Most tests take a TScriptedForm, which answers with
// Form.Answer and records what it was shown in Form.Messages; the one on the question's keys runs
// the real dialog instead. Undo() empties the record, so checks after it count from the undo's own
// report.
class TrashWindowTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;
    std::unique_ptr<TTestDir> Files, Home;
    // These hold paths inside Home and are given up in cleanup(), before init() replaces that
    // directory.
    std::unique_ptr<TScopedEnv> HomeEnv, DataEnv;

    // Without a name this is the trash folder itself. It lies under data because init() points
    // XDG_DATA_HOME there.
    std::string Trash(const std::string &Name = {}) const { return Home->File("data/Trash/" + Name); }

    // Only the title varies inside the archive, so two songs with one title are the same map
    // whatever their files are called.
    QString Song(const std::string &Name, const std::string &Title)
    {
        return MakeSongArchive(*Files, Name, {Title, "Band", "", "Hard"});
    }
    // The folder holds info.dat alone, with the same fields as Song() gives, so a folder and an
    // archive of one title differ in kind and not in map.
    QString Folder(const std::string &Name, const std::string &Title)
    {
        WriteSongFolder(Files->File(Name), {{"info.dat", SongJson({Title, "Band", "", "Hard"})}});
        return QString::fromStdString(Files->File(Name));
    }

    // Key presses need an active window with focus, so this waits until the window system has made
    // it active.
    static void ShowActive(TTendrixForm &Form)
    {
        Form.resize(760, 520);
        Form.move(0, 0);
        Form.show();
        QApplication::setActiveWindow(&Form);
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }

    // The list's menu on the Menu key, Up until Item is active, Enter: as a keyboard user takes it.
    static void ChooseFromMenu(TTendrixForm &Form, QAction *Item)
    {
        SetCurrentRow(Form.lsFiles, 0);
        Form.lsFiles->setFocus();
        QTest::keyClick(Form.lsFiles, Qt::Key_Menu);
        // The menu is open while keyClick has already returned, so the presses below can steer it.
        QCOMPARE(QApplication::activePopupWidget(), Form.popupFilesMenu);
        // At most 12 presses: if the item is never reached, the loop ends and the comparison after
        // it fails instead of hanging.
        for (int Presses = 0; Presses < 12 && Form.popupFilesMenu->activeAction() != Item; ++Presses)
            QTest::keyClick(Form.popupFilesMenu, Qt::Key_Up);
        QCOMPARE(Form.popupFilesMenu->activeAction(), Item);
        // The whole pass runs inside this key press, question and report included, so callers must
        // set the answer beforehand and can check the results straight after.
        QTest::keyClick(Form.popupFilesMenu, Qt::Key_Return);
        QVERIFY(!Form.popupFilesMenu->isVisible());
    }

    // Sends the signal a menu gives before it opens, so the item's state is brought up to date
    // without showing the menu.
    static bool ItemEnabled(TScriptedForm &Form)
    {
        emit Form->popupFilesMenu->aboutToShow();
        return Form->MenuItemTrashDuplicates->isEnabled();
    }

    static void Undo(TScriptedForm &Form)
    {
        Form.Messages.clear();
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Z, Qt::ControlModifier);
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void init()
    {
        Files = std::make_unique<TTestDir>();
        Home = std::make_unique<TTestDir>();
        HomeEnv = std::make_unique<TScopedEnv>("HOME", Home->Path().c_str());
        // Only the path is set: data does not exist yet, so a Home that stays empty shows that
        // nothing was put in this trash.
        DataEnv = std::make_unique<TScopedEnv>("XDG_DATA_HOME", Home->File("data").c_str());
    }
    void cleanup()
    {
        DataEnv.reset();
        HomeEnv.reset();
    }

    // Enabled only while two rows of one kind are the same map under one name; a value typed
    // apart ends that, and nothing is hashed to tell.
    void theItemIsEnabledOnlyWithADuplicate()
    {
        TScriptedForm Form;
        QVERIFY(Form->popupFilesMenu->actions().contains(Form->MenuItemTrashDuplicates));
        QCOMPARE(Form->MenuItemTrashDuplicates->text(), "Move Duplicates to Trash");
        QVERIFY(Form->MenuItemTrashDuplicates->shortcut().isEmpty());
        QVERIFY(!ItemEnabled(Form));
        // a.zip and f share a title, but one is an archive and the other a folder, so they do not
        // pair.
        QVERIFY(DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta"), Folder("f", "Alpha")}));
        QVERIFY(!ItemEnabled(Form));
        QVERIFY(DropAndWait(*Form, {Song("c.zip", "Alpha")}));
        QVERIFY(ItemEnabled(Form));
        // Row 3 is c.zip, dropped last; typed as Gamma, it no longer matches a.zip.
        SetCellText(Form->lsFiles, 3, colSongName, "Gamma");
        QVERIFY(!ItemEnabled(Form));
    }

    // The question names what goes and what stays; the files go to the trash, their rows leave;
    // Ctrl+Z brings both back, the rows at the end as they were.
    void duplicatesGoAndComeBackWithKeysAlone()
    {
        TScriptedForm Form;
        // Three pairs and a single song. c.zip comes before the other Beta, so row order alone
        // would keep it.
        QVERIFY(DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Alpha"), Song("c.zip", "Beta"),
                                    Song("Band - Beta (Hard).zip", "Beta"), Folder("f1", "Gamma"),
                                    Folder("f2", "Gamma"), Song("d.zip", "Delta")}));
        // b.zip is ticked and c.zip is not, so the checks after the undo can tell whether the tick
        // came back with its row.
        SetChecked(Form->lsFiles, 1, true);
        ShowActive(*Form);
        Form.Answer = QMessageBox::Yes;
        ChooseFromMenu(*Form, Form->MenuItemTrashDuplicates);

        QCOMPARE(Form.Messages.size(), size_t(2));
        const TShownMessage &Question = Form.Messages[0];
        QCOMPARE(Question.Kind, QMessageBox::Question);
        // Of a pair the first row stays, as a.zip and f1 do, except that Band - Beta (Hard).zip
        // stays over the earlier c.zip: it already has the name a rename would give it.
        QCOMPARE(Question.Text, "Move 3 duplicate downloads to the trash?\n"
                                "\nb.zip → trash (the same map as a.zip)"
                                "\nc.zip → trash (the same map as Band - Beta (Hard).zip)"
                                "\nf2 → trash (the same map as f1)\n"
                                "\nThese stay:\na.zip\nBand - Beta (Hard).zip\nf1");
        QCOMPARE(Question.Buttons, QMessageBox::Yes | QMessageBox::Cancel);
        // Only Yes gets a text and icon of its own; Cancel keeps the standard ones.
        QCOMPARE(Question.ButtonNames.size(), size_t(1));
        QCOMPARE(Question.ButtonNames[0].Button, QMessageBox::Yes);
        QCOMPARE(Question.ButtonNames[0].Text, "Move to Trash");
        QVERIFY(!Question.ButtonNames[0].Icon.isNull());
        QCOMPARE(Form.Messages[1].Kind, QMessageBox::Information);
        QCOMPARE(Form.Messages[1].Text, "3 files went to the trash.\n\nUndo Move to Trash (Ctrl+Z) brings them back.");
        QVERIFY(Form.Messages[1].ButtonNames.empty());

        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename),
                 (QStringList{"a.zip", "Band - Beta (Hard).zip", "f1", "d.zip"}));
        QCOMPARE(Files->Entries(), (std::vector<std::string>{"Band - Beta (Hard).zip", "a.zip", "d.zip", "f1"}));
        QCOMPARE(EntriesOf(Trash("files")), (std::vector<std::string>{"b.zip", "c.zip", "f2"}));
        // Each trashed entry has a .trashinfo of the same name beside it in info, as the XDG trash
        // layout asks; a folder has one too.
        QCOMPARE(EntriesOf(Trash("info")),
                 (std::vector<std::string>{"b.zip.trashinfo", "c.zip.trashinfo", "f2.trashinfo"}));
        QVERIFY(!ItemEnabled(Form));
        // One menu item serves both kinds of undo, so its text has to follow the last pass.
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Move to Trash");
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->toolTip(),
                 "Brings 3 files back from the trash to where they were before the last Move to Trash");

        Undo(Form);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        QCOMPARE(Form.Messages[0].Text, "3 files are back from the trash.");
        QCOMPARE(Files->Entries(),
                 (std::vector<std::string>{"Band - Beta (Hard).zip", "a.zip", "b.zip", "c.zip", "d.zip", "f1", "f2"}));
        QCOMPARE(EntriesOf(Files->File("f2")), std::vector<std::string>{"info.dat"});
        // Both halves of each entry must go: the file from files and its record from info.
        QVERIFY(EntriesOf(Trash("files")).empty());
        QVERIFY(EntriesOf(Trash("info")).empty());
        // Returned rows do not take their old places: b.zip is now row 4, c.zip row 5 and f2 row
        // 6.
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename),
                 (QStringList{"a.zip", "Band - Beta (Hard).zip", "f1", "d.zip", "b.zip", "c.zip", "f2"}));
        QCOMPARE(CheckState(Form->lsFiles, 4), Qt::Checked);
        QCOMPARE(CheckState(Form->lsFiles, 5), Qt::Unchecked);
        QCOMPARE(CellToolTip(Form->lsFiles, 4, colNewFilename), "The same map as a.zip: a duplicate download.");
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        // The pairs are whole again, so the item can be used anew, while the undo is spent.
        QVERIFY(ItemEnabled(Form));
    }

    // The window's own question: its buttons say what they do, Enter moves, Escape cancels.
    void theQuestionIsAnsweredWithKeys_data()
    {
        QTest::addColumn<int>("Key");
        QTest::addColumn<bool>("Moved");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    }
    void theQuestionIsAnsweredWithKeys()
    {
        QFETCH(int, Key);
        QFETCH(bool, Moved);
        TTendrixForm Form;
        // Kept before the member is replaced, as the replacement calls it for the question.
        const TMessageDialog Real = Form.MessageDlg;
        QStringList Reports;
        Form.MessageDlg = [&](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
            // Cancel marks the question, which goes to the real dialog. The report is only
            // recorded and answered with Ok, so no second dialog waits for a key.
            if (Buttons.testFlag(QMessageBox::Cancel))
                return Real(Kind, Text, Buttons);
            Reports << Text;
            return QMessageBox::Ok;
        };
        QVERIFY(DropAndWait(Form, {Song("a.zip", "Alpha"), Song("b.zip", "Alpha")}));
        ShowActive(Form);
        // Has to exist before the menu item is chosen: the dialog is shown and answered inside
        // that call.
        TMessageAnswerer Answer{Qt::Key(Key)};
        ChooseFromMenu(Form, Form.MenuItemTrashDuplicates);
        QVERIFY(Answer.Answered);
        QCOMPARE(Answer.Shown.size(), 2);
        QVERIFY(Answer.Shown.contains("Move to Trash"));
        QVERIFY(Answer.Shown.contains("Cancel"));
        QCOMPARE(Answer.Focused, "Move to Trash");
        QApplication::setActiveWindow(&Form);
        const std::vector<std::string> Left =
            Moved ? std::vector<std::string>{"a.zip"} : std::vector<std::string>{"a.zip", "b.zip"};
        QCOMPARE(Files->Entries(), Left);
        QCOMPARE(Reports.size(), Moved ? 1 : 0);
        QCOMPARE(RowCount(Form.lsFiles), Moved ? 1 : 2);
        QCOMPARE(Form.MenuItemUndoRename->isEnabled(), Moved);
    }

    // Many duplicates: the question lists ten of them and sums up the rest.
    void aLongListIsShortened()
    {
        TScriptedForm Form;
        QStringList Paths;
        // Thirteen copies, s01.zip to s13.zip, padded to two digits. The first stays, so twelve
        // would go.
        for (int Copy = 1; Copy <= 13; ++Copy)
            Paths << Song("s" + QString::number(Copy).rightJustified(2, '0').toStdString() + ".zip", "Alpha");
        QVERIFY(DropAndWait(*Form, Paths));
        ShowActive(*Form);
        Form.Answer = QMessageBox::Cancel;
        ChooseFromMenu(*Form, Form->MenuItemTrashDuplicates);
        QCOMPARE(Form.Messages.size(), size_t(1));
        const QStringList Lines = Form.Messages[0].Text.split('\n');
        // The headline, a blank line, ten duplicates, the line for the rest (12 - 10 = 2), another
        // blank line, the heading for what stays and s01.zip: 1 + 1 + 10 + 1 + 1 + 1 + 1 = 16.
        QCOMPARE(Lines.size(), 16);
        QCOMPARE(Lines[0], "Move 12 duplicate downloads to the trash?");
        QCOMPARE(Lines[2], "s02.zip → trash (the same map as s01.zip)");
        QCOMPARE(Lines[11], "s11.zip → trash (the same map as s01.zip)");
        QCOMPARE(Lines[12], "and 2 more");
        QCOMPARE(Lines.mid(14), (QStringList{"This one stays:", "s01.zip"}));
        QCOMPARE(Files->Entries().size(), size_t(13));
    }

    // What cannot come back as it went stays in the trash, and the report says why; a path taken
    // since may clear, so that file stays in the undo.
    void whatCannotComeBackStaysInTheTrash_data()
    {
        QTest::addColumn<bool>("PathTaken");
        QTest::addColumn<QString>("Reason");
        QTest::newRow("its path taken") << true << "something else has its old name now, so it stays in the trash";
        QTest::newRow("changed in the trash") << false << "it has changed in the trash since, so it stays there";
    }
    void whatCannotComeBackStaysInTheTrash()
    {
        QFETCH(bool, PathTaken);
        QFETCH(QString, Reason);
        TScriptedForm Form;
        // b.zip is the one disturbed below; c.zip is left alone and has to come back, so one
        // failure must not stop the rest.
        QVERIFY(DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Alpha"), Song("c.zip", "Alpha")}));
        ShowActive(*Form);
        Form.Answer = QMessageBox::Yes;
        ChooseFromMenu(*Form, Form->MenuItemTrashDuplicates);
        QCOMPARE(EntriesOf(Trash("files")), (std::vector<std::string>{"b.zip", "c.zip"}));
        if (PathTaken)
            WriteWholeFile(Files->File("b.zip"), "another download");
        else
            WriteWholeFile(Trash("files/b.zip"), "changed");

        Undo(Form);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Text, "1 file is back from the trash.\nb.zip: " + Reason);
        QCOMPARE(EntriesOf(Trash("files")), std::vector<std::string>{"b.zip"});
        QCOMPARE(EntriesOf(Trash("info")), std::vector<std::string>{"b.zip.trashinfo"});
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "c.zip"}));
        // With its path taken b.zip remains in the undo; changed in the trash it is dropped from
        // it, and nothing is left to undo.
        QCOMPARE(Form->MenuItemUndoRename->isEnabled(), PathTaken);
        if (!PathTaken)
            return;
        QCOMPARE(ReadWholeFile(Files->File("b.zip")), "another download");
        // Once the path is free, a second Ctrl+Z brings it back.
        QCOMPARE(::unlink(Files->File("b.zip").c_str()), 0);
        Undo(Form);
        QCOMPARE(Form.Messages[0].Text, "1 file is back from the trash.");
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "c.zip", "b.zip"}));
        QVERIFY(EntriesOf(Trash("files")).empty());
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
    }

    // A song folder on FAT stays where it is, as FAT cannot move a folder safely, while archives
    // go to the stick's own trash; a drive without a trash of the user's keeps everything.
    void whatCannotGoStaysAndTheReportSaysWhy_data()
    {
        QTest::addColumn<bool>("Fat");
        QTest::newRow("FAT") << true;
        QTest::newRow("no trash") << false;
    }
    void whatCannotGoStaysAndTheReportSaysWhy()
    {
        QFETCH(bool, Fat);
        std::unique_ptr<TFatMount> Stick;
        std::unique_ptr<TTinyTmpfs> Drive;
        std::string Top;
        if (Fat) {
            Stick = std::make_unique<TFatMount>(Files->Path());
            // Where the drive cannot be mounted the case is skipped with the reason, not failed.
            if (!Stick->Mounted())
                QSKIP(Stick->Why().c_str());
            Top = Stick->Path();
        } else {
            Top = Files->File("drive");
            // A tmpfs is a file system of its own, so Home's trash is on another drive than these
            // files.
            Drive = std::make_unique<TTinyTmpfs>(Top, "size=1m,mode=0755");
            if (!Drive->Mounted())
                QSKIP(Drive->Why().c_str());
            // Its trash is no folder: no file manager would show what went there.
            WriteWholeFile(Top + "/.Trash-" + std::to_string(::getuid()), "not a folder");
        }
        // fusefat takes a file written at once, not libzip's writes here and there.
        const std::string Made = ReadWholeFile(Song("made.zip", "Alpha").toStdString());
        for (const char *Name : {"a.zip", "b.zip"})
            WriteWholeFile(Top + "/" + Name, Made);
        for (const char *Name : {"f1", "f2"})
            WriteSongFolder(Top + "/" + Name, {{"info.dat", SongJson({"Gamma", "Band", "", "Hard"})}});
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{Top + "/a.zip", Top + "/b.zip", Top + "/f1", Top + "/f2"}));
        ShowActive(*Form);
        Form.Answer = QMessageBox::Yes;
        ChooseFromMenu(*Form, Form->MenuItemTrashDuplicates);
        QCOMPARE(Form.Messages.size(), size_t(2));
        // The per-user trash at the top of a drive: .Trash- and the user's number, so .Trash-1000
        // for user 1000.
        const std::string OwnTrash = Top + "/.Trash-" + std::to_string(::getuid());
        if (Fat) {
            // One of the two went, so this is still plain information; the other case moves
            // nothing and gives a warning.
            QCOMPARE(Form.Messages[1].Kind, QMessageBox::Information);
            QCOMPARE(Form.Messages[1].Text, "1 file went to the trash.\nf2: its drive cannot move a folder into the "
                                            "trash safely, so it stays where it is\n\n"
                                            "Undo Move to Trash (Ctrl+Z) brings them back.");
            QCOMPARE(EntriesOf(OwnTrash + "/files"), std::vector<std::string>{"b.zip"});
            QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "f1", "f2"}));
            QCOMPARE(EntriesOf(Top + "/f2"), std::vector<std::string>{"info.dat"});
            QVERIFY(EntriesOf(Trash()).empty());
            Undo(Form);
            QCOMPARE(Form.Messages[0].Text, "1 file is back from the trash.");
            QCOMPARE(ReadWholeFile(Top + "/b.zip"), Made);
            QVERIFY(EntriesOf(OwnTrash + "/files").empty());
        } else {
            QCOMPARE(Form.Messages[1].Kind, QMessageBox::Warning);
            QCOMPARE(Form.Messages[1].Text, "0 files went to the trash."
                                            "\nb.zip: its drive has no trash of yours, so it stays where it is"
                                            "\nf2: its drive has no trash of yours, so it stays where it is");
            QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "b.zip", "f1", "f2"}));
            // The plain file in the trash's place is neither replaced nor written to.
            QCOMPARE(ReadWholeFile(OwnTrash), "not a folder");
            QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        }
        // Holds in both cases: a file is not carried over to Home's trash when its own drive
        // cannot take it.
        QVERIFY(EntriesOf(Home->Path()).empty());
        // The window goes while the drive it read from is still mounted.
        Form.Form.reset();
    }

    // Only the last pass is kept, of either kind, and the undo item says which it undoes.
    void theLastPassOfEitherKindIsUndone()
    {
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, {Song("a.zip", "Alpha"), Song("b.zip", "Alpha"), Song("c.zip", "Gamma")}));
        ShowActive(*Form);
        SetChecked(Form->lsFiles, 2, true);
        Form.Answer = QMessageBox::No;
        // Only c.zip is ticked, so this pass renames one file, to Band - Gamma (Hard).zip.
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Rename");
        Form.Answer = QMessageBox::Yes;
        ChooseFromMenu(*Form, Form->MenuItemTrashDuplicates);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Move to Trash");
        Undo(Form);
        QCOMPARE(Form.Messages[0].Text, "1 file is back from the trash.");
        // The rename stays: the trash pass replaced it.
        QCOMPARE(Files->Entries(), (std::vector<std::string>{"Band - Gamma (Hard).zip", "a.zip", "b.zip"}));
        // The rename pass does not come up again once the trash pass is undone; the item keeps its
        // last text, greyed out.
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Move to Trash");
        // A new rename pass replaces it in turn.
        SetChecked(Form->lsFiles, 0, true);
        Form.Answer = QMessageBox::No;
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Rename");
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
    }
};

QTEST_MAIN(TrashWindowTest)
#include "trash_window_test.moc"
