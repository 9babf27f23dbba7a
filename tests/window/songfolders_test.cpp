// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Song folders in the window: one row each beside the archives, told apart by the folder icon and
// to a screen reader, named without an extension, renamed and renamed back with what they hold.
#include "windowtestutil.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <sys/stat.h>

// Builds real song folders and archives on disk, drops them on the form, and compares the table's
// cells and the directory tree with what is expected. SongFolder() lays out the input, the form
// turns it into rows, and Disk() records the tree so that the states before and after a rename can
// be compared. The test functions share no files, since init() gives each run a fresh directory,
// while TEMP points to one directory for the whole class.
class SongFoldersTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    // Declared after Temp, so it is destroyed first, while the directory it names still exists.
    std::unique_ptr<TScopedEnv> TempEnv;
    // Null until init() runs, which Qt Test does before each test function and again for each data
    // row; the helpers below need it set.
    std::unique_ptr<TTestDir> Files;

    // A song folder under Files holding its description, named Info.dat as editors often write it.
    QString SongFolder(const std::string &Name, const TSongInfo &Info)
    {
        const std::string Path = Files->File(Name);
        // A name already taken makes mkdir fail: the result is then an empty path and nothing is
        // written.
        if (::mkdir(Path.c_str(), 0755) != 0)
            return {};
        WriteWholeFile(Path + "/Info.dat", SongJson(Info));
        // A second file beside the description, so a rename can be seen to carry along more than
        // Info.dat.
        WriteWholeFile(Path + "/song.egg", "audio");
        return QString::fromStdString(Path);
    }
    // The folder's entries, recursively, by path; folders end in "/".
    std::vector<std::string> Disk() const
    {
        std::vector<std::string> Paths;
        for (const auto &Entry : std::filesystem::recursive_directory_iterator(Files->Path()))
            Paths.push_back(std::filesystem::relative(Entry.path(), Files->Path()).string() +
                            (Entry.is_directory() ? "/" : ""));
        // Directory iteration has no fixed order. Sorted, a folder comes right before what it
        // holds: "3f9a1c/", "3f9a1c/Info.dat", "3f9a1c/song.egg".
        std::sort(Paths.begin(), Paths.end());
        return Paths;
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void init() { Files = std::make_unique<TTestDir>(); }

    void aCustomLevelsFolderGivesFoldersAndArchivesAsRows()
    {
        SongFolder("3f9a1c", {"Sail", "AWOLNATION", "Kival", "Hard"});
        MakeSongArchive(*Files, "5d02.zip", {"Sandstorm", "Darude", "Freeek", "Easy"});
        TScriptedForm Form;
        DropAndWait(*Form, {QString::fromStdString(Files->Path())});
        // The archive is row 0 and the folder row 1, though the folder was made first; the row
        // numbers below rely on this.
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"5d02.zip", "3f9a1c"}));
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename),
                 (QStringList{"Darude - Sandstorm (Easy).zip", "AWOLNATION - Sail (Hard)"}));
        QVERIFY(!HasIcon(Form->lsFiles, 0, colFilename));
        QVERIFY(HasIcon(Form->lsFiles, 1, colFilename));

        // A screen reader hears the name, and that it is a song folder.
        Form->show();
        QAccessibleInterface *List = QAccessible::queryAccessibleInterface(Form->lsFiles);
        // QVERIFY leaves the test on failure, so the cells are not asked of a null interface.
        QVERIFY(List && List->tableInterface());
        QAccessibleInterface *Folder = List->tableInterface()->cellAt(1, colFilename);
        QAccessibleInterface *Archive = List->tableInterface()->cellAt(0, colFilename);
        QVERIFY(Folder && Archive);
        QCOMPARE(Folder->text(QAccessible::Name), "3f9a1c");
        QCOMPARE(Folder->text(QAccessible::Description), "song folder");
        QCOMPARE(Archive->text(QAccessible::Description), "");

        // Edits and patterns name a folder without an extension, its key its whole name.
        SelectRow(Form->lsFiles, 1);
        Form->edSongName->setText("Sail (Remix)");
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "AWOLNATION - Sail (Remix) (Hard)");
        // The key of 5d02.zip is "5d02", and ".zip" is added again at the end. The song name typed
        // above outlasts the change of pattern.
        Form->cbNamePattern->setEditText("{key} ({song} - {mapper})");
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename),
                 (QStringList{"5d02 (Sandstorm - Freeek).zip", "3f9a1c (Sail (Remix) - Kival)"}));
        Form->cbNamePattern->setEditText("{author} - {song} ({levels})");
    }

    void aNameTakenByAFolderOrAFileIsMarked_data()
    {
        QTest::addColumn<bool>("ByFolder");
        QTest::newRow("by a folder") << true;
        QTest::newRow("by a file") << false;
    }
    void aNameTakenByAFolderOrAFileIsMarked()
    {
        QFETCH(bool, ByFolder);
        const QString Path = SongFolder("3f9a1c", {"Sail", "AWOLNATION", "", "Hard"});
        // The blocker takes exactly the name the row will be given, and is there before the drop.
        if (ByFolder)
            QVERIFY(::mkdir(Files->File("AWOLNATION - Sail (Hard)").c_str(), 0755) == 0);
        else
            WriteWholeFile(Files->File("AWOLNATION - Sail (Hard)"), "someone else's");
        TScriptedForm Form;
        DropAndWait(*Form, {Path});
        QCOMPARE(CellToolTip(Form->lsFiles, 0, colNewFilename), "A file with this name already exists in the folder.");
    }

    void aFolderIsRenamedWithWhatItHoldsAndBackOnUndo()
    {
        const QString Path = SongFolder("3f9a1c", {"Sail", "AWOLNATION", "", "Hard"});
        const std::vector<std::string> Before = Disk();
        TScriptedForm Form;
        DropAndWait(*Form, {Path});
        SetChecked(Form->lsFiles, 0, true);
        // Yes takes the renamed row out of the list, so the row compared after the undo is one
        // that came back.
        Form.Answer = QMessageBox::Yes;
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QVERIFY(Form.Messages.size() == 1 && Form.Messages[0].Text.startsWith("1 Files have been renamed."));
        QCOMPARE(Disk(), (std::vector<std::string>{"AWOLNATION - Sail (Hard)/", "AWOLNATION - Sail (Hard)/Info.dat",
                                                   "AWOLNATION - Sail (Hard)/song.egg"}));
        Form.Messages.clear();
        Form->MenuItemUndoRename->trigger();
        QCOMPARE(Disk(), Before);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), QStringList{"3f9a1c"});
        QVERIFY(HasIcon(Form->lsFiles, 0, colFilename)); // back as a song folder's row
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "AWOLNATION - Sail (Hard)");
    }
};

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(SongFoldersTest)
#include "songfolders_test.moc"
