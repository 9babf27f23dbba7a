// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard alone: keys go to the widget that has the focus, as a user's do,
// and modal messages are the window's own, answered with a key.
#include "windowtestutil.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace {

QWidget *Focus()
{
    return QApplication::focusWidget();
}

QString FocusName()
{
    return Focus() ? Focus()->objectName() : QString("nothing");
}

// A key as the user presses it: to the widget with the focus, else to the active window.
void Press(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QWidget *To = Focus() ? Focus() : QApplication::activeWindow();
    QVERIFY(To);
    QTest::keyClick(To, Qt::Key(Key), Modifiers);
}

void Type(const QString &Text)
{
    QVERIFY(Focus());
    QTest::keyClicks(Focus(), Text);
}

// The order a desktop has Qt put a message's buttons in: GNOME's puts No first.
class TButtonOrder : public QProxyStyle {
public:
    explicit TButtonOrder(int Layout) : QProxyStyle(QStyleFactory::create("Fusion")), Layout(Layout) {}
    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        if (Hint == SH_DialogButtonLayout)
            return Layout;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
    int Layout;
};

// The application's style for a scope; the one before comes back after it.
class TStyleForTheTest {
public:
    explicit TStyleForTheTest(QStyle *Style) : Before(QApplication::style()->name()) { QApplication::setStyle(Style); }
    ~TStyleForTheTest() { QApplication::setStyle(QStyleFactory::create(Before)); }
    TStyleForTheTest(const TStyleForTheTest &) = delete;
    TStyleForTheTest &operator=(const TStyleForTheTest &) = delete;

private:
    QString Before;
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    // Song archives s1.zip..sN.zip with the song names Song1..SongN, dropped as by the mouse.
    void Fill(TScriptedForm &Form, int Count)
    {
        QStringList Paths;
        for (int i = 1; i <= Count; ++i)
            Paths << MakeSongArchive(*Files, "s" + std::to_string(i) + ".zip",
                                     {"Song" + std::to_string(i), "Band", "Mapper", "Hard"});
        QVERIFY(DropAndWait(*Form, Paths));
    }

