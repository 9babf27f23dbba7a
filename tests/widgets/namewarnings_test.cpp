/*
 * Drives the window through drops, edits, removals, author swaps and renames, and checks which
 * rows then carry a name warning and for what reason. A warning is read from the row's proposed
 * name cell: the icon says that there is one, the tooltip says why. The tests write archives into
 * folders of their own and hand the paths to FormDropFiles, so rows are addressed in the order of
 * the drop. Expected clashes follow from the archives' values: the song Taken by Band is proposed
 * as "Band - Taken.zip".
 */
#include "windowtestutil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class NameWarningsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    TTestDir Temp;
    // Declared after Temp and so destroyed before it, as members go in reverse order.
    std::unique_ptr<TScopedEnv> TempEnv;

    // Index must be below the row count: topLevelItem returns null beyond it, and Warned and Why
    // use the result unchecked.
    static QTreeWidgetItem *Row(TScriptedForm &Form, int Index) { return Form->lsFiles->topLevelItem(Index); }
    static bool Warned(TScriptedForm &Form, int Index) { return !Row(Form, Index)->icon(colNewFilename).isNull(); }
    static QString Why(TScriptedForm &Form, int Index) { return Row(Form, Index)->toolTip(colNewFilename); }

    // The first key replaces the selected old text and the others follow one by one, so on the way
    // to "Hard" the box also holds "H", "Ha" and "Har". Check warnings only after the last key.
    static void Retype(QLineEdit *Edit, const QString &Text)
    {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }

    // Buttons fills these flags by position, so the fields and its list must keep the same order;
    // a swapped pair would still compile.
    struct TButtons {
        bool Clear, Toggle, Remove, Flip, Rename;
        bool operator==(const TButtons &) const = default;
    };
    static TButtons Buttons(TScriptedForm &Form)
    {
        return {Form->btnClearList->isEnabled(), Form->btnToggleCheckboxes->isEnabled(), Form->btnRemoveRow->isEnabled(),
                Form->btnFlipAuthors->isEnabled(), Form->btnRenameFiles->isEnabled()};
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    // Runs before each test function and each data row. In a shared folder, the "Band - Song.zip"
    // that the rename test produces would raise the existing file warning in later tests.
    void init() { Files = std::make_unique<TTestDir>(); }

    void plainRowsCarryNoWarning()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"A", "X", "", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"B", "X", "", ""})});
        QVERIFY(!Warned(Form, 0));
        QVERIFY(!Warned(Form, 1));
        QCOMPARE(Why(Form, 0), "");
    }

    void sameNameInOneFolderWarnsBothRowsUntilOneChanges()
    {
        TScriptedForm Form;
        TTestDir Elsewhere;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", "Easy"}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", "Easy"}),
                                              MakeSongArchive(Elsewhere, "c.zip", {"Song", "Band", "", "Easy"})});
        QVERIFY(Warned(Form, 0));
        QVERIFY(Warned(Form, 1));
        QVERIFY(!Warned(Form, 2)); // same name, other folder: no clash
        QVERIFY(Why(Form, 0).contains("Another row of the same folder proposes the same name."));

        Form->show();
        // The boxes edit the selected row, so b leaves the clash and comes back to it. The mark on
        // a has to follow although a itself is not touched.
        Row(Form, 1)->setSelected(true);
        Retype(Form->edLevels, "Hard");
        QVERIFY(!Warned(Form, 0));
        QVERIFY(!Warned(Form, 1));
        Retype(Form->edLevels, "Easy");
        QVERIFY(Warned(Form, 0));
        QVERIFY(Warned(Form, 1));
    }

    void removingOneOfTwoClashingRowsClearsTheOther()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        Row(Form, 0)->setSelected(true);
        // Calling the handler directly acts on the selection without needing the button to be
        // enabled or the window shown.
        Form->btnRemoveRowClick(Form->btnRemoveRow);
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 1);
        QVERIFY(!Warned(Form, 0));
    }

    void rowsSharingANameStayWarnedUntilOneIsLeft()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "c.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "d.zip", {"Other", "Band", "", ""})});
        QVERIFY(Warned(Form, 0) && Warned(Form, 1) && Warned(Form, 2));
        QVERIFY(!Warned(Form, 3));

        Form->show();
        Row(Form, 2)->setSelected(true);
        Retype(Form->edSongName, "Other"); // three become two, and d gains a partner
        QVERIFY(Warned(Form, 0) && Warned(Form, 1));
        QVERIFY(Warned(Form, 2) && Warned(Form, 3));

        Form->lsFiles->setCurrentItem(Row(Form, 1)); // replaces the selection
        Form->btnRemoveRowClick(Form->btnRemoveRow); // two become one
        QVERIFY(!Warned(Form, 0));
        QCOMPARE(Why(Form, 0), "");
        // With b removed the rows below it have moved up: 1 is now c and 2 is d, which still share
        // the song name Other.
        QVERIFY(Warned(Form, 1) && Warned(Form, 2));
    }

    void rowLeftAloneByARenameKeepsOnlyTheWarningThatStillHolds()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        Row(Form, 0)->setCheckState(colFilename, Qt::Checked);
        Row(Form, 1)->setCheckState(colFilename, Qt::Checked);
        // Dialogs are answered No by default, so the Yes has to be set before the rename starts.
        Form.Answer = QMessageBox::Yes;
        Form->btnRenameFilesClick(Form->btnRenameFiles); // a gets the name, b finds it taken
        QCOMPARE(Form->lsFiles->topLevelItemCount(), 1);
        QCOMPARE(Row(Form, 0)->text(colFilename), "b.zip");
        // The row of a has left the list, so b now clashes with a file on disk and no longer with
        // a row. A tooltip can hold more than one reason, hence the separate checks for each text.
        QVERIFY(Why(Form, 0).contains("A file with this name already exists in the folder."));
        QVERIFY(!Why(Form, 0).contains("Another row"));
    }

    void swapFollowsTheWarnings()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "Mapper", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Mapper", "Band", ""})});
        QVERIFY(!Warned(Form, 0));
        // The flip turns b's song author from Mapper into Band, which gives it the values of a.
        Row(Form, 1)->setSelected(true);
        Form->btnFlipAuthorsClick(Form->btnFlipAuthors);
        QVERIFY(Warned(Form, 0));
        QVERIFY(Warned(Form, 1));
    }

    void existingFileWarnsButNotTheArchiveItself()
    {
        TScriptedForm Form;
        // Written before the drop. Its content is no archive, so the warning cannot depend on the
        // file being a song.
        WriteWholeFile(Files->File("Band - Taken.zip"), "someone else's file");
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Taken", "Band", "", ""}),
                                              MakeSongArchive(*Files, "Band - Mine.zip", {"Mine", "Band", "", ""})});
        QVERIFY(Warned(Form, 0));
        QVERIFY(Why(Form, 0).contains("A file with this name already exists in the folder."));
        QVERIFY(!Warned(Form, 1)); // its proposed name is its own name
    }

    void fileAppearingBetweenDropsIsNoticedAtTheNextDrop()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Later", "Band", "", ""})});
        QVERIFY(!Warned(Form, 0));
        WriteWholeFile(Files->File("Band - Later.zip"), "x");
        // This archive proposes another name, so a mark on row 0 can only come from the new file:
        // a drop has to check the older rows again too.
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "b.zip", {"Other", "Band", "", ""})});
        QVERIFY(Warned(Form, 0));
    }

    // The proposed name adds "Band - " and ".zip" to the song name, 11 bytes in all. The 126
    // two-byte letters thus reach 252 + 11 = 263 bytes, over the limit of 255, with only 137
    // characters.
    void intrinsicProblems_data()
    {
        QTest::addColumn<QString>("SongName");
        QTest::addColumn<QString>("Reason");
        QTest::newRow("slash") << "AC/DC" << "The name contains \"/\", which a file name cannot hold.";
        QTest::newRow("too long") << QString(260, 'x') << "The name is longer than 255 bytes.";
        // 126 two-byte letters make 252 bytes of name: fine as characters, too long as bytes.
        QTest::newRow("too long in bytes") << QString(126, QChar(0xE9)) << "The name is longer than 255 bytes.";
    }

    void intrinsicProblems()
    {
        QFETCH(QString, SongName);
        QFETCH(QString, Reason);
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"ok", "Band", "", ""})});
        Form->show();
        Row(Form, 0)->setSelected(true);
        const auto Before = Buttons(Form);
        // setText emits textChanged but not textEdited, so the form has to react to values that
        // were not typed.
        Form->edSongName->setText(SongName);
        QVERIFY(Warned(Form, 0));
        // An exact comparison, so no second reason may stand beside the expected one.
        QCOMPARE(Why(Form, 0), Reason);
        QVERIFY(Buttons(Form) == Before);
        Form->edSongName->setText("fine");
        QVERIFY(!Warned(Form, 0));
        QCOMPARE(Why(Form, 0), "");
    }

    void warningsChangeNoEnabledState()
    {
        TScriptedForm Form;
        Form->FormDropFiles(Form.Form.get(), {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                                              MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        // One row that is both checked and selected gives all five buttons something to act on, so
        // a warning that disabled any of them would show.
        Row(Form, 0)->setCheckState(0, Qt::Checked);
        Row(Form, 0)->setSelected(true);
        QVERIFY(Warned(Form, 0));
        QVERIFY((Buttons(Form) == TButtons{true, true, true, true, true}));
    }

    void clearingTheListForgetsEveryName()
    {
        TScriptedForm Form;
        const QString A = MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""});
        // The same path twice makes two rows that clash with each other. If clearing left their
        // name counted, the single row of the next drop would be marked.
        Form->FormDropFiles(Form.Form.get(), {A, A});
        QVERIFY(Warned(Form, 0));
        Form->btnClearListClick(Form->btnClearList);
        Form->FormDropFiles(Form.Form.get(), {A});
        QVERIFY(!Warned(Form, 0));
    }
};

QTEST_MAIN(NameWarningsTest)
#include "namewarnings_test.moc"
