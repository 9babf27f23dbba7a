// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtestutil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>

class FieldEditingTest : public QObject {
    Q_OBJECT

    TTestDir Files;
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    // A window with three rows: A (Easy,Hard), B, C; nothing selected, nothing checked.
    void Fill(TScriptedForm &Form)
    {
        DropAndWait(*Form, {MakeSongArchive(Files, "a.zip", {"SongA", "AuthA", "MapA", "Easy,Hard"}),
                            MakeSongArchive(Files, "b.zip", {"SongB", "AuthB", "MapB", ""}),
                            MakeSongArchive(Files, "c.zip", {"SongC", "AuthC", "", "Expert"})});
    }

    static QList<Qt::CheckState> Checks(TScriptedForm &Form)
    {
        QList<Qt::CheckState> States;
        for (int i = 0; i < RowCount(Form->lsFiles); ++i)
            States << CheckState(Form->lsFiles, i);
        return States;
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }

    void eachKeystrokeReachesTheRowAtOnce()
    {
        TScriptedForm Form;
        Fill(Form);
        Form->show();
        SelectRow(Form->lsFiles, 0);
        QLineEdit *Edit = Form->edSongName;
        Edit->setFocus();
        Edit->setCursorPosition(Edit->text().size());
        QStringList SeenSongNames, SeenNewNames;
        for (char Key : {'x', 'y'}) {
            QTest::keyClick(Edit, Key);
            SeenSongNames << CellText(Form->lsFiles, 0, colSongName);
            SeenNewNames << CellText(Form->lsFiles, 0, colNewFilename);
        }
        QCOMPARE(SeenSongNames, (QStringList{"SongAx", "SongAxy"}));
        QCOMPARE(SeenNewNames, (QStringList{"AuthA - SongAx (Easy,Hard).zip", "AuthA - SongAxy (Easy,Hard).zip"}));
        QCOMPARE(CellText(Form->lsFiles, 0, colSongAuthor), "AuthA");
        QCOMPARE(CellText(Form->lsFiles, 0, colFilename), "a.zip");
    }

