// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Songs in without a mouse drag: Add Files and Add Folder through a scripted dialog, the
// command line, and the empty list that says how to fill it.
#include "commandline.h"
#include "windowtestutil.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rows as a drop shows them: every cell and the full path.
QStringList Rows(const QAbstractItemView *List)
{
    QStringList Lines;
    for (int Row = 0; Row < RowCount(List); ++Row)
        Lines << RowTexts(List, Row).join('|') + '|' + FullFilename(List, Row);
    return Lines;
}

// The file address of a path given as bytes, as a file dialog or manager would give it.
QUrl FileUrl(const std::string &Path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(Path).toPercentEncoding("/"));
}

} // namespace

class AddingTest : public QObject {
    Q_OBJECT

    TTestDir Files; // made before TEMP points at Temp, so not inside it
    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    struct TAsked {
        TFileDialogKind Kind;
        QUrl StartIn;
    };

    // Answers each dialog with the next of Answers, and notes how it was opened.
    static void Script(TScriptedForm &Form, QList<QList<QUrl>> Answers, QList<TAsked> &Asked)
    {
        Form->FileDlg = [Answers, &Asked](TFileDialogKind Kind, const QUrl &StartIn) mutable {
            Asked.push_back({Kind, StartIn});
            return Answers.isEmpty() ? QList<QUrl>() : Answers.takeFirst();
        };
    }

    // The middle of the list's area: the hint stands there while the list is empty.
    static bool MiddleIsBlank(QAbstractItemView *List)
    {
        const QImage Image = List->viewport()->grab().toImage();
        const QRect Middle(0, Image.height() / 3, Image.width(), Image.height() / 3);
        const QRgb First = Image.pixel(Middle.topLeft());
        for (int y = Middle.top(); y <= Middle.bottom(); ++y)
            for (int x = Middle.left(); x <= Middle.right(); ++x)
                if (Image.pixel(x, y) != First)
                    return false;
        return true;
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    // Chosen files and folders go the way a drop of them goes: same rows, same order.
    void chosenSongsGiveTheRowsADropGives_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QStringList>("Chosen"); // relative to the test's folder
        QTest::newRow("files") << int(TFileDialogKind::Files) << QStringList{"box/b.zip", "a.zip", "notes.txt"};
        QTest::newRow("folder") << int(TFileDialogKind::Folder) << QStringList{"box"};
    }
    void chosenSongsGiveTheRowsADropGives()
    {
        QFETCH(int, Kind);
        QFETCH(QStringList, Chosen);
        ::mkdir(Files.File("box").c_str(), 0755);
        MakeSongArchive(Files, "a.zip", {"A", "Band", "", "Easy"});
        MakeSongArchive(Files, "box/b.zip", {"B", "Band", "", "Hard"});
        MakeSongArchive(Files, "box/c.zip", {"C", "Band", "", ""});
        WriteWholeFile(Files.File("notes.txt"), "text");
        QList<QUrl> Urls;
        QStringList Paths;
        for (const QString &Name : Chosen) {
            Paths << QString::fromStdString(Files.File(Name.toStdString()));
            Urls << QUrl::fromLocalFile(Paths.last());
        }
        TScriptedForm Dropped;
        DropAndWait(*Dropped, Paths);
        TScriptedForm Form;
        QList<TAsked> Asked;
        Script(Form, {Urls}, Asked);
        if (TFileDialogKind(Kind) == TFileDialogKind::Files)
            Form->MenuItemAddFiles->trigger();
        else
            Form->MenuItemAddFolder->trigger();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(Asked.size(), 1);
        QCOMPARE(int(Asked[0].Kind), Kind);
        QVERIFY(RowCount(Form->lsFiles) > 0);
        QCOMPARE(Rows(Form->lsFiles), Rows(Dropped->lsFiles));
        QCOMPARE(Form.Messages.size(), Dropped.Messages.size());
    }

