// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Install Checked Songs…" in the window, against real archives and a fake game in a scratch home
// folder: the question, the folder choice and the file dialog answer by script (or, for the keys,
// the real dialogs are driven with key presses), and the disk is looked at after.
#include "windowtestutil.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string &Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0;
}

// The names in Folder, sorted; none when it is no folder.
std::vector<std::string> NamesIn(const std::string &Folder)
{
    std::vector<std::string> Names;
    std::error_code Error;
    for (const fs::directory_entry &Entry : fs::directory_iterator(Folder, Error))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Every file under Folder with its bytes, by its path inside.
std::map<std::string, std::string> Contents(const std::string &Folder)
{
    std::map<std::string, std::string> Files;
    for (const fs::directory_entry &Entry : fs::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file())
            Files[fs::relative(Entry.path(), Folder).string()] = ReadWholeFile(Entry.path().string());
    return Files;
}

bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs = 60000)
{
    const QDeadlineTimer Deadline(TimeoutMs);
    while (!Done() && !Deadline.hasExpired()) {
        QEventLoop Loop;
        QTimer::singleShot(10, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return Done();
}

// Answers the next modal message box (or, with Box false, the next other dialog) once it has
// the focus: Keys pressed one by one, each to the widget with the focus then, after a look at it.
class TDialogKeys {
public:
    TDialogKeys(bool Box, std::vector<QKeyCombination> Keys, std::function<void(QWidget *Dialog)> Look = {})
        : Box(Box), Keys(std::move(Keys)), Look(std::move(Look))
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] { Step(); });
        Poll.start(10);
    }
    bool Answered = false;
    QString Focused; // what had the focus when the dialog came up, as a screen reader names it

private:
    void Step()
    {
        QWidget *Dialog = QApplication::activeModalWidget();
        QWidget *Focus = QApplication::focusWidget();
        if (!Dialog || !Dialog->isVisible() || !Focus || Focus->window() != Dialog ||
            (qobject_cast<QMessageBox *>(Dialog) != nullptr) != Box)
            return;
        Poll.stop();
        Focused = Focus->property("text").toString().remove('&');
        if (Look)
            Look(Dialog);
        Answered = true;
        for (const QKeyCombination Key : Keys)
            QTest::keyClick(QApplication::focusWidget(), Key.key(), Key.keyboardModifiers());
    }
    bool Box;
    std::vector<QKeyCombination> Keys;
    std::function<void(QWidget *)> Look;
    QTimer Poll;
};

} // namespace

class InstallWindowTest : public QObject {
    Q_OBJECT

    TTestDir Root;
    TTestDir Temp;
    std::vector<std::unique_ptr<TScopedEnv>> Env;
    std::unique_ptr<TTestDir> Files;
    std::string Home, Instance, Shared, Elsewhere;

    // What the install's dialogs were asked, and what they answer.
    struct TScript {
        QStringList Questions;
        std::deque<TInstallAnswer> Answers;
        QList<QStringList> Offered;
        QList<int> Current;
        std::deque<TFolderChoice> Choices;
        QList<TFileDialogKind> FileKinds;
        QList<QUrl> StartIn;
        std::deque<std::string> Picks; // empty: cancelled
    };
    TScript Script;

    std::string SettingsFile() const { return Root.File("config/tendrixer/tendrixer.conf"); }
    std::string TrashFiles() const { return Root.File("data/Trash/files"); }

