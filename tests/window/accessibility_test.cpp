// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as assistive technology sees it, through Qt's own accessibility interfaces (what
// AT-SPI hands on to a screen reader).
#include "windowtestutil.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    static QAccessibleInterface *Of(QObject *Object)
    {
        QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Object);
        if (!Interface)
            qFatal("no accessible interface for %s", qPrintable(Object->objectName()));
        return Interface;
    }

    static QAccessibleInterface *Cell(TScriptedForm &Form, int Row, int Column)
    {
        return AccessibleCell(Form->lsFiles, Row, Column);
    }

    // The view lays out its rows, which its accessible interface counts, once it handles events.
    static void Drop(TScriptedForm &Form, const QStringList &Paths)
    {
        Form->show();
        DropAndWait(*Form, Paths);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void init() { Files = std::make_unique<TTestDir>(); }

    // Empty, the list says how to fill it, as its placeholder does; with rows, what they are.
    void theListIsNamedAndDescribedInPlainWords()
    {
        TScriptedForm Form;
        QAccessibleInterface *List = Of(Form->lsFiles);
        QCOMPARE(List->text(QAccessible::Name), "Song archives");
        QCOMPARE(List->text(QAccessible::Description),
                 "Drop song archives or folders here, or press Ctrl+O to choose them.");
        Drop(Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""})});
        QCOMPARE(List->text(QAccessible::Name), "Song archives");
        const QString Description = List->text(QAccessible::Description);
        QVERIFY2(Description.contains("proposed new name"), qPrintable(Description));
        QVERIFY2(!Qt::mightBeRichText(Description), qPrintable(Description));
        Form->btnClearListClick(Form->btnClearList);
        QCOMPARE(List->text(QAccessible::Description),
                 "Drop song archives or folders here, or press Ctrl+O to choose them.");
    }

    // What a screen reader is given as F6 puts the focus on the list: its name, how to move in
    // it, and the current row's first cell, selected.
    void theListSaysHowToMoveWhenItTakesTheFocus()
    {
        TScriptedForm Form;
        Drop(Form, {MakeSongArchive(*Files, "a.zip", {"SongA", "Band", "", ""}),
                    MakeSongArchive(*Files, "b.zip", {"SongB", "Band", "", ""})});
        QApplication::setActiveWindow(Form.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.Form.get()));
        Form->btnClearList->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QAccessibleInterface *Focused = Of(QApplication::focusWidget());
        QCOMPARE(Focused, Of(Form->lsFiles));
        QVERIFY(Focused->state().focused);
        QCOMPARE(Focused->text(QAccessible::Name), "Song archives");
        QCOMPARE(Focused->text(QAccessible::Description),
                 "Each dropped song archive with its proposed new name. Tick a row to rename its archive; select a "
                 "row to correct its values in the boxes below. The arrow keys select a row; Space ticks it; F6 "
                 "moves between the list and the boxes below; the Menu key opens the list's commands.");
        QAccessibleInterface *Current = Focused->focusChild();
        QVERIFY(Current);
        QCOMPARE(Current->role(), QAccessible::TreeItem);
        QCOMPARE(Current->text(QAccessible::Name), "a.zip");
        QVERIFY(Current->state().selected);
    }

    // The archive's path is no column: a screen reader must not announce it as a seventh one.
    void theListOffersItsSixColumnsAndNoPath()
    {
        TScriptedForm Form;
        const QString A = MakeSongArchive(*Files, "a.zip", {"SongA", "AuthA", "MapA", "Easy"});
        const QString B = MakeSongArchive(*Files, "b.zip", {"SongB", "AuthB", "", ""});
        Drop(Form, {A, B});
        QAccessibleInterface *List = Of(Form->lsFiles);
        QAccessibleTableInterface *Table = List->tableInterface();
        QVERIFY(Table);
        QCOMPARE(Table->columnCount(), 6);
        QCOMPARE(Table->rowCount(), 2);

        QStringList Headers, Texts;
        for (int Column = 0; Column < Table->columnCount(); ++Column)
            Headers << Table->columnDescription(Column);
        QCOMPARE(Headers, (QStringList{"Filename", "New Filename", "SongName", "SongAuthor", "LevelAuthor", "Levels"}));
        for (int Index = 0; Index < List->childCount(); ++Index) {
            const QAccessibleInterface *Child = List->child(Index);
            QVERIFY(Child);
            Texts << Child->text(QAccessible::Name) << Child->text(QAccessible::Description);
        }
        QCOMPARE(List->childCount(), 3 * 6); // a header row and two rows, six cells each
        QVERIFY(Texts.contains("SongB"));
        for (const QString &Hidden : {QString("fullfilenameholder"), A, B})
            QVERIFY2(!Texts.contains(Hidden), qPrintable(Hidden));
    }

    void everyButtonAndBoxHasAName_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QString>("Name");
        QTest::newRow("btnClearList") << "btnClearList"
                                      << "Clear List";
        QTest::newRow("btnToggleCheckboxes") << "btnToggleCheckboxes"
                                             << "Toggle Checkbox";
        QTest::newRow("btnRemoveRow") << "btnRemoveRow"
                                      << "Remove Row";
        QTest::newRow("btnFlipAuthors") << "btnFlipAuthors"
                                        << "Flip Song/Level Author";
        QTest::newRow("btnRenameFiles") << "btnRenameFiles"
                                        << "Rename Checked Files";
        QTest::newRow("edSongName") << "edSongName"
                                    << "SongName:";
        QTest::newRow("edSongAuthor") << "edSongAuthor"
                                      << "SongAuthor:";
        QTest::newRow("edLevelAuthor") << "edLevelAuthor"
                                       << "LevelAuthor:";
        QTest::newRow("edLevels") << "edLevels"
                                  << "Levels:";
    }

    void everyButtonAndBoxHasAName()
    {
        QFETCH(QString, Control);
        QFETCH(QString, Name);
        TScriptedForm Form;
        auto *Widget = Form->findChild<QWidget *>(Control);
        QVERIFY(Widget);
        QCOMPARE(Of(Widget)->text(QAccessible::Name), Name);
    }

    // On Linux Qt gives an editable combo box's text as its name; the label's relation names it.
    void thePatternBoxIsNamedByItsLabel()
    {
        TScriptedForm Form;
        QCOMPARE(Form->cbNamePattern->accessibleName(), "Name pattern");
        QStringList LabelledBy;
        for (const auto &[Other, Relation] : Of(Form->cbNamePattern)->relations(QAccessible::Label))
            LabelledBy << Other->text(QAccessible::Name);
        QCOMPARE(LabelledBy, QStringList{"Name pattern:"});
    }

    // Also catches a control added later without a name.
    void noButtonOrBoxIsNameless()
    {
        TScriptedForm Form;
        QList<QWidget *> Controls;
        for (QPushButton *Button : Form->findChildren<QPushButton *>())
            Controls << Button;
        // An editable combo box's own edit line is read as part of the box.
        for (QLineEdit *Edit : Form->findChildren<QLineEdit *>())
            if (!qobject_cast<QComboBox *>(Edit->parentWidget()))
                Controls << Edit;
        for (QComboBox *Box : Form->findChildren<QComboBox *>())
            Controls << Box;
        QCOMPARE(Controls.size(), 10);
        for (QWidget *Control : Controls)
            QVERIFY2(!Of(Control)->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(Control->objectName()));
    }

    // What a screen reader hears of the list's menu items: each one's words without the
    // mnemonic, that it is a menu item, its key, and whether it can be chosen now.
    void theMenuItemsSayTheirNamesAndKeys()
    {
        TScriptedForm Form;
        Drop(Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""})});
        SelectRow(Form->lsFiles, 0);
        Form->popupFilesMenu->popup(Form->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(Form->popupFilesMenu));
        QAccessibleInterface *Menu = Of(Form->popupFilesMenu);
        const auto Heard = [&](const QString &Name) -> QAccessibleInterface * {
            for (int Index = 0; Index < Menu->childCount(); ++Index)
                if (Menu->child(Index)->text(QAccessible::Name) == Name)
                    return Menu->child(Index);
            return nullptr;
        };
        QAccessibleInterface *Install = Heard(QString::fromUtf8("Install Checked Songs…"));
        QVERIFY(Install);
        QCOMPARE(Install->role(), QAccessible::MenuItem);
        QCOMPARE(Install->text(QAccessible::Accelerator), "Ctrl+I");
        QVERIFY(Install->state().disabled); // nothing ticked yet
        Form->popupFilesMenu->hide();
        SetChecked(Form->lsFiles, 0, true);
        Form->popupFilesMenu->popup(Form->mapToGlobal(QPoint(10, 10)));
        QVERIFY(!Heard(QString::fromUtf8("Install Checked Songs…"))->state().disabled);
        QCOMPARE(Heard("Undo Rename")->text(QAccessible::Accelerator), "Ctrl+Z");
        Form->popupFilesMenu->hide();
    }

    void aMarkedNameCellDescribesItsReason()
    {
        TScriptedForm Form;
        // Two maps of one song by two mappers: one name, one reason for both.
        Drop(Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "One", "Easy"}),
                    MakeSongArchive(*Files, "b.zip", {"Song", "Band", "Two", "Easy"}),
                    MakeSongArchive(*Files, "c.zip", {"Other", "Band", "", ""})});
        const QString Reason = CellToolTip(Form->lsFiles, 0, colNewFilename);
        QVERIFY(Reason.contains("A different map with the same name"));
        QCOMPARE(Cell(Form, 0, colNewFilename)->text(QAccessible::Description), Reason);
        QCOMPARE(Cell(Form, 1, colNewFilename)->text(QAccessible::Description), Reason);
        QCOMPARE(Cell(Form, 2, colNewFilename)->text(QAccessible::Description), "");
        QCOMPARE(Cell(Form, 0, colSongName)->text(QAccessible::Description), "");

        // The description goes with the mark.
        SelectRow(Form->lsFiles, 1);
        Form->edLevels->selectAll();
        QTest::keyClicks(Form->edLevels, "Hard");
        QCOMPARE(Cell(Form, 0, colNewFilename)->text(QAccessible::Description), "");
        QCOMPARE(Cell(Form, 1, colNewFilename)->text(QAccessible::Description), "");
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