    void cancellingTheDialogAddsNothing()
    {
        TScriptedForm Form;
        QList<TAsked> Asked;
        Script(Form, {{}, {}}, Asked);
        Form->MenuItemAddFiles->trigger();
        Form->MenuItemAddFolder->trigger();
        QCOMPARE(Asked.size(), 2);
        QVERIFY(!Form->DropInProgress());
        QCOMPARE(RowCount(Form->lsFiles), 0);
        QVERIFY(Form.Messages.empty());
        QCOMPARE(Form->DialogFolder(), Asked[0].StartIn); // nothing chosen, nothing remembered
    }

    // A Latin-1 name chosen in the dialog is the file renamed: its bytes are kept from the
    // dialog's address to the rename.
    void aLatin1NameChosenRenamesThatFile()
    {
        TTestDir Dir;
        const std::string Latin1 = Dir.Path() + "/\xe9t\xe9.zip";
        WriteZip(Latin1, {{"info.dat", SongJson({"Latin", "Band", "", "Hard"})}});
        TScriptedForm Form;
        Form.Answer = QMessageBox::No;
        QList<TAsked> Asked;
        Script(Form, {{FileUrl(Latin1)}}, Asked);
        Form->MenuItemAddFiles->trigger();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(RowCount(Form->lsFiles), 1);
        SetChecked(Form->lsFiles, 0, true);
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QCOMPARE(Dir.Entries(), std::vector<std::string>{"Band - Latin (Hard).zip"});
    }

    // Both dialogs open where the user chose last in this run; before that in Downloads when
    // there is one, else at home.
    void dialogsStartWhereTheUserChoseLast()
    {
        TTestDir Home;
        TScopedEnv HomeEnv("HOME", Home.Path().c_str());
        TScopedEnv ConfigEnv("XDG_CONFIG_HOME", Home.File("config").c_str()); // no user-dirs.dirs: Downloads
        TScriptedForm Form;
        QCOMPARE(Form->DialogFolder(), QUrl::fromLocalFile(QString::fromStdString(Home.Path())));
        QVERIFY(::mkdir(Home.File("Downloads").c_str(), 0755) == 0);
        QCOMPARE(Form->DialogFolder(), QUrl::fromLocalFile(QString::fromStdString(Home.File("Downloads"))));

        QVERIFY(::mkdir(Files.File("latin\xe9").c_str(), 0755) == 0 || errno == EEXIST);
        const std::string Song = Files.File("latin\xe9/s.zip");
        WriteZip(Song, {{"info.dat", SongJson({"S", "Band", "", ""})}});
        QList<TAsked> Asked;
        Script(Form, {{FileUrl(Song)}, {FileUrl(Files.Path())}, {}}, Asked);
        Form->MenuItemAddFiles->trigger();
        QVERIFY(WaitForDrops(*Form));
        Form->MenuItemAddFolder->trigger();
        QVERIFY(WaitForDrops(*Form));
        Form->MenuItemAddFiles->trigger();
        QCOMPARE(Asked.size(), 3);
        QCOMPARE(Asked[0].StartIn, QUrl::fromLocalFile(QString::fromStdString(Home.File("Downloads"))));
        QCOMPARE(Asked[1].StartIn, FileUrl(Files.File("latin\xe9"))); // the chosen file's folder, by its bytes
        QCOMPARE(Asked[2].StartIn, FileUrl(Files.Path()));
    }