    void Answer(TScriptedForm &Form)
    {
        Form->InstallQuestionDlg = [this](const QString &Text) {
            Script.Questions << Text;
            if (Script.Answers.empty())
                return TInstallAnswer::Cancel;
            const TInstallAnswer Next = Script.Answers.front();
            Script.Answers.pop_front();
            return Next;
        };
        Form->FolderChoiceDlg = [this](const QStringList &Found, int Current) {
            Script.Offered << Found;
            Script.Current << Current;
            if (Script.Choices.empty())
                return TFolderChoice{};
            const TFolderChoice Next = Script.Choices.front();
            Script.Choices.pop_front();
            return Next;
        };
        Form->FileDlg = [this](TFileDialogKind Kind, const QUrl &StartIn) {
            Script.FileKinds << Kind;
            Script.StartIn << StartIn;
            std::string Pick;
            if (!Script.Picks.empty()) {
                Pick = Script.Picks.front();
                Script.Picks.pop_front();
            }
            return Pick.empty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Pick))};
        };
    }

    // A window with the songs dropped and checked, answering by Script.
    void Open(TScriptedForm &Form, const QStringList &Songs)
    {
        Answer(Form);
        QVERIFY(DropAndWait(*Form, Songs));
        for (int Row = 0; Row < RowCount(Form->lsFiles); ++Row)
            SetChecked(Form->lsFiles, Row, true);
    }

    QString Song(const std::string &Name, const std::string &Title)
    {
        return MakeSongArchive(*Files, Name, {Title, "Band", "", "Hard"});
    }

    // An archive that unpacks to 8 MiB that does not compress: many chunks to stop between.
    QString BigSong(const std::string &Name, const std::string &Title)
    {
        std::string Noise(8 << 20, '\0');
        std::mt19937 Random(7);
        for (char &Byte : Noise)
            Byte = static_cast<char>(Random());
        WriteZip(Files->File(Name), {{"Info.dat", SongJson({Title, "Band", "", "Hard"})}, {"song.ogg", Noise, true}});
        return QString::fromStdString(Files->File(Name));
    }

    void Keep(const std::string &Folder)
    {
        QSettings(QString::fromStdString(SettingsFile()), QSettings::IniFormat)
            .setValue("InstallFolder", QString::fromStdString(Folder));
    }

    static bool WaitForInstall(TScriptedForm &Form)
    {
        return WaitUntil([&] { return !Form->InstallInProgress(); });
    }

    // Runs the install as the menu item does, and waits for its report.
    static void Install(TScriptedForm &Form)
    {
        Form.Messages.clear();
        Form->MenuItemInstallSongsClick(Form->MenuItemInstallSongs);
        QVERIFY(WaitForInstall(Form));
    }

    static QString Undo(TScriptedForm &Form)
    {
        Form.Messages.clear();
        Form->MenuItemUndoRename->trigger();
        if (!WaitUntil([&] { return !Form->UndoInProgress(); }))
            return "the undo did not end";
        return Form.Messages.size() == 1 ? Form.Messages[0].Text : QString("no single message");
    }

    static void ShowActive(TTendrixForm &Form)
    {
        Form.resize(760, 520);
        Form.move(0, 0);
        Form.show();
        QApplication::setActiveWindow(&Form);
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }

private slots:
    void initTestCase()
    {
        Home = Root.File("home");
        Instance = Home + "/BSManager/BSInstances/1.40.0/Beat Saber_Data/CustomLevels";
        Shared = Home + "/BSManager/SharedContent/SharedMaps/CustomLevels";
        Elsewhere = Root.File("elsewhere");
        for (const auto &[Name, Value] :
             std::vector<std::pair<const char *, std::string>>{{"HOME", Home},
                                                               {"XDG_CONFIG_HOME", Root.File("config")},
                                                               {"XDG_DATA_HOME", Root.File("data")},
                                                               {"TEMP", Temp.Path()}})
            Env.push_back(std::make_unique<TScopedEnv>(Name, Value.c_str()));
    }

    // Each test starts with a game of two song folders, an empty folder elsewhere, no settings
    // and an empty trash.
    void init()
    {
        Files = std::make_unique<TTestDir>();
        Script = {};
        for (const std::string &Folder : {Home, Elsewhere, Root.File("config"), Root.File("data")})
            fs::remove_all(Folder);
        for (const std::string &Folder : {Instance, Shared, Elsewhere})
            fs::create_directories(Folder);
    }

    // N is the rows checked; the kept folder comes before the game's. The archives and the rows
    // stay as they were, and nothing is written to the settings.
    void theQuestionCountsTheSongsAndInstallUsesTheKeptFolder_data()
    {
        QTest::addColumn<int>("Count");
        QTest::addColumn<QString>("Question");
        QTest::addColumn<QString>("Report");
        QTest::newRow("one song") << 1 << "Install 1 song into %1?"
                                  << "Installed 1 song into %1.";
        QTest::newRow("three songs") << 3 << "Install 3 songs into %1?"
                                     << "Installed 3 songs into %1.";
    }
    void theQuestionCountsTheSongsAndInstallUsesTheKeptFolder()
    {
        QFETCH(int, Count);
        QFETCH(QString, Question);
        QFETCH(QString, Report);
        Keep(Elsewhere);
        const QByteArray Settings = QByteArray::fromStdString(ReadWholeFile(SettingsFile()));
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta"), Song("c.zip", "Gamma"), Song("d.zip", "Delta")});
        for (int Row = Count; Row < 4; ++Row)
            SetChecked(Form->lsFiles, Row, false);
        const QStringList Rows = FullFilenames(Form->lsFiles);
        const auto Archives = Contents(Files->Path());
        Script.Answers = {TInstallAnswer::Install};
        Install(Form);

        QCOMPARE(Script.Questions, QStringList{Question.arg(QString::fromStdString(Elsewhere))});
        QCOMPARE(Script.Offered.size(), 0);
        const std::vector<std::string> All{"Band - Alpha (Hard)", "Band - Beta (Hard)", "Band - Gamma (Hard)"};
        QCOMPARE(NamesIn(Elsewhere), std::vector<std::string>(All.begin(), All.begin() + Count));
        QCOMPARE(NamesIn(Elsewhere + "/Band - Alpha (Hard)"), (std::vector<std::string>{"Info.dat", "cover.jpg"}));
        QCOMPARE(NamesIn(Instance), std::vector<std::string>{});
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        QCOMPARE(Form.Messages[0].Text, Report.arg(QString::fromStdString(Elsewhere)));
        QCOMPARE(FullFilenames(Form->lsFiles), Rows);
        QCOMPARE(Contents(Files->Path()), Archives);
        QCOMPARE(QByteArray::fromStdString(ReadWholeFile(SettingsFile())), Settings);
    }

    // Nothing kept: the question names the game's first song folder, and installing there
    // writes no setting, so that the game's folder is followed wherever it moves.
    void withNothingKeptTheGamesFirstFolderIsAsked()
    {
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha")});
        Script.Answers = {TInstallAnswer::Install};
        Install(Form);
        QCOMPARE(Script.Questions, QStringList{"Install 1 song into " + QString::fromStdString(Instance) + "?"});
        QCOMPARE(NamesIn(Instance), std::vector<std::string>{"Band - Alpha (Hard)"});
        QVERIFY(!Exists(SettingsFile()));
    }

    // Another folder: the game's are offered first, then any folder through the folder dialog.
    // The choice is where the songs go and is kept, alone, for the next start.
    void anotherFolderIsChosenAndKept_data()
    {
        QTest::addColumn<bool>("AnyFolder");
        QTest::newRow("a game's folder") << false;
        QTest::newRow("any folder") << true;
    }
    void anotherFolderIsChosenAndKept()
    {
        QFETCH(bool, AnyFolder);
        const std::string Chosen = AnyFolder ? Elsewhere : Shared;
        {
            TScriptedForm Form;
            Open(Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
            Script.Answers = {TInstallAnswer::OtherFolder};
            Script.Choices = {AnyFolder ? TFolderChoice{TFolderChoice::AnyFolder, -1}
                                        : TFolderChoice{TFolderChoice::Found, 1}};
            Script.Picks = {Elsewhere};
            Install(Form);
            const QStringList GameFolders{QString::fromStdString(Instance), QString::fromStdString(Shared)};
            QCOMPARE(Script.Offered, QList<QStringList>{GameFolders});
            QCOMPARE(Script.Current, QList<int>{0});
            if (AnyFolder) {
                QCOMPARE(Script.FileKinds, QList<TFileDialogKind>{TFileDialogKind::InstallFolder});
                QCOMPARE(Script.StartIn, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Instance))});
            } else {
                QCOMPARE(Script.FileKinds.size(), 0);
            }
            QCOMPARE(NamesIn(Chosen), (std::vector<std::string>{"Band - Alpha (Hard)", "Band - Beta (Hard)"}));
            QCOMPARE(NamesIn(Instance), std::vector<std::string>{});
            QCOMPARE(ReadWholeFile(SettingsFile()), "[General]\nInstallFolder=" + Chosen + "\n");
        }
        // The next start asks about the kept folder, and offers the game's with it marked
        // where it is one of them.
        Script = {};
        TScriptedForm Next;
        Open(Next, {Song("c.zip", "Gamma")});
        Script.Answers = {TInstallAnswer::OtherFolder};
        Install(Next);
        QCOMPARE(Script.Questions, QStringList{"Install 1 song into " + QString::fromStdString(Chosen) + "?"});
        QCOMPARE(Script.Current, QList<int>{AnyFolder ? -1 : 1});
        QCOMPARE(Next.Messages.size(), size_t(0));
    }

    // Cancel at any step installs nothing, writes no setting and tells nothing.
    void cancelAnywhereWritesNothing_data()
    {
        QTest::addColumn<int>("Step"); // 0: the question, 1: the folder choice, 2: the folder dialog
        QTest::newRow("the question") << 0;
        QTest::newRow("the choice") << 1;
        QTest::newRow("the folder dialog") << 2;
    }
    void cancelAnywhereWritesNothing()
    {
        QFETCH(int, Step);
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha")});
        Script.Answers = {Step == 0 ? TInstallAnswer::Cancel : TInstallAnswer::OtherFolder};
        if (Step == 2)
            Script.Choices = {TFolderChoice{TFolderChoice::AnyFolder, -1}};
        Install(Form);
        QCOMPARE(Script.Questions.size(), 1);
        QCOMPARE(Script.Offered.size(), Step >= 1 ? 1 : 0);
        QCOMPARE(Script.FileKinds.size(), Step == 2 ? 1 : 0);
        for (const std::string &Folder : {Instance, Shared, Elsewhere})
            QCOMPARE(NamesIn(Folder), std::vector<std::string>{});
        QVERIFY(!Exists(SettingsFile()));
        QCOMPARE(Form.Messages.size(), size_t(0));
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
    }

    // No folder known, none kept and no game found, or the kept folder gone since: nothing to ask
    // about, so the folder dialog comes first. A game still found is asked about instead.
    void withNoFolderKnownTheChoiceComesFirst_data()
    {
        QTest::addColumn<bool>("KeptGone");
        QTest::addColumn<bool>("Game");
        QTest::newRow("nothing kept, no game") << false << false;
        QTest::newRow("the kept folder gone, no game") << true << false;
        QTest::newRow("the kept folder gone, a game") << true << true;
    }
    void withNoFolderKnownTheChoiceComesFirst()
    {
        QFETCH(bool, KeptGone);
        QFETCH(bool, Game);
        if (KeptGone)
            Keep(Root.File("unplugged/CustomLevels"));
        if (!Game)
            fs::remove_all(Home + "/BSManager");
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha")});
        Script.Answers = {TInstallAnswer::Install};
        Script.Picks = {Elsewhere};
        Install(Form);
        if (Game) {
            QCOMPARE(Script.Questions, QStringList{"Install 1 song into " + QString::fromStdString(Instance) + "?"});
            QCOMPARE(NamesIn(Instance), std::vector<std::string>{"Band - Alpha (Hard)"});
            return;
        }
        QCOMPARE(Script.Questions.size(), 0);
        QCOMPARE(Script.Offered.size(), 0);
        QCOMPARE(Script.FileKinds, QList<TFileDialogKind>{TFileDialogKind::InstallFolder});
        QCOMPARE(Script.StartIn, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Home))});
        QCOMPARE(NamesIn(Elsewhere), std::vector<std::string>{"Band - Alpha (Hard)"});
        QCOMPARE(ReadWholeFile(SettingsFile()), "[General]\nInstallFolder=" + Elsewhere + "\n");
    }

    // Installed, already there (the same map, under whatever name) and a name something else
    // has: the report counts the first two as in the game and tells each that was not installed.
    void theReportTellsWhatWasInstalledAndWhatWasNot()
    {
        Keep(Elsewhere);
        {
            TScriptedForm First;
            Open(First, {Song("a.zip", "Alpha")});
            Script.Answers = {TInstallAnswer::Install};
            Install(First);
        }
        fs::rename(Elsewhere + "/Band - Alpha (Hard)", Elsewhere + "/alpha by hand");
        fs::create_directories(Elsewhere + "/Band - Gamma (Hard)");
        WriteWholeFile(Elsewhere + "/Band - Gamma (Hard)/notes.txt", "not a song");
        Script = {};
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta"), Song("c.zip", "Gamma")});
        Script.Answers = {TInstallAnswer::Install};
        Install(Form);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        QCOMPARE(Form.Messages[0].Text, "Installed 1 song into " + QString::fromStdString(Elsewhere) +
                                            ".\nAlready there: 1 song.\n\n"
                                            "a.zip: Already installed as alpha by hand\n"
                                            "c.zip: not installed: Band - Gamma (Hard) holds something else");
        QCOMPARE(NamesIn(Elsewhere),
                 (std::vector<std::string>{"Band - Beta (Hard)", "Band - Gamma (Hard)", "alpha by hand"}));
        QCOMPARE(NamesIn(Elsewhere + "/Band - Gamma (Hard)"), std::vector<std::string>{"notes.txt"});
        QCOMPARE(RowCount(Form->lsFiles), 3);
        // Only what this pass made is for its undo.
        QCOMPARE(Form->MenuItemUndoRename->toolTip(), "Moves the 1 song folder of the last install to the trash");

        // Everything already there is all in the game: no warning.
        Script.Answers = {TInstallAnswer::Install};
        SetChecked(Form->lsFiles, 2, false);
        Install(Form);
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        QCOMPARE(Form.Messages[0].Text, "Installed 0 songs into " + QString::fromStdString(Elsewhere) +
                                            ".\nAlready there: 2 songs.\n\n"
                                            "a.zip: Already installed as alpha by hand\n"
                                            "b.zip: Already installed as Band - Beta (Hard)");
    }

    // Stopped within a big song, by Cancel in the progress dialog or by closing the window: the
    // thread is joined, the song before it is in place, and nothing half-done is left.
    void stoppingMidwayLeavesNothingHalfDone_data()
    {
        QTest::addColumn<bool>("CloseWindow");
        QTest::newRow("Cancel, with Escape") << false;
        QTest::newRow("closing the window") << true;
    }
    void stoppingMidwayLeavesNothingHalfDone()
    {
        QFETCH(bool, CloseWindow);
        Keep(Elsewhere);
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha"), BigSong("b.zip", "Beta")});
        ShowActive(*Form);
        Form->ProgressDelayMs = 0;
        auto Chunks = std::make_shared<std::atomic<int>>(0);
        Form->InstallPace = [Chunks] {
            ++*Chunks;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        Script.Answers = {TInstallAnswer::Install};
        Form->MenuItemInstallSongsClick(Form->MenuItemInstallSongs);
        QVERIFY(Form->InstallInProgress());
        QProgressDialog *Progress = nullptr;
        QVERIFY(WaitUntil([&] {
            Progress = Form->findChild<QProgressDialog *>();
            return Progress && Progress->isVisible() && *Chunks >= 3 &&
                   Progress->labelText().startsWith("Installing song 2 of 2: b.zip\n");
        }));
        QVERIFY2(!Progress->labelText().endsWith("\n0 bytes unpacked"), qPrintable(Progress->labelText()));
        if (CloseWindow) {
            QVERIFY(Form->close());
        } else {
            QApplication::setActiveWindow(Progress);
            QVERIFY(QTest::qWaitForWindowActive(Progress));
            QTest::keyClick(Progress, Qt::Key_Escape);
        }
        QVERIFY(!Form->InstallInProgress());
        const int ChunksWhenStopped = *Chunks;
        QTest::qWait(100);
        QCOMPARE(*Chunks, ChunksWhenStopped);
        QVERIFY(ChunksWhenStopped < 32); // 8 MiB in 256 KiB chunks: stopped within the song
        QCOMPARE(NamesIn(Elsewhere), std::vector<std::string>{"Band - Alpha (Hard)"});
        if (CloseWindow) {
            QCOMPARE(Form.Messages.size(), size_t(0));
            return;
        }
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        QCOMPARE(Form.Messages[0].Text,
                 "Installed 1 song into " + QString::fromStdString(Elsewhere) + ".\n\nb.zip: not installed: cancelled");
        QVERIFY(WaitUntil([&] { return !Form->findChild<QProgressDialog *>(); }));
        QVERIFY(Form->MenuItemInstallSongs->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Install");
    }

    // A trigger with nothing checked, as from a menu opened before the last tick went, gets
    // Rename's message; the item itself follows the ticks, however they are set.
    void theItemFollowsTheTicks()
    {
        TScriptedForm Form;
        Answer(Form);
        QVERIFY(!Form->MenuItemInstallSongs->isEnabled());
        QVERIFY(DropAndWait(*Form, QStringList{Song("a.zip", "Alpha"), Song("b.zip", "Beta")}));
        QVERIFY(!Form->MenuItemInstallSongs->isEnabled());
        SetChecked(Form->lsFiles, 1, true);
        QVERIFY(Form->MenuItemInstallSongs->isEnabled());
        Form->btnToggleCheckboxesClick(Form->btnToggleCheckboxes);
        QVERIFY(Form->MenuItemInstallSongs->isEnabled()); // the first row now
        Form->btnToggleCheckboxesClick(Form->btnToggleCheckboxes);
        QVERIFY(Form->MenuItemInstallSongs->isEnabled());
        SetChecked(Form->lsFiles, 1, false);
        QVERIFY(!Form->MenuItemInstallSongs->isEnabled());
        Form->MenuItemInstallSongsClick(Form->MenuItemInstallSongs);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Text, "You have not checked any files you would like to rename.\n\n"
                                        "Please check at least one file and try again.");
        QCOMPARE(Script.Questions.size(), 0);
        SetChecked(Form->lsFiles, 0, true);
        Form->btnClearListClick(Form->btnClearList);
        QVERIFY(!Form->MenuItemInstallSongs->isEnabled());
    }

    // The whole way with keys alone, through the real dialogs: Space ticks a row, Ctrl+I asks,
    // Alt+F chooses another folder, the arrows and Enter pick it; next time Escape cancels the
    // question and Enter, its default, installs.
    void ctrlIAndTheWholeFlowWithKeys()
    {
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, QStringList{Song("a.zip", "Alpha"), Song("b.zip", "Beta")}));
        ShowActive(*Form);
        SetCurrentRow(Form->lsFiles, 0);
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(Form.Messages.size(), size_t(0)); // nothing ticked: the key does nothing
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        {
            QString Question;
            QStringList Offered;
            TDialogKeys AskKeys(true, {Qt::ALT | Qt::Key_F},
                                [&](QWidget *Dialog) { Question = qobject_cast<QMessageBox *>(Dialog)->text(); });
            TDialogKeys ChooseKeys(false, {QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Return)},
                                   [&](QWidget *Dialog) {
                                       const auto *List = Dialog->findChild<QListWidget *>();
                                       for (int Row = 0; Row < List->count(); ++Row)
                                           Offered << List->item(Row)->text();
                                   });
            QTest::keyClick(Form->lsFiles, Qt::Key_I, Qt::ControlModifier);
            QVERIFY(WaitForInstall(Form));
            QVERIFY(AskKeys.Answered && ChooseKeys.Answered);
            QCOMPARE(Question, "Install 1 song into " + QString::fromStdString(Instance) + "?");
            QCOMPARE(AskKeys.Focused, "Install");
            QCOMPARE(Offered, (QStringList{QString::fromStdString(Instance), QString::fromStdString(Shared),
                                           QString::fromUtf8("Any other folder…")}));
        }
        QCOMPARE(NamesIn(Shared), std::vector<std::string>{"Band - Alpha (Hard)"});
        QCOMPARE(Form.Messages.size(), size_t(1));
        // The list keeps the window's focus for when the window is active again; offscreen,
        // nothing gives it the activation back after a dialog, as a desktop does.
        QCOMPARE(Form->focusWidget(), Form->lsFiles);
        ShowActive(*Form);

        QTest::keyClick(Form->lsFiles, Qt::Key_Down);
        QTest::keyClick(Form->lsFiles, Qt::Key_Space);
        {
            TDialogKeys Cancel(true, {QKeyCombination(Qt::Key_Escape)});
            QTest::keyClick(Form->lsFiles, Qt::Key_I, Qt::ControlModifier);
            QVERIFY(Cancel.Answered);
        }
        ShowActive(*Form);
        QCOMPARE(NamesIn(Shared), std::vector<std::string>{"Band - Alpha (Hard)"});
        QCOMPARE(Form.Messages.size(), size_t(1));
        {
            QString Question;
            TDialogKeys Install(true, {QKeyCombination(Qt::Key_Return)},
                                [&](QWidget *Dialog) { Question = qobject_cast<QMessageBox *>(Dialog)->text(); });
            QTest::keyClick(Form->lsFiles, Qt::Key_I, Qt::ControlModifier);
            QVERIFY(WaitForInstall(Form));
            QVERIFY(Install.Answered);
            QCOMPARE(Install.Focused, "Install");
            QCOMPARE(Question, "Install 2 songs into " + QString::fromStdString(Shared) + "?");
        }
        QCOMPARE(NamesIn(Shared), (std::vector<std::string>{"Band - Alpha (Hard)", "Band - Beta (Hard)"}));
        QCOMPARE(Form.Messages.size(), size_t(2));
        QCOMPARE(Form.Messages[1].Text,
                 "Installed 1 song into " + QString::fromStdString(Shared) +
                     ".\nAlready there: 1 song.\n\na.zip: Already installed as Band - Alpha (Hard)");
    }

    // Undo Install: each folder the pass made goes to the trash when nothing in it changed
    // since; one that changed, or went, stays, and the report says so.
    void undoTrashesTheFoldersNothingChangedIn_data()
    {
        QTest::addColumn<int>("Change"); // 0: none, 1: a file added, 2: a file written, 3: the folder gone
        QTest::addColumn<QString>("Said");
        QTest::newRow("nothing changed") << 0 << "";
        QTest::newRow("a file added") << 1 << "it changed since it was installed, so it stays where it is";
        QTest::newRow("a file written") << 2 << "it changed since it was installed, so it stays where it is";
        QTest::newRow("the folder gone") << 3 << "it is no longer there";
    }
    void undoTrashesTheFoldersNothingChangedIn()
    {
        QFETCH(int, Change);
        QFETCH(QString, Said);
        Keep(Elsewhere);
        fs::create_directories(Elsewhere + "/Earlier Song");
        TScriptedForm Form;
        Open(Form, {Song("a.zip", "Alpha"), Song("b.zip", "Beta")});
        Script.Answers = {TInstallAnswer::Install};
        Install(Form);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Install");
        QVERIFY(Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->toolTip(), "Moves the 2 song folders of the last install to the trash");
        const std::string Beta = Elsewhere + "/Band - Beta (Hard)";
        const auto BetaBefore = Contents(Beta);
        if (Change == 1)
            WriteWholeFile(Beta + "/extra.dat", "added by hand");
        if (Change == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            WriteWholeFile(Beta + "/Info.dat", ReadWholeFile(Beta + "/Info.dat"));
        }
        if (Change == 3)
            fs::remove_all(Beta);

        const QString Report = Undo(Form);
        if (Change == 0) {
            QCOMPARE(Report, "Moved 2 song folders of the last install to the trash.");
            QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        } else {
            QCOMPARE(Report, "Moved 1 song folder of the last install to the trash.\n\nBand - Beta (Hard): " + Said);
            QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        }
        std::vector<std::string> Trashed{"Band - Alpha (Hard)"};
        if (Change == 0)
            Trashed.push_back("Band - Beta (Hard)");
        QCOMPARE(NamesIn(TrashFiles()), Trashed);
        QCOMPARE(Contents(TrashFiles() + "/Band - Alpha (Hard)").size(), size_t(2));
        QVERIFY(Exists(Root.File("data/Trash/info/Band - Alpha (Hard).trashinfo")));
        std::vector<std::string> Left{"Earlier Song"};
        if (Change == 1 || Change == 2)
            Left.insert(Left.begin(), "Band - Beta (Hard)");
        QCOMPARE(NamesIn(Elsewhere), Left);
        if (Change == 2)
            QCOMPARE(Contents(Beta), BetaBefore);
        // Taken back as far as it goes: nothing is left to undo, and the rows stay.
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Rename");
        QCOMPARE(RowCount(Form->lsFiles), 2);
    }

    // The last pass is the one undone, a rename or an install, and the item says which.
    void theLastPassOfEitherKindIsUndone()
    {
        Keep(Elsewhere);
        TScriptedForm Form;
        Answer(Form);
        QVERIFY(DropAndWait(*Form, QStringList{Song("a.zip", "Alpha"), Song("b.zip", "Beta"), Song("c.zip", "Gamma")}));
        const auto Rename = [&](int Row) {
            SetChecked(Form->lsFiles, Row, true);
            Form.Answer = QMessageBox::Yes; // the renamed row leaves the list
            Form->btnRenameFilesClick(Form->btnRenameFiles);
        };
        const auto Archives = [&] { return NamesIn(Files->Path()); };
        Rename(0);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Rename");
        QCOMPARE(Archives(), (std::vector<std::string>{"Band - Alpha (Hard).zip", "b.zip", "c.zip"}));

        SetChecked(Form->lsFiles, 0, true);
        SetChecked(Form->lsFiles, 1, true);
        Script.Answers = {TInstallAnswer::Install};
        Install(Form);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Install");
        QCOMPARE(Undo(Form), "Moved 2 song folders of the last install to the trash.");
        QCOMPARE(NamesIn(Elsewhere), std::vector<std::string>{});
        // The rename before it is not undone with it, nor after it.
        QCOMPARE(Archives(), (std::vector<std::string>{"Band - Alpha (Hard).zip", "b.zip", "c.zip"}));
        QVERIFY(!Form->MenuItemUndoRename->isEnabled());

        Script.Answers = {TInstallAnswer::Install};
        Install(Form);
        SetChecked(Form->lsFiles, 0, false);
        SetChecked(Form->lsFiles, 1, false);
        Rename(0);
        QCOMPARE(Form->MenuItemUndoRename->text(), "Undo Rename");
        QCOMPARE(Archives(), (std::vector<std::string>{"Band - Alpha (Hard).zip", "Band - Beta (Hard).zip", "c.zip"}));
        QCOMPARE(Undo(Form), "1 archive has its old name again.");
        QCOMPARE(Archives(), (std::vector<std::string>{"Band - Alpha (Hard).zip", "b.zip", "c.zip"}));
        QCOMPARE(NamesIn(Elsewhere), (std::vector<std::string>{"Band - Beta (Hard)", "Band - Gamma (Hard)"}));
    }
};

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    InstallWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "install_window_test.moc"
