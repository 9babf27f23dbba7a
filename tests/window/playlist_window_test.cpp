// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Export Checked as Playlist…" in the window, against real archives in a scratch folder: the file
// dialog and the messages answer by script, and the file written is read back as JSON.
#include "listtestutil.h"
#include "maphash.h"
#include "permissionutil.h"
#include "playlistjson.h"
#include "windowtestutil.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <sys/stat.h>

namespace {

// Builds small song archives, drops them on a scripted form, checks rows and runs the playlist
// export, then compares what was asked, what was reported and what lies in the output folder. A
// test installs its answer to the file dialog before it starts the export, because the menu
// handler asks for the file. The export runs on while the handler has returned, so the tests wait
// on the form's in-progress flag before they look at results. Archives and playlists go to two
// separate folders, renewed before each test run, so the output folder's entries show just what an
// export left.
struct TSong {
    std::string SongName;
    std::string Mapper;
    std::string Cover; // a picture's bytes; empty: none named
};

// A description whose one difficulty names Hard.dat, which the map hash covers.
std::string InfoDat(const TSong &Song)
{
    // The JSON is pieced together without escaping, so the names must hold no quotes or
    // backslashes. The cover is named under the same condition that makes Archive() pack
    // cover.png, which keeps description and archive in step.
    return R"({"_version":"2.0.0","_songName":")" + Song.SongName + R"(","_songAuthorName":"Band",)" +
           R"("_levelAuthorName":")" + Song.Mapper + R"(",)" +
           (Song.Cover.empty() ? std::string() : R"("_coverImageFilename":"cover.png",)") +
           R"("_difficultyBeatmapSets":[{"_beatmapCharacteristicName":"Standard","_difficultyBeatmaps":[)"
           R"({"_difficulty":"Hard","_beatmapFilename":"Hard.dat"}]}]})";
}

// Encodes a plain picture in memory. The result is binary and can hold zero bytes, so it has to be
// passed on as a std::string with its length, not as a C string.
std::string Png(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(QColor(20, 160, 90));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes.toStdString();
}

// Runs the event loop until the export has been reported; false if that took too long.
bool WaitForExport(TTendrixForm &Form)
{
    // A stuck export ends in false after 60 seconds instead of hanging the whole run.
    const QDeadlineTimer Deadline(60000);
    // The flag decides, not the signal: each pass looks again, so it does not matter which event
    // ended the inner loop.
    while (Form.PlaylistExportInProgress() && !Deadline.hasExpired()) {
        QEventLoop Loop;
        QObject::connect(&Form, &TTendrixForm::PlaylistExportDone, &Loop, &QEventLoop::quit);
        // Without this timer, a signal sent before the connection above was made would leave the
        // loop waiting for good. With it, the flag is read again after about 50 ms at the latest.
        QTimer::singleShot(50, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return !Form.PlaylistExportInProgress();
}

// One call of the file dialog: what it was opened for and the folder it was told to start in.
struct TAsked {
    TFileDialogKind Kind;
    QUrl StartIn;
};

} // namespace

class PlaylistWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    // Kept apart from Files so that Out->Entries() can be compared with an exact list; the dropped
    // archives would otherwise show up in it.
    std::unique_ptr<TTestDir> Out;
    QList<TAsked> Asked;

    // Writes a song archive and returns its full path. HardBytes tells one map from another: two
    // archives with equal Song and HardBytes count as the same map whatever their file names.
    std::string Archive(const std::string &Name, const TSong &Song, const std::string &HardBytes)
    {
        std::vector<TZipMember> Members{{"info.dat", InfoDat(Song)}, {"Hard.dat", HardBytes}};
        if (!Song.Cover.empty())
            Members.push_back({"cover.png", Song.Cover});
        WriteZip(Files->File(Name), Members);
        return Files->File(Name);
    }

    // The file dialog answers with File, or as cancelled when it is empty.
    void Answer(TScriptedForm &Form, const std::string &File)
    {
        // File is captured by value, as the caller's string may be gone when the dialog opens.
        // Asked is reached through this, so the call is recorded even when the answer is a cancel.
        Form->FileDlg = [this, File](TFileDialogKind Kind, const QUrl &StartIn) {
            Asked << TAsked{Kind, StartIn};
            return File.empty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(File))};
        };
    }

    // Calls the menu item's handler directly, so the item need not be enabled, and returns once
    // the export is over. A failed QVERIFY here leaves this helper but not the test that called
    // it.
    static void Export(TScriptedForm &Form)
    {
        Form->MenuItemExportPlaylistClick(Form->MenuItemExportPlaylist);
        QVERIFY(WaitForExport(*Form));
    }

    // Opens the list's menu as it is about to show, so that its items say whether they apply.
    static void MenuAboutToShow(TScriptedForm &Form) { emit Form->popupFilesMenu->aboutToShow(); }