    void shortcutsOpenTheDialogs()
    {
        TScriptedForm Form;
        QList<TAsked> Asked;
        Script(Form, {}, Asked);
        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.Form.get()));
        QTest::keyClick(Form.Form.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(Form.Form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Asked.size(), 2);
        QCOMPARE(Asked[0].Kind, TFileDialogKind::Files);
        QCOMPARE(Asked[1].Kind, TFileDialogKind::Folder);
    }

    // Qt's own dialog, as the window opens it: song archives whatever their letter case, then
    // every file on the second choice.
    void theFilesDialogOffersSongArchivesInAnyLetterCase()
    {
        TTestDir Dir;
        for (const char *Name : {"a.zip", "B.ZIP", "c.txt"})
            WriteWholeFile(Dir.File(Name), "x");
        TScriptedForm Form;
        Form->FileDlg = [&](TFileDialogKind Kind, const QUrl &StartIn) {
            return TTendrixForm::OpenFileDialog(Form.Form.get(), Kind, StartIn);
        };
        QStringList Filters, Shown;
        QTimer::singleShot(0, [&] {
            auto *Dialog = Form->findChild<QFileDialog *>();
            QVERIFY(Dialog);
            Filters = Dialog->nameFilters();
            QListView *View = Dialog->findChild<QListView *>("listView");
            QTRY_VERIFY(View->model()->rowCount(View->rootIndex()) > 0);
            for (int Row = 0; Row < View->model()->rowCount(View->rootIndex()); ++Row)
                Shown << View->model()->index(Row, 0, View->rootIndex()).data().toString();
            Dialog->reject();
        });
        const QList<QUrl> Chosen =
            Form->FileDlg(TFileDialogKind::Files, QUrl::fromLocalFile(QString::fromStdString(Dir.Path())));
        QVERIFY(Chosen.isEmpty());
        QCOMPARE(Filters, (QStringList{"Song archives (*.zip)", "All files (*)"}));
        Shown.sort(Qt::CaseInsensitive);
        QCOMPARE(Shown, (QStringList{"a.zip", "B.ZIP"}));
    }

    // The menu opens wherever the list is clicked, on an empty list as beside the rows.
    void theContextMenuOpensOnAnEmptyListAndBesideTheRows()
    {
        TScriptedForm Form;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Form.get()));
        QWidget *Area = Form->lsFiles->viewport();
        const auto OpenAt = [&](const QPoint &At) {
            QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Area->mapToGlobal(At));
            QCoreApplication::sendEvent(Area, &Event);
            const bool Open = Form->popupFilesMenu->isVisible();
            Form->popupFilesMenu->hide();
            return Open;
        };
        QVERIFY(OpenAt(Area->rect().center()));
        QVERIFY(Form->MenuItemAddFiles->isEnabled());
        DropAndWait(*Form, {MakeSongArchive(Files, "menu.zip", {"Menu", "Band", "", ""})});
        QVERIFY(OpenAt(QPoint(10, Area->height() - 10))); // below the one row
    }

    // While the list is empty its area says how to fill it, and a screen reader hears the same.
    void theEmptyListSaysHowToFillIt()
    {
        TScriptedForm Form;
        Form->resize(1269, 545);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Form.get()));
        const QString Hint = "Drop song archives or folders here, or press Ctrl+O to choose them.";
        QCOMPARE(Form->lsFiles->EmptyHint(), Hint);
        QCOMPARE(Form->lsFiles->accessibleDescription(), Hint);
        QVERIFY(!MiddleIsBlank(Form->lsFiles));
        DropAndWait(*Form, {MakeSongArchive(Files, "hint.zip", {"Hint", "Band", "", ""})});
        QVERIFY(MiddleIsBlank(Form->lsFiles));
        QVERIFY(Form->lsFiles->accessibleDescription().contains("proposed new name"));
        QCOMPARE(Form->lblHint->text(), "Drag and Drop Files on this form to analyze files");
        Form->btnClearListClick(Form->btnClearList);
        QVERIFY(!MiddleIsBlank(Form->lsFiles));
        QCOMPARE(Form->lsFiles->accessibleDescription(), Hint);
    }

    // The command line's paths, read as one drop when the window opens.
    void commandLinesReadTheirPaths_data()
    {
        QTest::addColumn<QList<QByteArray>>("Arguments"); // "@" stands for the test's folder
        QTest::addColumn<QStringList>("Songs");           // the rows' song names, in order
        QTest::addColumn<QString>("Message");             // a part of the one message, or none
        QTest::newRow("files and folders")
            << QList<QByteArray>{"@/one.zip", "@/box"} << QStringList{"One", "Three", "Two"} << QString();
        QTest::newRow("relative to the working folder")
            << QList<QByteArray>{"one.zip", "./box/two.zip"} << QStringList{"One", "Two"} << QString();
        QTest::newRow("a path that does not exist")
            << QList<QByteArray>{"@/one.zip", "@/gone.zip", "@/box"} << QStringList{"One", "Three", "Two"}
            << "gone.zip: no such file or folder";
        QTest::newRow("a name that is no UTF-8")
            << QList<QByteArray>{"@/caf\xe9.zip"} << QStringList{"Latin"} << QString();
        QTest::newRow("a name that starts with a dash, after --")
            << QList<QByteArray>{"--", "-dash.zip"} << QStringList{"Dash"} << QString();
    }
    void commandLinesReadTheirPaths()
    {
        QFETCH(QList<QByteArray>, Arguments);
        QFETCH(QStringList, Songs);
        QFETCH(QString, Message);
        TTestDir Dir;
        ::mkdir(Dir.File("box").c_str(), 0755);
        WriteZip(Dir.File("one.zip"), {{"info.dat", SongJson({"One", "Band", "", ""})}});
        WriteZip(Dir.File("box/two.zip"), {{"info.dat", SongJson({"Two", "Band", "", ""})}});
        WriteZip(Dir.File("box/three.zip"), {{"info.dat", SongJson({"Three", "Band", "", ""})}});
        WriteZip(Dir.File("caf\xe9.zip"), {{"info.dat", SongJson({"Latin", "Band", "", ""})}});
        WriteZip(Dir.File("-dash.zip"), {{"info.dat", SongJson({"Dash", "Band", "", ""})}});
        std::vector<std::string> Words{"Tendrixer"};
        for (QByteArray Argument : Arguments)
            Words.push_back(Argument.replace("@", QByteArray::fromStdString(Dir.Path())).toStdString());
        std::vector<const char *> Argv;
        for (const std::string &Word : Words)
            Argv.push_back(Word.c_str());
        const TCommandLine Command = ParseCommandLine(static_cast<int>(Argv.size()), Argv.data(), Dir.Path());
        QCOMPARE(Command.Action, TCommandLine::OpenWindow);
        TScriptedForm Form;
        Form->OpenCommandLinePaths(Command.Paths);
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), Songs);
        if (Message.isEmpty()) {
            QVERIFY(Form.Messages.empty());
        } else {
            QCOMPARE(Form.Messages.size(), size_t(1));
            QVERIFY2(Form.Messages[0].Text.contains(Message), qPrintable(Form.Messages[0].Text));
        }
    }

    void commandLineWordsThatAreNoPaths_data()
    {
        QTest::addColumn<QList<QByteArray>>("Arguments");
        QTest::addColumn<int>("Action");
        QTest::newRow("nothing") << QList<QByteArray>{} << int(TCommandLine::OpenWindow);
        QTest::newRow("help") << QList<QByteArray>{"--help"} << int(TCommandLine::ShowHelp);
        QTest::newRow("help, short") << QList<QByteArray>{"-h", "a.zip"} << int(TCommandLine::ShowHelp);
        QTest::newRow("version") << QList<QByteArray>{"a.zip", "--version"} << int(TCommandLine::ShowVersion);
        QTest::newRow("an unknown option") << QList<QByteArray>{"--bogus", "a.zip"} << int(TCommandLine::BadUse);
        QTest::newRow("help as a name") << QList<QByteArray>{"--", "--help"} << int(TCommandLine::OpenWindow);
    }
    void commandLineWordsThatAreNoPaths()
    {
        QFETCH(QList<QByteArray>, Arguments);
        QFETCH(int, Action);
        std::vector<const char *> Argv{"Tendrixer"};
        for (const QByteArray &Argument : Arguments)
            Argv.push_back(Argument.constData());
        const TCommandLine Command = ParseCommandLine(static_cast<int>(Argv.size()), Argv.data(), "/work");
        QCOMPARE(int(Command.Action), Action);
        if (Action == TCommandLine::OpenWindow && !Arguments.isEmpty())
            QCOMPARE(Command.Paths, std::vector<std::string>{"/work/--help"});
    }
};

QTEST_MAIN(AddingTest)
#include "adding_test.moc"
