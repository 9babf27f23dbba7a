// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Rename Checked Files" in the window, against real archives in a scratch folder. The message
// dialog is replaced by one that records what it was asked to show and answers at once.
#include "droptestutil.h"
#include "listtestutil.h"
#include "mainunit.h"
#include "ziptestutil.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>

// A row to drop: its archive, the New Filename to put in its cell (empty: keep the proposed
// one) and its check mark.
struct TRowSetup {
    // A bare file name; Archive() creates it in the scratch folder and derives the song title from
    // it.
    QString File;
    // Fill() tests isNull(), so {} keeps the proposed name, while an empty text that is not null
    // would be put in the cell.
    QString NewName;
    bool Checked = true;
};
using TRows = QList<TRowSetup>;
// Lets addColumn<TRows>() and QFETCH carry a list of rows as test data. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TRows)

struct TShown {
    // One message as the form asked for it: icon, text and the buttons offered.
    QMessageBox::Icon Kind;
    QString Text;
    QMessageBox::StandardButtons Buttons;
};

namespace {

// The tail of each report in which at least one file was renamed. When every row failed there is
// nothing to clear, so the expected text ends without it.
const QString Question = QStringLiteral("\n\nWould you like to clear the selected files from the list?\n"
                                        "(eg. remove the checked files from the lists)");

// Artist, mapper and difficulties are fixed, so the proposed name varies with the title alone: "A"
// gives "Artist - A (Easy,Hard).zip". Nothing is escaped, so the title must hold no quotes or
// backslashes.
std::string SongJson(const std::string &Title)
{
    return R"({"_songName":")" + Title +
           R"(","_songAuthorName":"Artist","_levelAuthorName":"Mapper","_difficultyBeatmapSets":[)"
           R"({"_difficultyBeatmaps":[{"_difficulty":"Easy"},{"_difficulty":"Hard"}]}]})";
}

} // namespace

class RenameWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    std::unique_ptr<TTestDir> Temp;
    // TEMP points to the Temp folder while this object lives, so it is made after that folder and
    // dropped before it.
    std::unique_ptr<TScopedEnv> TempEnv;
    std::unique_ptr<TTendrixForm> Form;
    QList<TShown> Shown;
    // What the replaced message dialog returns. It is read at the moment of the call, so a test
    // can set it at any time before it clicks.
    QMessageBox::StandardButton Answer = QMessageBox::No;

    // The name passes through UTF-8 text, so this suits names that are valid UTF-8; the test with
    // Latin-1 names builds its paths from bytes instead.
    QString PathOf(const QString &Name) const { return QString::fromStdString(Files->File(Name.toStdString())); }

    // A song archive named File whose bytes differ from every other file's; the song title
    // is the file's base name in capitals unless given.
    QString Archive(const QString &File, const QString &Title = {})
    {
        // Takes the part before the first dot, so "a.zip" gets the title "A". The capitals keep
        // title and file name apart in the comparisons.
        const std::string SongTitle = (Title.isEmpty() ? File.section('.', 0, 0).toUpper() : Title).toStdString();
        // The file's own name goes into the audio member, so even two archives with the same title
        // differ in bytes and a mix-up on disk shows.
        WriteZip(Files->File(File.toStdString()),
                 {{"info.dat", SongJson(SongTitle)}, {"song.egg", "audio of " + File.toStdString()}});
        return PathOf(File);
    }

    // Drops one archive for each entry into an empty list, then sets each row's name and check
    // mark. Row i is taken to be Rows[i], so the list must still be in the order of the drop.
    void Fill(const TRows &Rows)
    {
        QStringList Paths;
        for (const TRowSetup &Row : Rows)
            Paths << Archive(Row.File);
        DropAndWait(*Form, Paths);
        // A wrong count stops here, before rows that do not exist are indexed. It leaves Fill()
        // but not the calling test.
        QCOMPARE(RowCount(Form->lsFiles), Rows.size());
        for (int i = 0; i < Rows.size(); ++i) {
            if (!Rows[i].NewName.isNull())
                SetCellText(Form->lsFiles, i, colNewFilename, Rows[i].NewName);
            // Set for true and false alike, so a test does not depend on the check mark a row gets
            // when it is dropped.
            SetChecked(Form->lsFiles, i, Rows[i].Checked);
        }
    }

    void ClickRename() { Form->btnRenameFilesClick(Form->btnRenameFiles); }

    // Every cell and check mark of every row, one line per row.
    QStringList ListState() const
    {
        QStringList Lines;
        for (int i = 0; i < RowCount(Form->lsFiles); ++i) {
            QStringList Cells;
            // Runs over the column numbers from the first to the last, so a column added between
            // them is compared as well.
            for (int Column = colFilename; Column <= colLevels; ++Column)
                Cells << CellText(Form->lsFiles, i, Column);
            // The full path is added because a row can go on showing a name while the archive it
            // stands for has changed.
            Cells << FullFilename(Form->lsFiles, i);
            Cells << (IsChecked(Form->lsFiles, i) ? "checked" : "unchecked");
            Cells << (IsRowSelected(Form->lsFiles, i) ? "selected" : "");
            Lines << Cells.join('|');
        }
        return Lines;
    }

    // A snapshot of the scratch folder, file name to contents. Taken before and after a rename, it
    // shows both which files moved and that their bytes stayed the same.
    QMap<QString, QByteArray> Disk() const
    {
        QMap<QString, QByteArray> Contents;
        for (const std::string &Name : Files->Entries())
            Contents[QString::fromStdString(Name)] = QByteArray::fromStdString(ReadWholeFile(Files->File(Name)));
        return Contents;
    }

    // The names are compared first, so a missing or extra file is reported by name. Contents go
    // through QVERIFY2 with a text of its own, which keeps archive bytes out of the log.
    static void CompareDisk(const QMap<QString, QByteArray> &Actual, const QMap<QString, QByteArray> &Expected)
    {
        QCOMPARE(Actual.keys(), Expected.keys());
        for (auto It = Expected.begin(); It != Expected.end(); ++It)
            QVERIFY2(Actual[It.key()] == It.value(), qPrintable(It.key() + " does not hold the expected bytes"));
    }

    QStringList FileNameColumn() const { return ColumnTexts(Form->lsFiles, colFilename); }

    // Requires exactly one message, with Yes and No. A second message, or a report that offers
    // just Ok, fails even if the text is right.
    void ExpectOneQuestion(const QString &Text)
    {
        QCOMPARE(Shown.size(), 1);
        QCOMPARE(Shown[0].Kind, QMessageBox::Question);
        QCOMPARE(Shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(Shown[0].Text, Text);
    }

private slots:
    void init()
    {
        Files = std::make_unique<TTestDir>();
        Temp = std::make_unique<TTestDir>();
        TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp->Path().c_str());
        // Created after TEMP has been redirected, so the form sees the scratch folder from its
        // very start.
        Form = std::make_unique<TTendrixForm>();
        Shown.clear();
        Answer = QMessageBox::No;
        // Replaces the modal dialog, which would otherwise block the test. Both members are
        // reached through this, so the form must not outlive the test object; cleanup() destroys
        // it after each run.
        Form->MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
            Shown << TShown{Kind, Text, Buttons};
            return Answer;
        };
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the form goes first, while its folders and
        // the variable are still in place.
        Form.reset();
        TempEnv.reset();
        Temp.reset();
        Files.reset();
    }

    void NothingCheckedOnlyInforms_data()
    {
        QTest::addColumn<TRows>("Rows");
        QTest::newRow("empty list") << TRows{};
        // One row has a new name typed in and the other keeps the proposed one; neither may be
        // renamed, since neither is checked.
        QTest::newRow("no row checked") << TRows{{"a.zip", "A.zip", false}, {"b.zip", {}, false}};
    }

    void NothingCheckedOnlyInforms()
    {
        QFETCH(TRows, Rows);
        Fill(Rows);
        const QStringList ListBefore = ListState();
        const QMap<QString, QByteArray> DiskBefore = Disk();
        Answer = QMessageBox::Yes; // must not be taken for a confirmation
        ClickRename();
        QCOMPARE(Shown.size(), 1);
        QCOMPARE(Shown[0].Kind, QMessageBox::Information);
        QCOMPARE(Shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Shown[0].Text, "You have not checked any files you would like to rename.\n\n"
                                "Please check at least one file and try again.");
        // Compares the complete rows, so a lost check mark or a changed cell counts as a failure,
        // not just a renamed file.
        QCOMPARE(ListState(), ListBefore);
        CompareDisk(Disk(), DiskBefore);
    }

    void ConfirmationTellsWhatHappened_data()
    {
        QTest::addColumn<TRows>("Rows");
        QTest::addColumn<QStringList>("Existing");
        QTest::addColumn<QStringList>("RemovedAfterDrop");
        QTest::addColumn<QString>("Text");

        QTest::newRow("one row") << TRows{{"a.zip", "A.zip"}} << QStringList{} << QStringList{}
                                 << "1 Files have been renamed." + Question;
        QTest::newRow("three of four checked")
            << TRows{{"a.zip", "A.zip"}, {"b.zip", "B.zip", false}, {"c.zip", "C.zip"}, {"d.zip", "D.zip"}}
            << QStringList{} << QStringList{} << "3 Files have been renamed." + Question;
        // A new name equal to the present one counts as renamed and is not reported as a clash
        // with the file itself.
        QTest::newRow("name unchanged") << TRows{{"a.zip", "a.zip"}} << QStringList{} << QStringList{}
                                        << "1 Files have been renamed." + Question;
        // The second row shows that a failure does not stop the rows after it: a.zip fails, b.zip
        // is still renamed and counted.
        QTest::newRow("name taken") << TRows{{"a.zip", "taken.zip"}, {"b.zip", "B.zip"}} << QStringList{"taken.zip"}
                                    << QStringList{}
                                    << "1 Files have been renamed.\n"
                                       "a.zip was not renamed: a file with that name already exists" +
                                           Question;

        // One row that succeeds and twelve that fail. The report lists the first ten, s01.zip to
        // s10.zip, and sums up the rest as "and 2 more".
        TRows Twelve{{"ok.zip", "OK.zip"}};
        QString Lines;
        for (int i = 1; i <= 12; ++i) {
            // Pads the number to two digits with zeros, so i = 3 gives "s03.zip".
            const QString File = QString("s%1.zip").arg(i, 2, 10, QChar('0'));
            // The slash would lead into another folder, so this name is refused for each of the
            // twelve rows.
            Twelve << TRowSetup{File, "x/y.zip"};
            if (i <= 10)
                Lines += "\n" + File + " was not renamed: the new name is not allowed";
        }
        QTest::newRow("twelve failures") << Twelve << QStringList{} << QStringList{}
                                         << "1 Files have been renamed." + Lines + "\nand 2 more" + Question;
    }

    void ConfirmationTellsWhatHappened()
    {
        QFETCH(TRows, Rows);
        QFETCH(QStringList, Existing);
        QFETCH(QStringList, RemovedAfterDrop);
        QFETCH(QString, Text);
        Fill(Rows);
        // Written after the drop, so the name was still free when the row was added and the clash
        // arises between drop and rename.
        for (const QString &Name : Existing)
            WriteWholeFile(PathOf(Name).toStdString(), "someone else's file");
        for (const QString &Name : RemovedAfterDrop)
            QVERIFY(std::filesystem::remove(PathOf(Name).toStdString()));
        ClickRename();
        ExpectOneQuestion(Text);
    }

    void RenamesInPlaceAndOtherAnswersChangeNoRow_data()
    {
        // Held as int, which QtTest can store without further registration; the test turns it back
        // into a button.
        QTest::addColumn<int>("Answer");
        QTest::newRow("No") << int(QMessageBox::No);
        QTest::newRow("dialog closed") << int(QMessageBox::NoButton);
        QTest::newRow("Escape") << int(QMessageBox::Cancel);
    }

    void RenamesInPlaceAndOtherAnswersChangeNoRow()
    {
        QFETCH(int, Answer);
        // QFETCH has just declared a local Answer that hides the member, so this-> is needed to
        // reach the one the dialog returns.
        this->Answer = QMessageBox::StandardButton(Answer);
        Fill({{"a.zip", {}}, {"b.zip", {}, false}, {"c.zip", {}}});
        // The unchecked middle row is selected, so the checks at the end can tell that selection
        // and edit fields survive the renaming of its neighbours.
        SelectRow(Form->lsFiles, 1);
        const QMap<QString, QByteArray> Before = Disk();
        const QStringList ListBefore = ListState();
        ClickRename();
        ExpectOneQuestion("2 Files have been renamed." + Question);
        CompareDisk(Disk(), {{"Artist - A (Easy,Hard).zip", Before["a.zip"]},
                             {"b.zip", Before["b.zip"]},
                             {"Artist - C (Easy,Hard).zip", Before["c.zip"]}});
        // Renamed rows stay, checked, naming their archives as they are now; the rest as before.
        QStringList Expected = ListBefore;
        // Replaces each occurrence in the line, so the file name cell and the full path change
        // together. The New Filename cell holds "Artist - A (Easy,Hard).zip", which does not
        // contain "a.zip" and stays as it was.
        Expected[0].replace("a.zip", "Artist - A (Easy,Hard).zip");
        Expected[2].replace("c.zip", "Artist - C (Easy,Hard).zip");
        QCOMPARE(ListState(), Expected);
        // Row 1 is still selected, so its title is still in the edit field and its Remove button
        // still works.
        QCOMPARE(Form->edSongName->text(), "B");
        QVERIFY(Form->btnRemoveRow->isEnabled());
    }

    // Which rows say that a file of their proposed name is already in the folder.
    QList<bool> SayTaken() const
    {
        // Looks for the sentence anywhere in the tooltip, so other remarks in the same tooltip do
        // not disturb the result.
        QList<bool> Taken;
        for (int i = 0; i < RowCount(Form->lsFiles); ++i)
            Taken << CellToolTip(Form->lsFiles, i, colNewFilename).contains("A file with this name already exists");
        return Taken;
    }

    void RenamedRowsAreNoClashWithThemselves_data()
    {
        QTest::addColumn<QString>("Then");
        QTest::addColumn<QList<bool>>("Taken");
        // One entry for each row: a.zip and b.zip have been renamed, c.zip meets a foreign file,
        // d.zip is unchecked and its proposed name is free.
        const QList<bool> OnlyC{false, false, true, false};
        QTest::newRow("right after the rename") << "" << OnlyC;
        QTest::newRow("after a later drop") << "drop" << (OnlyC + QList<bool>{false});
        QTest::newRow("after editing the name away and back") << "edit" << OnlyC;
        // Both rows name the one archive, which carries their proposed name already.
        QTest::newRow("renamed archive dropped again") << "drop renamed" << (OnlyC + QList<bool>{false});
        // The row names the file at its path, whichever it is: its own name is never taken.
        QTest::newRow("renamed archive replaced by a newer file")
            << "replace" << QList<bool>{false, false, true, false, false};
    }

    void RenamedRowsAreNoClashWithThemselves()
    {
        QFETCH(QString, Then);
        QFETCH(QList<bool>, Taken);
        Fill({{"a.zip", {}}, {"b.zip", {}}, {"c.zip", {}}, {"d.zip", {}, false}});
        // Takes the name proposed for c.zip after the drop, so this row fails and keeps a real
        // clash to tell apart from the renamed rows.
        WriteWholeFile(PathOf("Artist - C (Easy,Hard).zip").toStdString(), "someone else's file");
        ClickRename(); // answered No: every row stays, a renamed one with its archive's new path
        ExpectOneQuestion("2 Files have been renamed.\n"
                          "c.zip was not renamed: a file with that name already exists" +
                          Question);
        QCOMPARE(FullFilename(Form->lsFiles, 0), PathOf("Artist - A (Easy,Hard).zip"));
        if (Then == "drop") {
            // The new archive becomes row 4, which is why the expected list has a fifth entry.
            DropAndWait(*Form, {Archive("e.zip")});
        } else if (Then == "drop renamed") {
            // The same file under its new path becomes row 4. It must agree with row 0 in proposed
            // name, path and tooltip, as both stand for one archive.
            DropAndWait(*Form, {PathOf("Artist - A (Easy,Hard).zip")});
            QCOMPARE(CellText(Form->lsFiles, 4, colNewFilename), CellText(Form->lsFiles, 0, colNewFilename));
            QCOMPARE(FullFilename(Form->lsFiles, 4), FullFilename(Form->lsFiles, 0));
            QCOMPARE(CellToolTip(Form->lsFiles, 4, colNewFilename), CellToolTip(Form->lsFiles, 0, colNewFilename));
        } else if (Then == "edit") {
            Form->show();
            SelectRow(Form->lsFiles, 0);
            // The first edit moves the proposed name away from the archive's own; the second
            // brings it back, and the row must again see no clash with itself.
            Form->edSongName->setText("Other");
            QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "Artist - Other (Easy,Hard).zip");
            Form->edSongName->setText("A");
        } else if (Then == "replace") {
            const std::string Renamed = PathOf("Artist - A (Easy,Hard).zip").toStdString();
            // Removed before it is written again, so another file now stands at the path instead
            // of new contents in the renamed one.
            QVERIFY(std::filesystem::remove(Renamed));
            WriteWholeFile(Renamed, "a newer file of that name");
            DropAndWait(*Form, {Archive("e.zip")}); // a drop re-checks the rows on disk
        }
        QCOMPARE(SayTaken(), Taken);
        // Right after the rename the tooltip must be empty altogether, which is stricter than just
        // not mentioning a taken name.
        if (!Taken[0] && Then.isEmpty())
            QCOMPARE(CellToolTip(Form->lsFiles, 0, colNewFilename), "");
    }

    void SameSongTwiceKeepsBothArchives()
    {
        Answer = QMessageBox::Yes;
        // Two different archives with one title get the same proposed name. Neither clashes on
        // disk until the first has been renamed.
        DropAndWait(*Form, {Archive("first.zip", "Title"), Archive("second.zip", "Title")});
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), CellText(Form->lsFiles, 1, colNewFilename));
        SetChecked(Form->lsFiles, 0, true);
        SetChecked(Form->lsFiles, 1, true);
        const QMap<QString, QByteArray> Before = Disk();
        ClickRename();
        ExpectOneQuestion("1 Files have been renamed.\n"
                          "second.zip was not renamed: a file with that name already exists" +
                          Question);
        // The second archive keeps its name and bytes; the rename must not replace the file that
        // the first row has just put there.
        CompareDisk(Disk(),
                    {{"Artist - Title (Easy,Hard).zip", Before["first.zip"]}, {"second.zip", Before["second.zip"]}});
        QCOMPARE(FileNameColumn(), QStringList{"second.zip"});
        // The row that failed stays checked, so the user can correct its name and try again.
        QCOMPARE(CheckState(Form->lsFiles, 0), Qt::Checked);
    }

    void SameArchiveDroppedTwice()
    {
        Answer = QMessageBox::Yes;
        const QString Path = Archive("a.zip");
        // One path dropped twice makes two rows for a single file, and both are checked.
        DropAndWait(*Form, {Path, Path});
        SetChecked(Form->lsFiles, 0, true);
        SetChecked(Form->lsFiles, 1, true);
        const QMap<QString, QByteArray> Before = Disk();
        ClickRename();
        // The second row gets a reason of its own. The file is gone from its old path, yet saying
        // just that would hide that the first row moved it.
        ExpectOneQuestion("1 Files have been renamed.\n"
                          "a.zip was not renamed: an earlier row has already renamed this file" +
                          Question);
        CompareDisk(Disk(), {{"Artist - A (Easy,Hard).zip", Before["a.zip"]}});
        QCOMPARE(FileNameColumn(), QStringList{"a.zip"});
        // The failed row keeps the path it was dropped with, although the archive now has another
        // name; a rename does not redirect other rows.
        QCOMPARE(FullFilename(Form->lsFiles, 0), Path);
    }

    void YesRemovesExactlyTheRenamedRows_data()
    {
        // The row selected before the rename, or -1 for none. SongNameShown is the title expected
        // in the edit field afterwards; a null text means that no row is selected any more.
        QTest::addColumn<int>("Selected");
        QTest::addColumn<QString>("SongNameShown");
        QTest::newRow("renamed row selected") << 4 << QString();
        // Row 2 moves up to row 1 when a.zip is removed, so the selection has to follow the song
        // and not the row number.
        QTest::newRow("failed row selected") << 2 << QString("C");
        QTest::newRow("kept unchecked row selected") << 3 << QString("D");
        QTest::newRow("nothing selected") << -1 << QString();
    }

    void YesRemovesExactlyTheRenamedRows()
    {
        QFETCH(int, Selected);
        QFETCH(QString, SongNameShown);
        Answer = QMessageBox::Yes;
        // Renamed, unchecked and failing rows alternate, so removing by an index that has gone
        // stale would take out a wrong row.
        Fill({{"a.zip", {}}, {"b.zip", {}, false}, {"c.zip", {}}, {"d.zip", {}, false}, {"e.zip", {}}});
        WriteWholeFile(PathOf("Artist - C (Easy,Hard).zip").toStdString(), "someone else's file");
        if (Selected >= 0)
            SelectRow(Form->lsFiles, Selected);
        ClickRename();
        ExpectOneQuestion("2 Files have been renamed.\n"
                          "c.zip was not renamed: a file with that name already exists" +
                          Question);
        // a.zip and e.zip were renamed and are gone. The failed c.zip and the two unchecked rows
        // stay in their order.
        QCOMPARE(FileNameColumn(), (QStringList{"b.zip", "c.zip", "d.zip"}));
        QCOMPARE(CheckState(Form->lsFiles, 0), Qt::Unchecked);
        QCOMPARE(CheckState(Form->lsFiles, 1), Qt::Checked);
        QCOMPARE(CheckState(Form->lsFiles, 2), Qt::Unchecked);
        // Selection, edit fields and the buttons for a single row must all agree: either each of
        // them is in use or none is.
        const bool HasSelection = !SongNameShown.isEmpty();
        QCOMPARE(FormSelectedRow(*Form) != -1, HasSelection);
        QCOMPARE(Form->edSongName->text(), SongNameShown);
        QCOMPARE(Form->edSongName->isEnabled(), HasSelection);
        QCOMPARE(Form->edLevels->isEnabled(), HasSelection);
        QCOMPARE(Form->btnRemoveRow->isEnabled(), HasSelection);
        QCOMPARE(Form->btnFlipAuthors->isEnabled(), HasSelection);
        QVERIFY(Form->btnRenameFiles->isEnabled()); // the failed row is still checked
        QVERIFY(Form->btnClearList->isEnabled());
    }

    void YesAfterEveryRowRenamedEmptiesTheList()
    {
        Answer = QMessageBox::Yes;
        Fill({{"a.zip", {}}, {"b.zip", {}}});
        // The selected row is among those removed, so the edit field has to be emptied and
        // disabled as well.
        SelectRow(Form->lsFiles, 0);
        ClickRename();
        ExpectOneQuestion("2 Files have been renamed." + Question);
        QCOMPARE(RowCount(Form->lsFiles), 0);
        // With no rows left, none of these buttons has anything to work on. The button's object
        // name is printed so that a failure tells which one it was.
        for (QPushButton *Button : {Form->btnRenameFiles, Form->btnClearList, Form->btnToggleCheckboxes,
                                    Form->btnRemoveRow, Form->btnFlipAuthors})
            QVERIFY2(!Button->isEnabled(), qPrintable(Button->objectName()));
        QCOMPARE(Form->edSongName->text(), QString());
        QVERIFY(!Form->edSongName->isEnabled());
    }

    // Linux file names are bytes. A name that is no UTF-8 (Latin-1 here) arrives percent-encoded
    // in the dropped address, and only those bytes name the file: decoded into text it becomes
    // U+FFFD, the name of another file or of none.
    void DroppedBytesNameTheFileRenamed_data()
    {
        QTest::addColumn<QByteArray>("Folder");    // under the scratch folder, may be empty
        QTest::addColumn<QByteArray>("Name");      // the dropped archive's name
        QTest::addColumn<QString>("Title");        // its song name
        QTest::addColumn<bool>("LookAlike");       // the folder also holds Name decoded and encoded again
        QTest::addColumn<QByteArray>("RenamedTo"); // empty: the rename must fail, nothing changes
        QTest::addColumn<QString>("Warning");      // the New Filename cell's tooltip
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("DropFolder"); // the folder is dropped rather than the archive

        const QString Exists = QStringLiteral("A file with this name already exists in the folder.");
        // The byte E9 cannot stand alone before "t" in UTF-8, so this name does not survive being
        // decoded to text and encoded again.
        QTest::newRow("Latin-1 file name") << QByteArray() << QByteArray("\xe9t\xe9.zip") << "Latin" << false
                                           << QByteArray("Artist - Latin (Easy,Hard).zip") << QString()
                                           << "1 Files have been renamed." + Question << false;
        // Here the archive's own name is plain ASCII and the folder carries the odd byte, so the
        // whole path has to be kept as bytes, not just its last part.
        QTest::newRow("Latin-1 folder on the way") << QByteArray("caf\xe9") << QByteArray("song.zip") << "Latin"
                                                   << false << QByteArray("Artist - Latin (Easy,Hard).zip") << QString()
                                                   << "1 Files have been renamed." + Question << false;
        QTest::newRow("look-alike beside it") << QByteArray() << QByteArray("\xe9t\xe9.zip") << "Latin" << true
                                              << QByteArray("Artist - Latin (Easy,Hard).zip") << QString()
                                              << "1 Files have been renamed." + Question << false;
        QTest::newRow("Latin-1 names in a dropped folder")
            << QByteArray("caf\xe9") << QByteArray("\xe9t\xe9.zip") << "Latin" << false
            << QByteArray("Artist - Latin (Easy,Hard).zip") << QString() << "1 Files have been renamed." + Question
            << true;
        // The proposed name is the look-alike's: taken, though it reads like the archive's own.
        QTest::newRow("look-alike under the proposed name")
            << QByteArray() << QByteArray("Artist - \xe9t\xe9 (Easy,Hard).zip") << QString::fromUtf8("\uFFFDt\uFFFD")
            << true << QByteArray() << Exists
            << QString::fromUtf8("0 Files have been renamed.\nArtist - \uFFFDt\uFFFD (Easy,Hard).zip was not renamed: "
                                 "a file with that name already exists")
            << false;
    }

    void DroppedBytesNameTheFileRenamed()
    {
        QFETCH(QByteArray, Folder);
        QFETCH(QByteArray, Name);
        QFETCH(QString, Title);
        QFETCH(bool, LookAlike);
        QFETCH(QByteArray, RenamedTo);
        QFETCH(QString, Warning);
        QFETCH(QString, Text);
        QFETCH(bool, DropFolder);
        const std::string Dir = Folder.isEmpty() ? Files->Path() : Files->File(Folder.toStdString());
        if (!Folder.isEmpty())
            QCOMPARE(::mkdir(Dir.c_str(), 0755), 0);
        // Put together from std::string, so the bytes reach the file system as they are, without a
        // detour through QString.
        const std::string Path = Dir + "/" + Name.toStdString();
        WriteZip(Path, {{"info.dat", SongJson(Title.toStdString())}, {"song.egg", "the dropped archive"}});
        // The name that a careless round trip through text would yield: each E9 becomes U+FFFD,
        // which is written as the three bytes EF BF BD.
        const std::string LookAlikeName = QFile::encodeName(QFile::decodeName(Name)).toStdString();
        // Its title and audio differ from those of the dropped archive, so reading or renaming
        // this file by mistake shows in the list or on disk.
        if (LookAlike)
            WriteZip(Dir + "/" + LookAlikeName, {{"info.dat", SongJson("Other")}, {"song.egg", "the look-alike"}});
        // Keyed by the raw bytes. As QString keys, the archive and its look-alike would become one
        // name and one entry would be lost.
        std::map<std::string, std::string> Before;
        for (const auto &Entry : std::filesystem::directory_iterator(Dir))
            Before[Entry.path().filename().string()] = ReadWholeFile(Entry.path().string());

        // As a file manager sends it: one percent-encoded address per line.
        QMimeData Mime;
        // Slashes are left as they are so that the address stays a path, while a byte such as E9
        // becomes %E9. The line ends in CR LF, as text/uri-list requires.
        Mime.setData("text/uri-list",
                     "file://" + QByteArray::fromStdString(DropFolder ? Dir : Path).toPercentEncoding("/") + "\r\n");
        Form->show();
        const QPoint At = Form->lsFiles->geometry().center();
        // The events go straight to the form in the order of a real drag, enter before drop, and
        // the form has to accept the first.
        QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &Enter);
        QVERIFY(Enter.isAccepted());
        QDropEvent Drop(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &Drop);
        // The archives are read after the drop event has returned, so the rows can be looked at
        // only once this wait is over.
        QVERIFY(WaitForDrops(*Form));

        QCOMPARE(RowCount(Form->lsFiles), 1);
        // The title shows which file was opened: had the look-alike been read, the cell would hold
        // "Other".
        QCOMPARE(CellText(Form->lsFiles, 0, colSongName), Title);
        QCOMPARE(CellText(Form->lsFiles, 0, colFilename), QFile::decodeName(Name));
        // The list holds paths as text, so the expected value is decoded the same way. The rename
        // below must still find the file by its bytes.
        QCOMPARE(FullFilename(Form->lsFiles, 0), QFile::decodeName(QByteArray::fromStdString(Path)));
        QCOMPARE(CellToolTip(Form->lsFiles, 0, colNewFilename), Warning);
        SetChecked(Form->lsFiles, 0, true);
        ClickRename();
        QCOMPARE(Shown.size(), 1);
        QCOMPARE(Shown[0].Text, Text); // the report names the file as the list shows it

        std::map<std::string, std::string> After = Before;
        if (!RenamedTo.isEmpty()) {
            // The expected folder: the dropped archive's bytes under the new name, its old name
            // gone, all else untouched. An empty RenamedTo leaves the folder as it was.
            After[RenamedTo.toStdString()] = After[Name.toStdString()];
            After.erase(Name.toStdString());
        }
        std::map<std::string, std::string> Disk;
        for (const auto &Entry : std::filesystem::directory_iterator(Dir))
            Disk[Entry.path().filename().string()] = ReadWholeFile(Entry.path().string());
        // Names and contents are compared as bytes, so a look-alike that was moved or overwritten
        // fails here too.
        QVERIFY(Disk == After);
    }

    void EveryCheckedRowFailedOnlyReports_data()
    {
        QTest::addColumn<TRows>("Rows");
        QTest::addColumn<QStringList>("RemovedAfterDrop");
        QTest::addColumn<QString>("Text");
        // Four rows with three reasons: a slash or a zero character is not allowed, b.zip is gone,
        // and 296 + 4 = 300 characters exceed the 255 bytes that common Linux file systems allow.
        // The length 6 given to fromUtf8 keeps the text after the zero character; without it the
        // name would end at "c".
        QTest::newRow("every row failed") << TRows{{"a.zip", "AC/DC - Song.zip"},
                                                   {"b.zip", "B.zip"},
                                                   {"c.zip", QString::fromUtf8("c\0.zip", 6)},
                                                   {"d.zip", QString(296, 'x') + ".zip"}}
                                          << QStringList{"b.zip"}
                                          << "0 Files have been renamed.\n"
                                             "a.zip was not renamed: the new name is not allowed\n"
                                             "b.zip was not renamed: the file is no longer there\n"
                                             "c.zip was not renamed: the new name is not allowed\n"
                                             "d.zip was not renamed: the new name is too long";
        // The unchecked b.zip could have been renamed, but it must neither be counted nor turn the
        // report into a question.
        QTest::newRow("the one checked row failed, others unchecked")
            << TRows{{"a.zip", "a/b.zip"}, {"b.zip", "B.zip", false}} << QStringList{}
            << "0 Files have been renamed.\na.zip was not renamed: the new name is not allowed";
    }

    void EveryCheckedRowFailedOnlyReports()
    {
        QFETCH(TRows, Rows);
        QFETCH(QStringList, RemovedAfterDrop);
        QFETCH(QString, Text);
        Answer = QMessageBox::Yes; // must not be taken for leave to clear rows
        Fill(Rows);
        for (const QString &Name : RemovedAfterDrop)
            QVERIFY(std::filesystem::remove(PathOf(Name).toStdString()));
        // Taken after the files were removed, so it records the list as it stands just before the
        // click.
        const QStringList ListBefore = ListState();
        ClickRename();
        QCOMPARE(Shown.size(), 1);
        QCOMPARE(Shown[0].Kind, QMessageBox::Warning);
        // Just Ok is offered: with nothing renamed there are no rows to clear, so the Yes set
        // above must have no effect.
        QCOMPARE(Shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Shown[0].Text, Text);
        // Failed rows keep their typed names and check marks, ready for another attempt.
        QCOMPARE(ListState(), ListBefore);
    }
};

int main(int argc, char **argv)
{
    // Runs without a display unless the caller has chosen a platform. This has to come before the
    // QApplication, which loads the platform plugin as it is created.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    RenameWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "rename_window_test.moc"