    static void ShowActive(TTendrixForm &Form)
    {
        Form.resize(760, 520);
        Form.move(0, 0); // the whole window on the test's screen, where menus open unmoved
        Form.show();
        QApplication::setActiveWindow(&Form);
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }

private slots:
    void init()
    {
        // Made outside the folder of the program's scratch copies, which is empty after each test.
        TempEnv.reset();
        Files = std::make_unique<TTestDir>();
        TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str());
    }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    // Three songs corrected and one renamed without a click: the path a keyboard user takes.
    void aSongIsCorrectedAndRenamedWithKeysAlone()
    {
        QVERIFY(::mkdir(Files->File("songs").c_str(), 0755) == 0);
        for (const char *Name : {"a", "b", "c"})
            MakeSongArchive(*Files, std::string("songs/") + Name + ".zip",
                            {std::string("Song ") + Name, "Band", "", "Hard"});
        TTendrixForm Form; // its own message boxes, answered with keys
        Form.FileDlg = [this](TFileDialogKind Kind, const QUrl &) {
            return Kind == TFileDialogKind::Folder
                       ? QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Files->File("songs")))}
                       : QList<QUrl>();
        };
        ShowActive(Form);

        // Add Folder: once read, the list has the focus on the first row, which the boxes show.
        Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(WaitForDrops(Form));
        QCOMPARE(ColumnTexts(Form.lsFiles, colFilename), (QStringList{"a.zip", "b.zip", "c.zip"}));
        QCOMPARE(Focus(), Form.lsFiles);
        QCOMPARE(CurrentRow(Form.lsFiles), 0);
        QCOMPARE(FormSelectedRow(Form), 0);
        QCOMPARE(Form.edSongName->text(), "Song a");

        // Down, Space: the second row alone is ticked, and Rename can be reached at once.
        Press(Qt::Key_Down);
        QCOMPARE(FormSelectedRow(Form), 1);
        Press(Qt::Key_Space);
        for (int Row = 0; Row < 3; ++Row)
            QCOMPARE(CheckState(Form.lsFiles, Row), Row == 1 ? Qt::Checked : Qt::Unchecked);
        QVERIFY(Form.btnRenameFiles->isEnabled());

        // Tab on to the song name box, a new name, Enter: back on the row, whose name followed.
        QStringList Passed;
        for (int Tabs = 0; Tabs < 10 && Focus() != Form.edSongName; ++Tabs) {
            Press(Qt::Key_Tab);
            Passed << FocusName();
        }
        QCOMPARE(Passed, (QStringList{"btnRenameFiles", "btnRemoveRow", "btnClearList", "edSongName"}));
        Type("Delta");
        Press(Qt::Key_Return);
        QCOMPARE(Focus(), Form.lsFiles);
        QCOMPARE(CurrentRow(Form.lsFiles), 1);
        QCOMPARE(CellText(Form.lsFiles, 1, colSongName), "Delta");
        QCOMPARE(CellText(Form.lsFiles, 1, colNewFilename), "Band - Delta (Hard).zip");

        // Shift+F10: the list's menu, at the second row, for it.
        Press(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QApplication::activePopupWidget(), Form.popupFilesMenu);
        const QRect Row = RowRect(Form.lsFiles, 1);
        const QPoint MenuAt = Form.lsFiles->viewport()->mapFromGlobal(Form.popupFilesMenu->pos());
        QVERIFY2(Row.contains(MenuAt), qPrintable(QString("menu at %1,%2").arg(MenuAt.x()).arg(MenuAt.y())));
        QVERIFY(Form.menuitemFlipAuthors->isEnabled());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QVERIFY(!Form.popupFilesMenu->isVisible());
        QCOMPARE(Focus(), Form.lsFiles);

        // F6 leaves the list for the box last used, and comes back to the same row.
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form.edSongName);
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form.lsFiles);
        QCOMPARE(FormSelectedRow(Form), 1);

        // Tab to Rename, Space, and Enter answers the question with Yes.
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), Form.btnRenameFiles);
        {
            TMessageAnswerer Answer(Qt::Key_Return);
            Press(Qt::Key_Space);
            QVERIFY(Answer.Answered);
            QCOMPARE(Answer.Text, "1 Files have been renamed.\n\nWould you like to clear the selected files from the "
                                  "list?\n(eg. remove the checked files from the lists)");
            QCOMPARE(Answer.Focused, "Yes");
        }
        QApplication::setActiveWindow(&Form); // as the window manager does once the message is gone
        const auto Songs = [this] {
            std::vector<std::string> Names;
            for (const auto &Entry : std::filesystem::directory_iterator(Files->File("songs")))
                Names.push_back(Entry.path().filename().string());
            std::sort(Names.begin(), Names.end());
            return Names;
        };
        QCOMPARE(Songs(), (std::vector<std::string>{"Band - Delta (Hard).zip", "a.zip", "c.zip"}));
        QCOMPARE(ColumnTexts(Form.lsFiles, colFilename), (QStringList{"a.zip", "c.zip"}));

        // Ctrl+Z gives the archive its name back; Enter closes the report.
        {
            TMessageAnswerer Answer(Qt::Key_Return);
            Press(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(Answer.Answered);
            QCOMPARE(Answer.Text, "1 archive has its old name again.");
            QCOMPARE(Answer.Focused, "OK");
        }
        QCOMPARE(Songs(), (std::vector<std::string>{"a.zip", "b.zip", "c.zip"}));
    }

    void f6GoesToTheListAndBackToTheControl_data()
    {
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<QString>("Start");
        QTest::newRow("F6 from a box") << int(Qt::NoModifier) << "edLevels";
        QTest::newRow("Shift+F6 from a box") << int(Qt::ShiftModifier) << "edSongAuthor";
        QTest::newRow("F6 from a button") << int(Qt::NoModifier) << "btnClearList";
        QTest::newRow("Shift+F6 from a button") << int(Qt::ShiftModifier) << "btnToggleCheckboxes";
    }

    void f6GoesToTheListAndBackToTheControl()
    {
        QFETCH(int, Modifiers);
        QFETCH(QString, Start);
        TScriptedForm Form;
        Fill(Form, 3);
        ShowActive(*Form);
        SetCurrentRow(Form->lsFiles, 2);
        auto *Control = Form->findChild<QWidget *>(Start);
        Control->setFocus();
        QCOMPARE(Focus(), Control);
        Press(Qt::Key_F6, Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Focus(), Form->lsFiles);
        QCOMPARE(CurrentRow(Form->lsFiles), 2);
        QCOMPARE(FormSelectedRow(*Form), 2);
        Press(Qt::Key_F6, Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Focus(), Control);
        QCOMPARE(FormSelectedRow(*Form), 2);
    }

    // Without a current row the list takes the first; a current row that is not selected gets
    // selected, so that the boxes show the row the focus is on.
    void f6IntoTheListLandsOnARow_data()
    {
        QTest::addColumn<int>("Current");
        QTest::addColumn<int>("Landed");
        QTest::newRow("no current row") << -1 << 0;
        QTest::newRow("a current row, not selected") << 2 << 2;
    }

    void f6IntoTheListLandsOnARow()
    {
        QFETCH(int, Current);
        QFETCH(int, Landed);
        TScriptedForm Form;
        Fill(Form, 3);
        ShowActive(*Form);
        if (Current >= 0) {
            SetCurrentRow(Form->lsFiles, Current);
            Form->lsFiles->clearSelection();
        }
        Form->btnClearList->setFocus();
        QCOMPARE(FormSelectedRow(*Form), -1);
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->lsFiles);
        QCOMPARE(CurrentRow(Form->lsFiles), Landed);
        QCOMPARE(FormSelectedRow(*Form), Landed);
        QCOMPARE(Form->edSongName->text(), QString("Song%1").arg(Landed + 1));
        QVERIFY(Form->btnRemoveRow->isEnabled());
    }

    // The control the focus came from may be gone by the time F6 goes back: the first enabled
    // control takes it then. With none, the focus stays in the list.
    void f6FromTheListFallsBackToTheFirstEnabledControl()
    {
        TScriptedForm Form;
        ShowActive(*Form);
        Form->cbNamePattern->setFocus(); // the one control that works without rows
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->lsFiles); // the empty list, whose description says how to fill it
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->cbNamePattern);
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->lsFiles);
        Form->cbNamePattern->setEnabled(false);
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->lsFiles);
        Form->cbNamePattern->setEnabled(true);

        Fill(Form, 3);
        SetCurrentRow(Form->lsFiles, 1);
        Form->edSongName->setFocus();
        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Form->lsFiles);
        Press(Qt::Key_Delete);
        QCOMPARE(RowCount(Form->lsFiles), 2);
        QVERIFY(!Form->edSongName->isEnabled());
        Press(Qt::Key_F6);
        QCOMPARE(FocusName(), "btnClearList"); // Rename and Remove Row are disabled
    }

    // Add Files and Add Folder from their keys, and the command line, leave the focus on the
    // first row they added; a drop by mouse, or an add that brings no song, leaves it alone.
    void songsAddedFromTheKeyboardTakeTheFocus_data()
    {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<bool>("Songs");
        QTest::addColumn<bool>("Moves");
        QTest::newRow("Add Files") << "Ctrl+O" << true << true;
        QTest::newRow("Add Folder") << "Ctrl+Shift+O" << true << true;
        QTest::newRow("command line") << "command line" << true << true;
        QTest::newRow("drop") << "drop" << true << false;
        QTest::newRow("Add Files of no song") << "Ctrl+O" << false << false;
    }

    void songsAddedFromTheKeyboardTakeTheFocus()
    {
        QFETCH(QString, Way);
        QFETCH(bool, Songs);
        QFETCH(bool, Moves);
        QVERIFY(::mkdir(Files->File("new").c_str(), 0755) == 0);
        QStringList Added;
        if (Songs) {
            Added << MakeSongArchive(*Files, "new/n1.zip", {"New1", "Band", "", ""});
            Added << MakeSongArchive(*Files, "new/n2.zip", {"New2", "Band", "", ""});
        } else {
            WriteWholeFile(Files->File("new/notes.txt"), "no song");
            Added << QString::fromStdString(Files->File("new/notes.txt"));
        }
        TScriptedForm Form;
        Form->FileDlg = [&](TFileDialogKind Kind, const QUrl &) {
            if (Kind == TFileDialogKind::Folder)
                return QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Files->File("new")))};
            QList<QUrl> Urls;
            for (const QString &Path : Added)
                Urls << QUrl::fromLocalFile(Path);
            return Urls;
        };
        Fill(Form, 1);
        ShowActive(*Form);
        Form->btnToggleCheckboxes->setFocus();

        if (Way == "Ctrl+O")
            Press(Qt::Key_O, Qt::ControlModifier);
        else if (Way == "Ctrl+Shift+O")
            Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        else if (Way == "command line")
            Form->OpenCommandLinePaths({Added[0].toStdString(), Added[1].toStdString()});
        else
            Form->FormDropFiles(Form.Form.get(), Added);
        QVERIFY(WaitForDrops(*Form));

        QCOMPARE(RowCount(Form->lsFiles), Songs ? 3 : 1);
        if (Moves) {
            QCOMPARE(Focus(), Form->lsFiles);
            QCOMPARE(CurrentRow(Form->lsFiles), 1);
            QCOMPARE(FormSelectedRow(*Form), 1);
            QCOMPARE(Form->edSongName->text(), "New1");
        } else {
            QCOMPARE(Focus(), Form->btnToggleCheckboxes);
            QCOMPARE(FormSelectedRow(*Form), -1);
        }
    }

    // While the songs were read, the first one added was removed and a sort put the others
    // above the row from before: the focus goes to the topmost new row still there.
    void theFocusGoesToTheTopmostNewRowStillThere()
    {
        TScriptedForm Form;
        ShowActive(*Form);
        QVERIFY(DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"a", "Band", "", ""})}));
        Form->DropWorkers = 1;
        std::vector<std::string> Paths;
        for (const char *Name : {"n1", "n2", "n3", "n4"})
            Paths.push_back(MakeSongArchive(*Files, std::string(Name) + ".zip", {Name, "Band", "", ""}).toStdString());
        TGatedReader Gate([](const std::string &Path) { return Path.ends_with("/n4.zip"); });
        Form->SongReader = Gate.Reader();
        Form->OpenCommandLinePaths(Paths);
        QTRY_COMPARE(RowCount(Form->lsFiles), 4);
        SetCurrentRow(Form->lsFiles, 1);
        Form->btnRemoveRowClick(Form->btnRemoveRow); // n1
        Form->lsFilesColumnClick(colFilename);       // the first click sorts descending
        Gate.Release();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"n3", "n2", "a", "n4"}));
        QCOMPARE(Focus(), Form->lsFiles);
        QCOMPARE(FormSelectedRow(*Form), 0);
    }

    void arrowKeysMoveAndSelectTheRow_data()
    {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("From");
        QTest::addColumn<int>("To");
        QTest::newRow("Down") << int(Qt::Key_Down) << 1 << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 3 << 2;
        QTest::newRow("Home") << int(Qt::Key_Home) << 3 << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 1 << 4;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 4; // every row fits the list
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 4 << 0;
        QTest::newRow("Down on the last") << int(Qt::Key_Down) << 4 << 4;
    }

    void arrowKeysMoveAndSelectTheRow()
    {
        QFETCH(int, Key);
        QFETCH(int, From);
        QFETCH(int, To);
        TScriptedForm Form;
        Fill(Form, 5);
        ShowActive(*Form);
        SetCurrentRow(Form->lsFiles, From);
        Form->lsFiles->setFocus();
        Press(Key);
        QCOMPARE(CurrentRow(Form->lsFiles), To);
        QCOMPARE(FormSelectedRow(*Form), To);
        QCOMPARE(SelectedRowCount(Form->lsFiles), 1);
        QCOMPARE(Form->edSongName->text(), QString("Song%1").arg(To + 1));
        QVERIFY(Form->edSongName->isEnabled());
        QVERIFY(Form->btnRemoveRow->isEnabled());
        QVERIFY(Form->btnFlipAuthors->isEnabled());
        QCOMPARE(Focus(), Form->lsFiles);
    }

    // What was typed stays, in the box and the row; Ctrl+Z back in the box still undoes it.
    void escapeAndEnterInABoxGoBackToTheRow_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<int>("Column");
        QTest::newRow("Escape in SongName") << "edSongName" << int(Qt::Key_Escape) << 0 << int(colSongName);
        QTest::newRow("Enter in SongAuthor") << "edSongAuthor" << int(Qt::Key_Return) << 0 << int(colSongAuthor);
        QTest::newRow("keypad Enter in LevelAuthor")
            << "edLevelAuthor" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << int(colLevelAuthor);
        QTest::newRow("Escape in Levels") << "edLevels" << int(Qt::Key_Escape) << 0 << int(colLevels);
    }

    void escapeAndEnterInABoxGoBackToTheRow()
    {
        QFETCH(QString, Box);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(int, Column);
        TScriptedForm Form;
        Fill(Form, 3);
        ShowActive(*Form);
        SetCurrentRow(Form->lsFiles, 1);
        const QString Before = CellText(Form->lsFiles, 1, Column);
        auto *Edit = Form->findChild<QLineEdit *>(Box);
        Edit->setFocus();
        Type("X");
        Press(Key, Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Focus(), Form->lsFiles);
        QCOMPARE(CurrentRow(Form->lsFiles), 1);
        QCOMPARE(FormSelectedRow(*Form), 1);
        QCOMPARE(Edit->text(), Before + "X");
        QCOMPARE(CellText(Form->lsFiles, 1, Column), Before + "X");
        QVERIFY(Form.Messages.empty());

        Press(Qt::Key_F6);
        QCOMPARE(Focus(), Edit);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Edit->text(), Before);
        QCOMPARE(CellText(Form->lsFiles, 1, Column), Before);
        QVERIFY(Form.Messages.empty());
    }

    // The menu opened from the keyboard is the one a right click on the current row opens: at
    // that row, with that row selected and the same commands enabled.
    void menuKeysOpenTheMenuAsARightClickOnTheCurrentRow_data()
    {
        QTest::addColumn<int>("Key"); // 0: a context menu event
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<int>("Rows");
        QTest::addColumn<bool>("Selected"); // the current row, before the key
        QTest::newRow("Menu on a selected row") << int(Qt::Key_Menu) << 0 << 3 << true;
        QTest::newRow("Shift+F10 on a selected row") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 3 << true;
        QTest::newRow("Menu on a row not selected") << int(Qt::Key_Menu) << 0 << 3 << false;
        QTest::newRow("Shift+F10 in the empty list") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 0 << false;
        // X11 turns the Menu key into a context menu event from the keyboard before the key.
        QTest::newRow("the X11 Menu key on a row not selected") << 0 << 0 << 3 << false;
    }

    void menuKeysOpenTheMenuAsARightClickOnTheCurrentRow()
    {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(int, Rows);
        QFETCH(bool, Selected);
        struct TSeen {
            QList<bool> Enabled;
            int SelectedRow = -1;
            QPoint MenuAt; // in the list's area
        };
        const auto Open = [&](bool ByKey) {
            TScriptedForm Form;
            if (Rows > 0)
                Fill(Form, Rows);
            ShowActive(*Form);
            QAbstractItemView *List = Form->lsFiles;
            if (Rows > 0) {
                SetCurrentRow(List, 1);
                if (!Selected)
                    List->clearSelection();
            }
            List->setFocus();
            QWidget *Area = List->viewport();
            if (ByKey && Key == 0) {
                QContextMenuEvent Event(QContextMenuEvent::Keyboard, QPoint(5, 5), List->mapToGlobal(QPoint(5, 5)));
                QCoreApplication::sendEvent(List, &Event);
            } else if (ByKey) {
                Press(Key, Qt::KeyboardModifiers(Modifiers));
            } else {
                const QPoint At = Rows > 0 ? RowRect(List, CurrentRow(List)).center() : QPoint(10, 10);
                QTest::mousePress(Area, Qt::RightButton, {}, At);
                QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Area->mapToGlobal(At));
                QCoreApplication::sendEvent(Area, &Event);
                QTest::mouseRelease(Area, Qt::RightButton, {}, At);
            }
            TSeen Seen;
            if (!Form->popupFilesMenu->isVisible())
                return Seen;
            for (QAction *Item : Form->popupFilesMenu->actions())
                Seen.Enabled << Item->isEnabled();
            Seen.SelectedRow = FormSelectedRow(*Form);
            Seen.MenuAt = Area->mapFromGlobal(Form->popupFilesMenu->pos());
            Form->popupFilesMenu->hide();
            return Seen;
        };
        const TSeen ByKey = Open(true);
        const TSeen ByClick = Open(false);
        QCOMPARE(ByKey.Enabled.size(), 13);
        QCOMPARE(ByKey.Enabled, ByClick.Enabled);
        QCOMPARE(ByKey.SelectedRow, ByClick.SelectedRow);
        QCOMPARE(ByKey.SelectedRow, Rows > 0 ? 1 : -1);
        if (Rows > 0) {
            TScriptedForm Form;
            Fill(Form, Rows);
            ShowActive(*Form);
            const QRect Row = RowRect(Form->lsFiles, 1);
            QVERIFY2(Row.contains(ByKey.MenuAt),
                     qPrintable(QString("%1,%2").arg(ByKey.MenuAt.x()).arg(ByKey.MenuAt.y())));
        } else {
            QCOMPARE(ByKey.MenuAt, QPoint(0, 0));
        }
    }

    // Enter is OK for a report and Yes for the rename question, in every order a desktop gives
    // the buttons; Escape is No, or OK when that is all there is. The text is the box's value
    // for a screen reader, as written.
    void messagesAnswerEnterAndEscapeAsMeant_data()
    {
        QTest::addColumn<int>("Layout");
        QTest::addColumn<bool>("Question");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Answer");
        const QList<QPair<const char *, int>> Layouts{{"the plain order", QDialogButtonBox::WinLayout},
                                                      {"KDE's order", QDialogButtonBox::KdeLayout},
                                                      {"GNOME's order", QDialogButtonBox::GnomeLayout}};
        for (const auto &[Name, Layout] : Layouts) {
            const QString Where = QString(" in ") + Name;
            QTest::newRow(qPrintable("Enter to a question" + Where))
                << Layout << true << int(Qt::Key_Return) << int(QMessageBox::Yes);
            QTest::newRow(qPrintable("Escape to a question" + Where))
                << Layout << true << int(Qt::Key_Escape) << int(QMessageBox::No);
            QTest::newRow(qPrintable("Enter to a report" + Where))
                << Layout << false << int(Qt::Key_Return) << int(QMessageBox::Ok);
            QTest::newRow(qPrintable("Escape to a report" + Where))
                << Layout << false << int(Qt::Key_Escape) << int(QMessageBox::Ok);
        }
    }

    void messagesAnswerEnterAndEscapeAsMeant()
    {
        QFETCH(int, Layout);
        QFETCH(bool, Question);
        QFETCH(int, Key);
        QFETCH(int, Answer);
        const TStyleForTheTest Style(new TButtonOrder(Layout));
        TTendrixForm Form;
        ShowActive(Form);
        const QString Text = "2 Files have been renamed.\n<b>x</b>.zip";
        QString Value;
        QAccessible::Role Role = QAccessible::NoRole;
        QMessageBox::StandardButton Got = QMessageBox::NoButton;
        {
            TMessageAnswerer Answerer{Qt::Key(Key)};
            QTimer Reader;
            connect(&Reader, &QTimer::timeout, [&] {
                if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Box);
                    Value = Interface->text(QAccessible::Value);
                    Role = Interface->role();
                }
            });
            Reader.start(1);
            Got = Form.MessageDlg(Question ? QMessageBox::Question : QMessageBox::Information, Text,
                                  Question ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(Answerer.Answered);
            QCOMPARE(Answerer.Focused, Question ? "Yes" : "OK");
        }
        QCOMPARE(int(Got), Answer);
        QCOMPARE(Role, QAccessible::AlertMessage);
        QCOMPARE(Value, Text);
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