private slots:
    void init()
    {
        // QtTest calls init() before each test function and each data row, so no row sees files or
        // dialog calls of the one before.
        Files = std::make_unique<TTestDir>();
        Out = std::make_unique<TTestDir>();
        Asked.clear();
    }

    // Checked rows in the list's order, each map once, a song without a map hash left out and
    // told; the cover is the first kept song's, made small.
    void checkedRowsBecomeThePlaylist_data()
    {
        QTest::addColumn<bool>("WithCover");
        QTest::newRow("the first song with a large cover") << true;
        QTest::newRow("no cover") << false;
    }

    void checkedRowsBecomeThePlaylist()
    {
        QFETCH(bool, WithCover);
        const TSong Bravo{"Bravo", "Mapper B", WithCover ? Png(1024, 1024) : std::string()};
        // Sorted by song name below: the list's order is not the drop's.
        const std::string B = Archive("b.zip", Bravo, "bravo map");
        // Zulu is dropped second but sorts last. It stays unchecked below and so must be missing
        // from the playlist without being reported as left out.
        const std::string A = Archive("a.zip", {"Zulu", "Mapper A", ""}, "zulu map");
        const std::string C = Archive("c.zip", {"Charlie", "Mapper C", ""}, "charlie map");
        // The same description and the same difficulty bytes as b.zip under another file name,
        // which makes it the duplicate that the export has to drop.
        const std::string Copy = Archive("d copy.zip", Bravo, "bravo map");
        // Its difficulty file lies in a folder inside the archive. The list takes the song, but
        // the export is expected to report that no map hash can be computed for it.
        WriteZip(Files->File("lost.zip"),
                 {{"info.dat", R"({"_songName":"Lost","_difficultyBeatmapSets":[{"_beatmapCharacteristicName":)"
                               R"("Standard","_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":)"
                               R"("maps/Easy.dat"}]}]})"},
                  {"maps/", ""},
                  {"maps/Easy.dat", "easy"}});
        const std::string Lost = Files->File("lost.zip");
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{B, A, Copy, C, Lost}));
        // One click sorts by song name: Bravo, Bravo, Charlie, Lost, Zulu. The playlist must
        // follow this order and not the one of the drop.
        Form->lsFilesColumnClick(colSongName);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename),
                 (QStringList{"b.zip", "d copy.zip", "c.zip", "lost.zip", "a.zip"}));
        // Keyed by file name because the sort has moved the rows. A row that is not in the map
        // makes at() throw, so an unexpected file cannot pass unnoticed.
        const std::map<QString, bool> Checked{{"b.zip", true},
                                              {"d copy.zip", true},
                                              {"c.zip", true},
                                              {"lost.zip", true},
                                              {"a.zip", false}};
        for (int Row = 0; Row < RowCount(Form->lsFiles); ++Row)
            SetChecked(Form->lsFiles, Row, Checked.at(CellText(Form->lsFiles, Row, colFilename)));

        // The base name holds a space and comes back below as the playlist's title, without the
        // extension.
        const std::string File = Out->File("Evening Set.bplist");
        Answer(Form, File);
        Export(Form);

        QCOMPARE(Asked.size(), 1);
        QCOMPARE(Asked[0].Kind, TFileDialogKind::SavePlaylist);
        // One message covers the whole export. It is a warning because songs were left out,
        // although the file was written.
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        // Of five rows four are checked; one of those is a duplicate and one has no hash, which
        // leaves 2 songs. The duplicate's line names the row that was kept, the earlier one in the
        // list.
        QCOMPARE(Form.Messages[0].Text,
                 QString::fromStdString(File) +
                     ": a playlist of 2 songs\n\nLeft out:\n"
                     "d copy.zip: the same map as b.zip\n"
                     "lost.zip: its map hash cannot be computed, and the game finds a playlist's songs by it");

        QFile Written(QString::fromStdString(File));
        QVERIFY(Written.open(QIODevice::ReadOnly));
        QJsonParseError Error;
        const QJsonObject Playlist = QJsonDocument::fromJson(Written.readAll(), &Error).object();
        QCOMPARE(Error.error, QJsonParseError::NoError);
        QCOMPARE(Playlist["playlistTitle"].toString(), "Evening Set");
        const QJsonArray Songs = Playlist["songs"].toArray();
        QCOMPARE(Songs.size(), 2);
        // The kept songs in list order, each with the archive its hash is taken from. Bravo is
        // expected from b.zip, the first of its two rows.
        const QList<std::pair<std::string, TSong>> Expected{{B, Bravo}, {C, {"Charlie", "Mapper C", ""}}};
        for (qsizetype i = 0; i < Songs.size(); ++i) {
            const QJsonObject Song = Songs[i].toObject();
            // The expected hash is computed from the archive, not written down, so the check is
            // that the playlist carries ComputeMapHash's result in both hash and levelid.
            const std::optional<TMapHash> Hash = ComputeMapHash(Expected[i].first);
            QVERIFY(Hash);
            const QString HashText = QString::fromStdString(PlaylistHashText(*Hash));
            QCOMPARE(Song["hash"].toString(), HashText);
            QCOMPARE(Song["levelid"].toString(), "custom_level_" + HashText);
            QCOMPARE(Song["songName"].toString(), QString::fromStdString(Expected[i].second.SongName));
            QCOMPARE(Song["levelAuthorName"].toString(), QString::fromStdString(Expected[i].second.Mapper));
        }
        // Without a cover the key must be absent altogether, not present with an empty text.
        QCOMPARE(Playlist.contains("image"), WithCover);
        if (WithCover) {
            const QImage Cover =
                QImage::fromData(QByteArray::fromBase64(Playlist["image"].toString().toLatin1()), "PNG");
            // The picture went in at 1024 by 1024 and has to come out at half that on each side.
            QCOMPARE(Cover.size(), QSize(512, 512));
        }
    }

    // Cancel writes nothing and asks nothing; the dialog opens where the last export went in
    // this run, which Add Files does not follow.
    void theFileDialogDecidesWhereAndWhether()
    {
        const std::string Song = Archive("a.zip", {"Alpha", "Mapper", Png(300, 100)}, "alpha map");
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{Song}));
        SetChecked(Form->lsFiles, 0, true);
        // Read before any export has been made, when the playlist dialog still starts in the same
        // folder as the one for adding files.
        const QUrl AddFrom = Form->DialogFolder();

        // An empty name makes the dialog answer as cancelled. Export() then returns at once if
        // nothing was started, as the flag is already down.
        Answer(Form, "");
        Export(Form);
        QCOMPARE(Asked.size(), 1);
        QCOMPARE(Asked[0].StartIn, AddFrom);
        QCOMPARE(Out->Entries(), std::vector<std::string>{});
        QCOMPARE(Form.Messages.size(), size_t(0));

        Answer(Form, Out->File("one.bplist"));
        Export(Form);
        QCOMPARE(Out->Entries(), std::vector<std::string>{"one.bplist"});
        // The cancelled attempt added no message, so this export's message is the first and its
        // index is 0.
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        QCOMPARE(Form.Messages[0].Text, QString::fromStdString(Out->File("one.bplist")) + ": a playlist of 1 song");

        // A cover wider than tall keeps its shape.
        QFile Written(QString::fromStdString(Out->File("one.bplist")));
        QVERIFY(Written.open(QIODevice::ReadOnly));
        const QJsonObject Playlist = QJsonDocument::fromJson(Written.readAll()).object();
        // Both sides are below the 512 of the large cover's case, and the picture keeps its 300 by
        // 100: it is neither squared nor enlarged.
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(Playlist["image"].toString().toLatin1())).size(),
                 QSize(300, 100));

        // Cancelled again, since the point here is the start folder that Answer() records, not
        // another file.
        Answer(Form, "");
        Export(Form);
        QCOMPARE(Asked.size(), 3);
        QCOMPARE(Asked[2].StartIn, QUrl::fromLocalFile(QString::fromStdString(Out->Path())));
        // The folder for adding files is still the one read before the exports, so the two dialogs
        // remember their places separately.
        QCOMPARE(Form->DialogFolder(), AddFrom);
    }

    void nothingCheckedDisablesTheItem()
    {
        const std::string Song = Archive("a.zip", {"Alpha", "Mapper", ""}, "alpha map");
        TScriptedForm Form;
        // The list is still empty here. The item's state is worked out when the menu is about to
        // show, so the signal has to be sent again after each change of the check marks.
        MenuAboutToShow(Form);
        QVERIFY(!Form->MenuItemExportPlaylist->isEnabled());
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{Song}));
        SetChecked(Form->lsFiles, 0, false);
        MenuAboutToShow(Form);
        QVERIFY(!Form->MenuItemExportPlaylist->isEnabled());

        // Reached anyway, it says so as Rename does, and asks for no file.
        Answer(Form, Out->File("x.bplist"));
        // Called without Export(), because no export is expected to start and there is nothing to
        // wait for.
        Form->MenuItemExportPlaylistClick(Form->MenuItemExportPlaylist);
        QCOMPARE(Asked.size(), 0);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Information);
        QVERIFY(Form.Messages[0].Text.startsWith("You have not checked any files"));

        SetChecked(Form->lsFiles, 0, true);
        MenuAboutToShow(Form);
        QVERIFY(Form->MenuItemExportPlaylist->isEnabled());
    }

    void aFolderItCannotWriteInGivesAWarning()
    {
        const std::string Song = Archive("a.zip", {"Alpha", "Mapper", ""}, "alpha map");
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{Song}));
        SetChecked(Form->lsFiles, 0, true);
        const std::string Locked = Out->File("locked");
        // Mode 0555 lets the folder be read and entered but not written in. The umask can take
        // bits away but not add any, so it stays unwritable for its owner too.
        QVERIFY(::mkdir(Locked.c_str(), 0555) == 0);
        const std::string File = Locked + "/list.bplist";
        Answer(Form, File);
        {
            // The export's thread, started here, checks permissions as this one does.
            TPermissionsBind Bind;
            // Bind must live until the export has finished, which Export() waits for, and must be
            // gone before the folder's mode is changed back.
            Export(Form);
        }
        ::chmod(Locked.c_str(), 0755);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Warning);
        QCOMPARE(Form.Messages[0].Text, QString::fromStdString(File) +
                                            ": not written: no new file could be made: no permission to write in "
                                            "that folder");
        QVERIFY(std::filesystem::is_empty(Locked)); // nor a half-written file beside it
    }

    // Closing the window, or Cancel in the progress dialog, stops the reading between songs
    // and joins its thread: nothing is written and nothing is reported after.
    void closingOrCancelStopsTheExport_data()
    {
        QTest::addColumn<bool>("ByClose");
        QTest::newRow("the window closed") << true;
        QTest::newRow("Cancel") << false;
    }

    void closingOrCancelStopsTheExport()
    {
        QFETCH(bool, ByClose);
        std::vector<std::string> Songs;
        // The difficulty bytes run from "0" to "19", so no two archives are the same map and each
        // of them has to be hashed.
        for (int i = 0; i < 20; ++i)
            Songs.push_back(Archive("s" + std::to_string(i) + ".zip", {"Song", "Mapper", ""}, std::to_string(i)));
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, Songs));
        for (int Row = 0; Row < RowCount(Form->lsFiles); ++Row)
            SetChecked(Form->lsFiles, Row, true);
        // The form keeps the reader below and the export's thread runs it, so the counter is
        // atomic and shared: it lives as long as either side still holds it.
        auto Hashed = std::make_shared<std::atomic<int>>(0);
        // Counts each song as its reading begins, then slows it by 50 ms. One after another, 20
        // songs take at least a second, which leaves time to stop the export midway.
        Form->PlaylistReaders.MapHash = [Hashed](const std::string &Path) {
            ++*Hashed;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return ComputeMapHash(Path);
        };
        Form->ProgressDelayMs = 0;
        Form->show();
        Answer(Form, Out->File("late.bplist"));
        // Export() would wait for the end; this test needs control back while the export is
        // running.
        Form->MenuItemExportPlaylistClick(Form->MenuItemExportPlaylist);
        // Two songs begun prove that the reading is under way. The macro keeps handling events
        // while it waits, so the window stays alive.
        QTRY_VERIFY(*Hashed >= 2);
        if (ByClose) {
            Form->close();
        } else {
            // Shown at once, as ProgressDelayMs says.
            QTRY_VERIFY(Form->findChild<QProgressDialog *>());
            auto *Button = Form->findChild<QProgressDialog *>()->findChild<QPushButton *>();
            QVERIFY(Button);
            QTest::mouseClick(Button, Qt::LeftButton);
        }
        // Checked without any waiting: the export must be over by the time close() or the click
        // has returned.
        QVERIFY(!Form->PlaylistExportInProgress());
        const int HashedWhenStopped = *Hashed;
        // At 50 ms a song, 200 ms would be enough for several more. A count that stands still
        // shows that no thread went on reading.
        QTest::qWait(200);
        QCOMPARE(*Hashed, HashedWhenStopped);
        QVERIFY(HashedWhenStopped < 20);
        QCOMPARE(Out->Entries(), std::vector<std::string>{});
        QCOMPARE(Form.Messages.size(), size_t(0));
    }

    // The Menu key opens the list's menu; Up from nothing chosen reaches its last item, and
    // Enter takes it.
    void theItemIsReachedWithKeys()
    {
        const std::string Song = Archive("a.zip", {"Alpha", "Mapper", ""}, "alpha map");
        TScriptedForm Form;
        QVERIFY(DropAndWait(*Form, std::vector<std::string>{Song}));
        SetChecked(Form->lsFiles, 0, true);
        Form->resize(760, 520);
        Form->move(0, 0);
        Form->show();
        // Keyboard focus needs an active window, so the window is activated and waited for before
        // the list gets the focus.
        QApplication::setActiveWindow(Form.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.Form.get()));
        SetCurrentRow(Form->lsFiles, 0);
        Form->lsFiles->setFocus();
        Answer(Form, "");
        QTest::keyClick(Form->lsFiles, Qt::Key_Menu);
        QCOMPARE(QApplication::activePopupWidget(), Form->popupFilesMenu);
        // With no item active, Up wraps round to the end of the menu. This therefore also fixes
        // the export as the last item that can be chosen.
        QTest::keyClick(Form->popupFilesMenu, Qt::Key_Up);
        QCOMPARE(Form->popupFilesMenu->activeAction(), Form->MenuItemExportPlaylist);
        QTest::keyClick(Form->popupFilesMenu, Qt::Key_Return);
        // Waits for the dialog call, as the action need not have run by the time the key press
        // returns. The dialog answers as cancelled, so no export follows.
        QTRY_COMPARE(Asked.size(), 1);
        QCOMPARE(Asked[0].Kind, TFileDialogKind::SavePlaylist);
        QVERIFY(!Form->popupFilesMenu->isVisible());
    }
};

// Written out by hand; the QApplication has to exist before any test creates a widget, and it
// outlives the test object.
int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    PlaylistWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "playlist_window_test.moc"