    void typingInTheMiddleKeepsTheCaretAndSelection()
    {
        TScriptedForm Form;
        Fill(Form);
        Form->show();
        SelectRow(Form->lsFiles, 0);
        QLineEdit *Edit = Form->edSongAuthor;
        Edit->setFocus();
        Edit->setCursorPosition(2);
        QTest::keyClicks(Edit, "Z");
        QCOMPARE(Edit->text(), "AuZthA");
        QCOMPARE(Edit->cursorPosition(), 3);
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "AuZthA - SongA (Easy,Hard).zip");
        Edit->setSelection(0, 2);
        QTest::keyClick(Edit, Qt::Key_Shift); // a key that changes no text leaves the selection
        QCOMPARE(Edit->selectedText(), "Au");
    }

    void boxesWriteTheirOwnCell_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<int>("Column");
        QTest::addColumn<QString>("NewFilename");
        QTest::newRow("song name") << "edSongName" << int(colSongName) << "AuthA - q (Easy,Hard).zip";
        QTest::newRow("song author") << "edSongAuthor" << int(colSongAuthor) << "q - SongA (Easy,Hard).zip";
        QTest::newRow("level author leaves the name alone")
            << "edLevelAuthor" << int(colLevelAuthor) << "AuthA - SongA (Easy,Hard).zip";
        QTest::newRow("levels") << "edLevels" << int(colLevels) << "AuthA - SongA (q).zip";
    }

    void boxesWriteTheirOwnCell()
    {
        QFETCH(QString, Box);
        QFETCH(int, Column);
        QFETCH(QString, NewFilename);
        TScriptedForm Form;
        Fill(Form);
        Form->show();
        SelectRow(Form->lsFiles, 0);
        const QStringList Before = RowTexts(Form->lsFiles, 0);
        const QStringList Other = RowTexts(Form->lsFiles, 1);
        auto *Edit = Form->findChild<QLineEdit *>(Box);
        QSignalSpy Changed(Form->lsFiles->model(), &QAbstractItemModel::dataChanged);
        Edit->selectAll();
        QTest::keyClicks(Edit, "q");
        QStringList Expected = Before;
        Expected[Column] = "q";
        Expected[colNewFilename] = NewFilename;
        QCOMPARE(RowTexts(Form->lsFiles, 0), Expected);
        QCOMPARE(RowTexts(Form->lsFiles, 1), Other);
        // The view hears of each cell that changed, or it goes on showing the old text.
        QSet<int> Told;
        for (const QList<QVariant> &Signal : Changed) {
            const auto From = Signal[0].value<QModelIndex>(), To = Signal[1].value<QModelIndex>();
            for (int c = From.column(); From.row() == 0 && c <= To.column(); ++c)
                Told.insert(c);
        }
        QVERIFY(Told.contains(Column));
        if (Expected[colNewFilename] != Before[colNewFilename])
            QVERIFY(Told.contains(colNewFilename));
    }

    void valuesLongerThanAnEditBoxsDefaultLimitSurvive_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<int>("Column");
        QTest::newRow("song name") << "edSongName" << int(colSongName);
        QTest::newRow("song author") << "edSongAuthor" << int(colSongAuthor);
        QTest::newRow("level author") << "edLevelAuthor" << int(colLevelAuthor);
        QTest::newRow("levels") << "edLevels" << int(colLevels);
    }

    // A line edit holds 32,767 characters unless told otherwise; a crafted description may hold
    // a longer value, which must neither be cut by selecting its row nor by typing after it.
    void valuesLongerThanAnEditBoxsDefaultLimitSurvive()
    {
        QFETCH(QString, Box);
        QFETCH(int, Column);
        const std::string Long = std::string(39990, 'v') + "0123456789";
        TSongInfo Info{"SongA", "AuthA", "MapA", "Easy"};
        std::string *Field[] = {&Info.SongName, &Info.SongAuthor, &Info.LevelAuthor, &Info.Levels};
        *Field[Column - colSongName] = Long;
        TTestDir Own;
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(Own, "a.zip", {"SongB", "AuthB", "", ""}),
                            MakeSongArchive(Own, "long.zip", Info)});
        Form->show();
        // Not a name the values give: selecting must not even recompute it.
        SetCellText(Form->lsFiles, 1, colNewFilename, "kept.zip");
        const QStringList Before = RowTexts(Form->lsFiles, 1);
        QCOMPARE(Before[Column], QString::fromStdString(Long));

        SelectRow(Form->lsFiles, 1);
        QCOMPARE(RowTexts(Form->lsFiles, 1), Before);
        auto *Edit = Form->findChild<QLineEdit *>(Box);
        QCOMPARE(Edit->text(), Before[Column]);
        SetCurrentRow(Form->lsFiles, 0);
        SetCurrentRow(Form->lsFiles, 1);
        QCOMPARE(RowTexts(Form->lsFiles, 1), Before);

        Edit->setFocus();
        Edit->end(false);
        QTest::keyClick(Edit, 'z');
        QStringList Typed = Before;
        Typed[Column] += "z";
        QCOMPARE(RowTexts(Form->lsFiles, 1).mid(colSongName), Typed.mid(colSongName));
    }

    void clearingLevelsDropsTheBracketedPart()
    {
        TScriptedForm Form;
        Fill(Form);
        Form->show();
        SelectRow(Form->lsFiles, 0);
        Form->edLevels->selectAll();
        QTest::keyClick(Form->edLevels, Qt::Key_Delete);
        QCOMPARE(CellText(Form->lsFiles, 0, colLevels), "");
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "AuthA - SongA.zip");
    }

    void movingTheSelectionCopiesNothingAcross()
    {
        TScriptedForm Form;
        Fill(Form);
        const QStringList A = RowTexts(Form->lsFiles, 0), B = RowTexts(Form->lsFiles, 1),
                          C = RowTexts(Form->lsFiles, 2);
        SetCurrentRow(Form->lsFiles, 0);
        SetCurrentRow(Form->lsFiles, 1);
        SetCurrentRow(Form->lsFiles, 2);
        SetCurrentRow(Form->lsFiles, 0);
        QCOMPARE(RowTexts(Form->lsFiles, 0), A);
        QCOMPARE(RowTexts(Form->lsFiles, 1), B);
        QCOMPARE(RowTexts(Form->lsFiles, 2), C);
        QCOMPARE(Form->edSongName->text(), "SongA");
    }

    void editsWithoutASelectionChangeNothing()
    {
        TScriptedForm Form;
        Fill(Form);
        const QStringList A = RowTexts(Form->lsFiles, 0);
        Form->edSongName->setText("stray");
        Form->edChangeEditbox(Form->edSongName);
        Form->edChangeEditbox(Form->btnClearList); // not an edit box
        QCOMPARE(RowTexts(Form->lsFiles, 0), A);
    }

    void swappingTwiceRestoresTheRow()
    {
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 0);
        const QStringList Before = RowTexts(Form->lsFiles, 0);
        Form->btnFlipAuthorsClick(Form->btnFlipAuthors);
        QCOMPARE(CellText(Form->lsFiles, 0, colSongAuthor), "MapA");
        QCOMPARE(CellText(Form->lsFiles, 0, colLevelAuthor), "AuthA");
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "MapA - SongA (Easy,Hard).zip");
        QCOMPARE(Form->edSongAuthor->text(), "MapA");
        QCOMPARE(Form->edLevelAuthor->text(), "AuthA");
        Form->menuitemFlipAuthorsClick(Form->menuitemFlipAuthors);
        QCOMPARE(RowTexts(Form->lsFiles, 0), Before);
    }

    void swappingAnEmptyLevelAuthorEmptiesTheSongAuthor()
    {
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 2);
        Form->menuitemFlipAuthorsClick(Form->menuitemFlipAuthors);
        QCOMPARE(CellText(Form->lsFiles, 2, colSongAuthor), "");
        QCOMPARE(CellText(Form->lsFiles, 2, colLevelAuthor), "AuthC");
        QCOMPARE(CellText(Form->lsFiles, 2, colNewFilename), "SongC (Expert).zip");
    }

    void toggleButtonInvertsEveryRowButLeavesTheButtonsAlone()
    {
        TScriptedForm Form;
        Fill(Form);
        SetChecked(Form->lsFiles, 0, true);
        SetChecked(Form->lsFiles, 2, true);
        Form->btnToggleCheckboxesClick(Form->btnToggleCheckboxes);
        QCOMPARE(Checks(Form), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));

        SetChecked(Form->lsFiles, 1, false);
        Form->lsFiles->clearSelection(); // recompute with nothing checked
        QVERIFY(!Form->btnRenameFiles->isEnabled());
        Form->btnToggleCheckboxesClick(Form->btnToggleCheckboxes);
        QCOMPARE(Checks(Form), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked}));
        QVERIFY(!Form->btnRenameFiles->isEnabled());
        SelectRow(Form->lsFiles, 1);
        QVERIFY(Form->btnRenameFiles->isEnabled());
    }

    void toggleButtonOnAnEmptyListDoesNothing()
    {
        TScriptedForm Form;
        Form->btnToggleCheckboxesClick(Form->btnToggleCheckboxes);
        QCOMPARE(RowCount(Form->lsFiles), 0);
    }

    void menuCommandsWithoutASelectionDoNothing_data()
    {
        QTest::addColumn<int>("Command");
        QTest::newRow("toggle one") << 0;
        QTest::newRow("remove") << 1;
        QTest::newRow("swap") << 2;
    }

    void menuCommandsWithoutASelectionDoNothing()
    {
        QFETCH(int, Command);
        TScriptedForm Form;
        Fill(Form);
        QList<QStringList> Before;
        for (int i = 0; i < 3; ++i)
            Before << RowTexts(Form->lsFiles, i);
        const auto ChecksBefore = Checks(Form);
        if (Command == 0)
            Form->MenuItemToggleCheckboxClick(Form->MenuItemToggleCheckbox);
        else if (Command == 1)
            Form->MenuItemRemoveRowClick(Form->MenuItemRemoveRow);
        else
            Form->menuitemFlipAuthorsClick(Form->menuitemFlipAuthors);
        QCOMPARE(RowCount(Form->lsFiles), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(RowTexts(Form->lsFiles, i), Before[i]);
        QCOMPARE(Checks(Form), ChecksBefore);
    }

    void menuToggleInvertsOnlyTheSelectedRow()
    {
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 1);
        Form->MenuItemToggleCheckboxClick(Form->MenuItemToggleCheckbox);
        QCOMPARE(Checks(Form), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        QVERIFY(!Form->btnRenameFiles->isEnabled());
        Form->MenuItemToggleCheckboxClick(Form->MenuItemToggleCheckbox);
        QCOMPARE(Checks(Form), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
    }

    void removeRowLeavesNoSelection()
    {
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 1);
        Form->btnRemoveRowClick(Form->btnRemoveRow);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "c.zip"}));
        QCOMPARE(SelectedRowCount(Form->lsFiles), 0);
        QVERIFY(!Form->btnRemoveRow->isEnabled());
        QVERIFY(!Form->btnFlipAuthors->isEnabled());
        QVERIFY(Form->btnClearList->isEnabled());
        for (QLineEdit *Edit : {Form->edSongName, Form->edSongAuthor, Form->edLevelAuthor, Form->edLevels}) {
            QCOMPARE(Edit->text(), "");
            QVERIFY(!Edit->isEnabled());
        }
        QCOMPARE(Files.Entries(), (std::vector<std::string>{"a.zip", "b.zip", "c.zip"}));
    }

    void clearListEmptiesEverythingAndTouchesNoFile()
    {
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 0);
        SetChecked(Form->lsFiles, 0, true);
        const std::string Before = ReadWholeFile(Files.File("a.zip"));
        Form->btnClearListClick(Form->btnClearList);
        QCOMPARE(RowCount(Form->lsFiles), 0);
        for (QPushButton *Button : {Form->btnClearList, Form->btnToggleCheckboxes, Form->btnRemoveRow,
                                    Form->btnFlipAuthors, Form->btnRenameFiles})
            QVERIFY(!Button->isEnabled());
        for (QLineEdit *Edit : {Form->edSongName, Form->edSongAuthor, Form->edLevelAuthor, Form->edLevels}) {
            QCOMPARE(Edit->text(), "");
            QVERIFY(!Edit->isEnabled());
        }
        QCOMPARE(ReadWholeFile(Files.File("a.zip")), Before);
    }
};

QTEST_MAIN(FieldEditingTest)
#include "fieldediting_test.moc"
