// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "droperror.h"
#include "songarchive.h"
#include "windowtestutil.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

// Drives the main window the way a user would, by drops, clicks, keys and menu handlers, and reads
// the result back from its widgets. Most tests build a form of their own, write archives into the
// shared Files folder, hand them to DropAndWait and then compare rows, edit boxes and button
// states. Where a slot has a twin ending in _data, Qt Test runs the twin first and then the slot
// once for each row it added. The tests share the TEMP setting and the default locale, so a test
// that changes either has to put it back before it ends.
class MainWindowTest : public QObject {
    Q_OBJECT

    TTestDir Files;
    // Kept apart from Files so that the archives a test writes there don't count as scratch left
    // behind when cleanup lists this folder.
    TTestDir Temp;
    // Filled in initTestCase and kept until the test object goes. Members are destroyed in reverse
    // order, so this goes before the folder its value names.
    std::unique_ptr<TScopedEnv> TempEnv;

    // Files lives through the whole run and names such as a.zip recur with other tags, so a test
    // calls this for each archive it drops instead of counting on one from an earlier test. The
    // default tags lead to the new name "Artist - Title (Easy,Hard).zip".
    QString Song(const std::string &Name, const TSongInfo &Info = {"Title", "Artist", "Mapper", "Easy,Hard"})
    {
        return MakeSongArchive(Files, Name, Info);
    }

    // The flags follow the order of the comparisons below. By default a failed QCOMPARE returns
    // from this helper only: the test is marked as failed but goes on after the call.
    static void ExpectButtons(TTendrixForm &Form, bool Clear, bool Toggle, bool Remove, bool Flip, bool Rename)
    {
        QCOMPARE(Form.btnClearList->isEnabled(), Clear);
        QCOMPARE(Form.btnToggleCheckboxes->isEnabled(), Toggle);
        QCOMPARE(Form.btnRemoveRow->isEnabled(), Remove);
        QCOMPARE(Form.btnFlipAuthors->isEnabled(), Flip);
        QCOMPARE(Form.btnRenameFiles->isEnabled(), Rename);
    }

    // Every control Tab reaches, in the order it does.
    static QStringList TabOrder()
    {
        // These are object names, which the tab test looks up with findChild. The order is a ring:
        // after cbNamePattern comes btnRenameFiles again. The list, lsFiles, is left out on
        // purpose, since Tab must not enter it.
        return {"btnRenameFiles", "btnRemoveRow", "btnClearList",        "edSongName",     "edSongAuthor",
                "edLevelAuthor",  "edLevels",     "btnToggleCheckboxes", "btnFlipAuthors", "cbNamePattern"};
    }

    // Texts must hold four strings in the order song name, song author, level author, levels; they
    // are indexed without a check. One Enabled value serves for all four, as the boxes are
    // switched together.
    static void ExpectBoxes(TTendrixForm &Form, const QStringList &Texts, bool Enabled)
    {
        const QList<QLineEdit *> Boxes{Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor, Form.edLevels};
        for (int i = 0; i < Boxes.size(); ++i) {
            QCOMPARE(Boxes[i]->text(), Texts[i]);
            QCOMPARE(Boxes[i]->isEnabled(), Enabled);
        }
    }

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase()
    {
        TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str());
        // Sort results depend on the default locale, so it is pinned here instead of being taken
        // from the machine. The collation test sets this same value again when it has finished
        // sorting.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs after each test and each data row, when the test's local form is already destroyed. Any
    // entry still in the scratch folder then fails the test that left it, so reading an archive
    // has to remove what it unpacked, also when the drop was stopped.
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    void titleNamesProductVersionAndCopyrightYears()
    {
        TScriptedForm Form;
        const int Year = QDate::currentDate().year();
        // The span has an end year only once that differs from the first: 2020 gives "2020", while
        // 2026 gives "2020-2026".
        const QString Span = Year == 2020 ? QString("2020") : QString("2020-%1").arg(Year);
        const QString Title = Form->windowTitle();
        QVERIFY2(Title.startsWith(QString::fromUtf8("Tendrixer v0.9.0 build 5 - \u00A9") + Span + " "),
                 qPrintable(Title));
        QVERIFY2(Title.size() > QString("Tendrixer v0.9.0 build 5 - ").size() + Span.size() + 2, qPrintable(Title));
    }

    void startsEmptyWithEverythingDisabled()
    {
        TScriptedForm Form;
        ExpectBoxes(*Form, {"", "", "", ""}, false);
        ExpectButtons(*Form, false, false, false, false, false);
        // Runs the menu's own update before its items are checked. With no row selected only the
        // flip item is disabled; the remove and toggle items stay enabled on an empty list, unlike
        // the buttons for the same commands.
        Form->popupFilesMenuPopup(Form->popupFilesMenu);
        QVERIFY(!Form->menuitemFlipAuthors->isEnabled());
        QVERIFY(Form->MenuItemRemoveRow->isEnabled());
        QVERIFY(Form->MenuItemToggleCheckbox->isEnabled());
        QCOMPARE(RowCount(Form->lsFiles), 0);
    }

    // Each row holds an object name, the expected text and the expected Tag. The names are part of
    // what is tested, because the control is found by them.
    void controlsCarryTheirCaptionsAndTags_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<int>("Tag");
        QTest::newRow("lblSongName") << "lblSongName"
                                     << "SongName:" << 0;
        QTest::newRow("lblSongAuthor") << "lblSongAuthor"
                                       << "SongAuthor:" << 0;
        QTest::newRow("lblLevelAuthor") << "lblLevelAuthor"
                                        << "LevelAuthor:" << 0;
        QTest::newRow("lblLevels") << "lblLevels"
                                   << "Levels:" << 0;
        QTest::newRow("lblHint") << "lblHint"
                                 << "Drag and Drop Files on this form to analyze files" << 0;
        QTest::newRow("btnClearList") << "btnClearList"
                                      << "Clear List" << 0;
        QTest::newRow("btnToggleCheckboxes") << "btnToggleCheckboxes"
                                             << "Toggle Checkbox" << 0;
        QTest::newRow("btnRemoveRow") << "btnRemoveRow"
                                      << "Remove Row" << 0;
        QTest::newRow("btnFlipAuthors") << "btnFlipAuthors"
                                        << "Flip Song/Level Author" << 0;
        QTest::newRow("btnRenameFiles") << "btnRenameFiles"
                                        << "Rename Checked Files" << 0;
        // The four edit boxes start with no text and carry the tags 1 to 4 in the order of their
        // columns; the other controls are listed with 0.
        QTest::newRow("edSongName") << "edSongName"
                                    << "" << 1;
        QTest::newRow("edSongAuthor") << "edSongAuthor"
                                      << "" << 2;
        QTest::newRow("edLevelAuthor") << "edLevelAuthor"
                                       << "" << 3;
        QTest::newRow("edLevels") << "edLevels"
                                  << "" << 4;
        QTest::newRow("menuitemFlipAuthors") << "menuitemFlipAuthors"
                                             << "Flip Song Author and Level Author" << 0;
        QTest::newRow("MenuItemRemoveRow") << "MenuItemRemoveRow"
                                           << "Remove Row" << 0;
        QTest::newRow("MenuItemToggleCheckbox") << "MenuItemToggleCheckbox"
                                                << "Toggle Checkbox" << 0;
        QTest::newRow("MenuItemAddFiles") << "MenuItemAddFiles" << QString::fromUtf8("Add Files…") << 0;
        QTest::newRow("MenuItemAddFolder") << "MenuItemAddFolder" << QString::fromUtf8("Add Folder…") << 0;
        QTest::newRow("MenuItemUndoRename") << "MenuItemUndoRename"
                                            << "Undo Rename" << 0;
        QTest::newRow("MenuItemExportPlaylist") << "MenuItemExportPlaylist"
                                                << "Export Checked as Playlist…" << 0;
        QTest::newRow("MenuItemInstallSongs") << "MenuItemInstallSongs"
                                              << "Install Checked Songs…" << 0;
    }

    void controlsCarryTheirCaptionsAndTags()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Caption);
        QFETCH(int, Tag);
        TScriptedForm Form;
        QObject *Control = Form->findChild<QObject *>(Name);
        QVERIFY2(Control, qPrintable(Name));
        // Labels, buttons, line edits and actions all have a Qt property called "text", so one
        // lookup by name serves every row without a cast.
        QCOMPARE(Control->property("text").toString(), Caption);
        // Actions are left out, so the 0 in their rows is not compared. For the widgets a missing
        // Tag property also reads as 0, which means that only the edit boxes prove that a tag was
        // set.
        if (!Control->inherits("QAction"))
            QCOMPARE(Control->property("Tag").toInt(), Tag);
    }

    // The three row commands come first, as they always did; the ways to add songs, the undo, what
    // is done with the checked songs, the duplicates to the trash and the playlist export follow.
    void contextMenuHoldsItsItemsInOrder()
    {
        TScriptedForm Form;
        const QList<QAction *> Items = Form->popupFilesMenu->actions();
        // Nine actions and four separators. The positions below count the separators too, so an
        // item added in the middle shifts every index after it.
        QCOMPARE(Items.size(), 13);
        QCOMPARE(Items.mid(0, 3),
                 (QList<QAction *>{Form->menuitemFlipAuthors, Form->MenuItemRemoveRow, Form->MenuItemToggleCheckbox}));
        QVERIFY(Items[3]->isSeparator());
        QCOMPARE(Items.mid(4, 2), (QList<QAction *>{Form->MenuItemAddFiles, Form->MenuItemAddFolder}));
        QVERIFY(Items[6]->isSeparator());
        QCOMPARE(Items[7], Form->MenuItemUndoRename);
        QVERIFY(Items[8]->isSeparator());
        QCOMPARE(Items.mid(9, 2), (QList<QAction *>{Form->MenuItemInstallSongs, Form->MenuItemTrashDuplicates}));
        QVERIFY(Items[11]->isSeparator());
        QCOMPARE(Items[12], Form->MenuItemExportPlaylist);
    }

    void listHasItsSixColumns()
    {
        TScriptedForm Form;
        QTreeView *List = Form->lsFiles;
        const QStringList Captions{"Filename", "New Filename", "SongName", "SongAuthor", "LevelAuthor", "Levels"};
        // Pixels, in the same order as the captions; they add up to 1000.
        const QList<int> Widths{200, 200, 200, 150, 100, 150};
        QCOMPARE(ColumnCount(List), 6);
        for (int Column = 0; Column < 6; ++Column) {
            QCOMPARE(HeaderText(List, Column), Captions[Column]);
            QVERIFY(!List->isColumnHidden(Column));
            QCOMPARE(List->columnWidth(Column), Widths[Column]);
        }
        // One whole row at a time and no editing in the cells: the window's edit boxes show a
        // single song, and corrections are typed there.
        QCOMPARE(List->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(List->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(List->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A request for 10 pixels ends at 50, while 60 is taken as asked. The second half is needed
    // because a column fixed at 50 would pass the first.
    void columnsKeepTheirMinimumWidth()
    {
        TScriptedForm Form;
        Form->lsFiles->header()->resizeSection(colLevelAuthor, 10);
        QCOMPARE(Form->lsFiles->columnWidth(colLevelAuthor), 50);
        Form->lsFiles->header()->resizeSection(colLevelAuthor, 60);
        QCOMPARE(Form->lsFiles->columnWidth(colLevelAuthor), 60);
    }

    // One drag to the right from the middle, one leftwards from the last column to the first, and
    // one that starts at the first column.
    void headerDragsKeepTheColumnOrder_data()
    {
        QTest::addColumn<int>("From");
        QTest::addColumn<int>("To");
        QTest::newRow("SongName onto Levels") << int(colSongName) << int(colLevels);
        QTest::newRow("Levels onto Filename") << int(colLevels) << int(colFilename);
        QTest::newRow("Filename onto SongAuthor") << int(colFilename) << int(colSongAuthor);
    }

    void headerDragsKeepTheColumnOrder()
    {
        QFETCH(int, From);
        QFETCH(int, To);
        TScriptedForm Form;
        Form->show();
        DropAndWait(*Form, {Song("a.zip"), Song("b.zip", {"Other", "Band", "", ""})});
        QHeaderView *Header = Form->lsFiles->header();
        QVERIFY(!Header->sectionsMovable());
        // The position is in the header viewport's coordinates, which is also where the mouse
        // events below are sent.
        const auto Centre = [Header](int Column) {
            return QPoint(Header->sectionViewportPosition(Column) + Header->sectionSize(Column) / 2,
                          Header->height() / 2);
        };
        const QPoint Start = Centre(From), End = Centre(To);
        QTest::mousePress(Header->viewport(), Qt::LeftButton, {}, Start);
        // Moves in eight steps so that the header sees a drag and not a single jump. Step 8 lands
        // exactly on End, where the button is then released.
        for (int Step = 1; Step <= 8; ++Step)
            QTest::mouseMove(Header->viewport(), Start + (End - Start) * Step / 8);
        QTest::mouseRelease(Header->viewport(), Qt::LeftButton, {}, End);
        // A section's visual index equals its logical one only while it stands in its original
        // place, so this finds any column that moved, not just the dragged one.
        for (int Column = colFilename; Column <= colLevels; ++Column)
            QCOMPARE(Header->visualIndex(Column), Column);
    }

    // The widths fit (WindowWidth - 17) / 4, rounded: 1269 gives 1252 / 4 = 313, 1000 gives 245.75
    // and so 246, and 17 leaves 0.
    void editBoxesShareTheWindowWidth_data()
    {
        QTest::addColumn<int>("WindowWidth");
        QTest::addColumn<int>("BoxWidth");
        QTest::newRow("as it opens") << 1269 << 313;
        QTest::newRow("narrower") << 1000 << 246;
        QTest::newRow("tiny") << 17 << 0;
    }

    void editBoxesShareTheWindowWidth()
    {
        QFETCH(int, WindowWidth);
        QFETCH(int, BoxWidth);
        TScriptedForm Form;
        Form->show();
        Form->resize(WindowWidth, 545);
        // Lets the resize take effect before anything is measured.
        QCoreApplication::processEvents();
        // Makes sure that the window really took the size. A minimum width would otherwise stop
        // the smallest row from testing what it says.
        QCOMPARE(Form->width(), WindowWidth);
        for (QLineEdit *Edit : {Form->edSongName, Form->edSongAuthor, Form->edLevelAuthor, Form->edLevels})
            QCOMPARE(Edit->width(), BoxWidth);
    }

    void onlyTheListGrowsWithTheWindow()
    {
        TScriptedForm Form;
        Form->show();
        Form->resize(1269, 545);
        QCoreApplication::processEvents();
        // Measured after an explicit resize, so the differences below don't depend on the size the
        // window opens with.
        const QSize ListBefore = Form->lsFiles->size();
        const QSize ButtonBefore = Form->btnFlipAuthors->size();
        const int ColumnBefore = Form->lsFiles->columnWidth(colSongName);
        Form->resize(1000, 700);
        QCoreApplication::processEvents();
        // The window grows from 545 to 700, and the list takes all of those 155 pixels.
        QCOMPARE(Form->lsFiles->height(), ListBefore.height() + 155);
        // Eight pixels are left free on each side. The width shrinks from 1269 to 1000 here, yet
        // the columns keep their widths, as the check on colSongName shows.
        QCOMPARE(Form->lsFiles->width(), 1000 - 16);
        QCOMPARE(Form->btnFlipAuthors->size(), ButtonBefore);
        QCOMPARE(Form->lsFiles->columnWidth(colSongName), ColumnBefore);
        // Buttons stay at the bottom; the hint sits between the swap and the rename buttons.
        QCOMPARE(Form->btnRenameFiles->geometry().bottom(), 700 - 8 - 1);
        // QRect::right() and bottom() give the last pixel inside, hence the extra 1: with a margin
        // of 8 the button ends at x = 991 and y = 691.
        QCOMPARE(Form->btnRenameFiles->geometry().right(), 1000 - 8 - 1);
        QVERIFY(Form->lblHint->geometry().left() >= Form->btnFlipAuthors->geometry().right());
        QVERIFY(Form->lblHint->geometry().right() <= Form->btnRenameFiles->geometry().left());
        QCOMPARE(Form->lblHint->geometry().center().y(), Form->btnClearList->geometry().center().y());
    }

    void offScreenPreferredPlaceIsCentredOnThePrimaryScreen()
    {
        TScriptedForm Form;
        const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window's preferred place must not fit on the test screen, or it would have no need
        // to be centred and the checks below would mean nothing.
        QVERIFY2(!Screen.contains(QRect(2138, 510, 1269, 545)), "test screen unexpectedly large");
        // One pixel of difference is allowed, since a centre in whole pixels is rounded when a
        // width or height doesn't divide evenly.
        QVERIFY(qAbs(Form->geometry().center().x() - Screen.center().x()) <= 1);
        QVERIFY(qAbs(Form->geometry().center().y() - Screen.center().y()) <= 1);
    }

    void dropYieldsOneRowPerSongArchive()
    {
        TScriptedForm Form;
        const QString Text = QString::fromStdString(Files.File("readme.txt"));
        WriteWholeFile(Text.toStdString(), "not a zip");
        const QString Folder = QString::fromStdString(Files.File("folder"));
        QVERIFY(mkdir(Folder.toLocal8Bit().constData(), 0755) == 0);
        const QString Archive = Song("3f9a1c.zip");

        // The text file and the folder stand on either side of the archive. Both are passed over
        // without a message, and neither stops the drop.
        DropAndWait(*Form, {Text, Archive, Folder});

        QCOMPARE(RowCount(Form->lsFiles), 1);
        QCOMPARE(RowTexts(Form->lsFiles, 0), (QStringList{"3f9a1c.zip", "Artist - Title (Easy,Hard).zip", "Title",
                                                          "Artist", "Mapper", "Easy,Hard"}));
        QCOMPARE(FullFilename(Form->lsFiles, 0), Archive);
        QCOMPARE(CheckState(Form->lsFiles, 0), Qt::Unchecked);
        QCOMPARE(SelectedRowCount(Form->lsFiles), 0);
        QVERIFY(Form.Messages.empty());
        // A row in the list is enough for Clear and Toggle. Remove and Flip need a selected row,
        // and Rename needs a ticked one.
        ExpectButtons(*Form, true, true, false, false, false);
        ExpectBoxes(*Form, {"", "", "", ""}, false);
    }

    void dropKeepsOrderAndDuplicates()
    {
        TScriptedForm Form;
        const QString A = Song("a.zip", {"SongA", "AuthA", "", ""});
        const QString B = Song("b.beatmap", {"SongB", "AuthB", "", "Hard"});
        // B comes twice in one drop and A comes again in a second drop. Each mention gets its own
        // row, so the list holds B, A, B, A.
        DropAndWait(*Form, {B, A, B});
        DropAndWait(*Form, {A});
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"b.beatmap", "a.zip", "b.beatmap", "a.zip"}));
        QCOMPARE(RowTexts(Form->lsFiles, 0), RowTexts(Form->lsFiles, 2));
        // The new name keeps the file's own extension. The part in brackets is there only when the
        // song has levels: AuthB with "Hard" gets it, while AuthA without levels becomes "AuthA -
        // SongA.zip".
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "AuthB - SongB (Hard).beatmap");
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "AuthA - SongA.zip");
    }

    void realDropOfAUriListReadsLocalFilesOnly()
    {
        TScriptedForm Form;
        Form->show();
        const QString A = Song("a.zip");
        const QString B = Song("b.zip", {"Other", "Band", "", ""});
        QMimeData Mime;
        // The remote address stands between the two files to show that it is skipped without
        // ending the drop or changing the order of the others. Mime has to outlive both events,
        // which hold only a pointer to it.
        Mime.setUrls({QUrl::fromLocalFile(A), QUrl("https://example.invalid/c.zip"), QUrl::fromLocalFile(B)});
        const QPoint At = Form->lsFiles->geometry().center();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.Form.get(), &Enter);
        QVERIFY(Enter.isAccepted());
        QDropEvent Drop(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.Form.get(), &Drop);
        QVERIFY(Drop.isAccepted());
        // The drop event is accepted before its archives are read, so the rows can be compared
        // only after this wait.
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "b.zip"}));
        QVERIFY(Form->btnClearList->isEnabled());
    }

    void dragOfRemoteUrlsOnlyIsRefused()
    {
        TScriptedForm Form;
        QMimeData Mime;
        Mime.setUrls({QUrl("https://example.invalid/c.zip")});
        QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        // Clears the flag first, so that an accepted event at the end could only come from the
        // form, whatever state the event was built with.
        Enter.setAccepted(false);
        QCoreApplication::sendEvent(Form.Form.get(), &Enter);
        QVERIFY(!Enter.isAccepted());
    }

    void unusableTemporaryFolderStopsTheDropWithAMessage()
    {
        TScriptedForm Form;
        const QString A = Song("a.zip");
        const std::string Missing = Temp.File("no/such/folder");
        // Hides the suite's TEMP for this test only, with a path whose parent folders don't exist
        // either, so no scratch folder can be made in it.
        TScopedEnv Env("TEMP", Missing.c_str());
        // The same archive twice, and still a single message: the first failure ends the whole
        // drop and is not repeated for each file. The message has to name both the archive and the
        // unusable folder.
        DropAndWait(*Form, {A, A});
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Critical);
        QVERIFY2(Form.Messages[0].Text.contains(A), qPrintable(Form.Messages[0].Text));
        QVERIFY2(Form.Messages[0].Text.contains(QString::fromStdString(Missing)), qPrintable(Form.Messages[0].Text));
        QCOMPARE(RowCount(Form->lsFiles), 0);
    }

    // The archives read before the one that stops the drop keep their rows, in the list.
    void rowsReadBeforeTheDropStopsStayInTheList()
    {
        TScriptedForm Form;
        const QStringList Paths{Song("a.zip"), Song("b.zip"), Song("c.zip"), Song("d.zip")};
        // Stands in for the real reader and fails on the third archive only. The reader runs on
        // worker threads, so this one captures nothing and touches no widget.
        Form->SongReader = [](const std::string &FileName,
                              std::optional<TFileIdentity> *Identity) -> std::optional<TSongInfo> {
            if (FileName.ends_with("/c.zip"))
                throw TDropError(TDropError::CopyNotRead, "/tmp/t/info.dat", EIO);
            return ReadSongArchive(FileName, Identity);
        };
        DropAndWait(*Form, Paths);
        QCOMPARE(Form.Messages.size(), size_t(1));
        QCOMPARE(Form.Messages[0].Kind, QMessageBox::Critical);
        // Only a.zip and b.zip get rows. d.zip could be read without trouble, but it comes after
        // the archive that stopped the drop.
        QCOMPARE(RowCount(Form->lsFiles), 2);
        QCOMPARE(FullFilename(Form->lsFiles, 0), Paths[0]);
        QCOMPARE(FullFilename(Form->lsFiles, 1), Paths[1]);
    }

    void messagesShowFileNamesAsWritten()
    {
        TTendrixForm Form; // the window's own message dialog, not a scripted one
        // "</b>" holds a slash, so the path names a folder "<b>x<" and a file "b>.zip" in it.
        QVERIFY(mkdir(Files.File("<b>x<").c_str(), 0755) == 0);
        const QString Archive = Song("<b>x</b>.zip");
        const std::string Missing = Temp.File("no/such/folder");
        // A missing scratch folder is used here just to bring up an error message that quotes the
        // archive's path.
        TScopedEnv Env("TEMP", Missing.c_str());
        QString Text, LabelText;
        // Both start as AutoText, so the comparisons with PlainText fail if the message box never
        // came up.
        Qt::TextFormat Format = Qt::AutoText, LabelFormat = Qt::AutoText;
        QTimer Answerer;
        // The real message box waits for an answer while the test is still inside DropAndWait, so
        // a timer has to find it, read it and press OK.
        connect(&Answerer, &QTimer::timeout, [&] {
            auto *Box = Form.findChild<QMessageBox *>();
            // The timer also fires before the box exists and before it is on screen; those rounds
            // do nothing.
            if (!Box || !Box->isVisible())
                return;
            Text = Box->text();
            Format = Box->textFormat();
            // The object name Qt gives to the label inside a QMessageBox. Reading it checks what
            // is displayed and not just the properties of the box.
            const auto *Label = Box->findChild<QLabel *>("qt_msgbox_label");
            QVERIFY(Label);
            LabelText = Label->text();
            LabelFormat = Label->textFormat();
            Box->button(QMessageBox::Ok)->click();
        });
        Answerer.start(10);
        DropAndWait(Form, {Archive});
        Answerer.stop();
        QVERIFY2(Text.contains("<b>x</b>.zip"), qPrintable(Text));
        // A precondition: only a text that Qt would take for rich text can show that the plain
        // format makes a difference.
        QVERIFY(Qt::mightBeRichText(Text)); // as Qt's automatic format would take it
        QCOMPARE(Format, Qt::PlainText);
        QCOMPARE(LabelFormat, Qt::PlainText);
        QCOMPARE(LabelText, Text);
    }

    void selectingRowsShowsThemWithoutChangingThem()
    {
        TScriptedForm Form;
        // The second song has no author and no levels, so text left in the boxes from the first
        // one would be noticed.
        DropAndWait(*Form,
                    {Song("a.zip", {"SongA", "AuthA", "MapA", "Easy"}), Song("b.zip", {"SongB", "", "MapB", ""})});
        // Taken before any row is selected. Text set in a box is written to the selected row, so
        // filling the boxes for another row, or emptying them, could overwrite a song by accident;
        // the later comparisons would show it.
        const QStringList RowA = RowTexts(Form->lsFiles, 0), RowB = RowTexts(Form->lsFiles, 1);

        SelectRow(Form->lsFiles, 0);
        ExpectBoxes(*Form, {"SongA", "AuthA", "MapA", "Easy"}, true);
        ExpectButtons(*Form, true, true, true, true, false);

        SetCurrentRow(Form->lsFiles, 1);
        ExpectBoxes(*Form, {"SongB", "", "MapB", ""}, true);
        QCOMPARE(RowTexts(Form->lsFiles, 0), RowA);
        QCOMPARE(RowTexts(Form->lsFiles, 1), RowB);

        // With nothing selected the boxes are emptied and disabled, but the row shown last must
        // keep its tags.
        Form->lsFiles->clearSelection();
        ExpectBoxes(*Form, {"", "", "", ""}, false);
        ExpectButtons(*Form, true, true, false, false, false);
        QCOMPARE(RowTexts(Form->lsFiles, 1), RowB);

        Form->popupFilesMenuPopup(Form->popupFilesMenu);
        QVERIFY(!Form->menuitemFlipAuthors->isEnabled());
        SelectRow(Form->lsFiles, 1);
        // The flip item is brought up to date when the menu is about to open, so the handler is
        // called again after the selection changed.
        Form->popupFilesMenuPopup(Form->popupFilesMenu);
        QVERIFY(Form->menuitemFlipAuthors->isEnabled());
    }

    void clickingARowSelectsIt()
    {
        TScriptedForm Form;
        Form->show();
        DropAndWait(*Form, {Song("a.zip"), Song("b.zip", {"SongB", "B", "", ""})});
        const QRect Cell = RowRect(Form->lsFiles, 1);
        // The click goes to the viewport, because that is the widget in which an item view
        // receives its mouse events.
        QTest::mouseClick(Form->lsFiles->viewport(), Qt::LeftButton, {}, Cell.center());
        QCOMPARE(FormSelectedRow(*Form), 1);
        QCOMPARE(Form->edSongName->text(), "SongB");
    }

    void checkMarkSetByHandWaitsForTheNextRecompute()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("a.zip")});
        SelectRow(Form->lsFiles, 0);
        SetChecked(Form->lsFiles, 0, true);
        // Ticking a row doesn't enable Rename by itself; the next change of selection does. Other
        // tests that need the button enabled have to change the selection after SetChecked, as
        // tabNeverEntersTheList does.
        QVERIFY(!Form->btnRenameFiles->isEnabled());
        Form->lsFiles->clearSelection();
        QVERIFY(Form->btnRenameFiles->isEnabled());
    }

    // The list behaves as if it were already sorted upwards by Filename: the first click there
    // turns the order round, while a first click on another column sorts upwards. Once another
    // column has been sorted, Filename starts upwards again, as the last row shows.
    void headerClicksSort_data()
    {
        QTest::addColumn<QList<int>>("Clicks");
        QTest::addColumn<int>("Column");
        QTest::addColumn<QStringList>("Expected");
        QTest::addColumn<Qt::SortOrder>("Arrow");
        QTest::newRow("first click on Filename sorts descending")
            << QList<int>{colFilename} << int(colFilename) << QStringList{"c.zip", "B.zip", "a.zip"}
            << Qt::DescendingOrder;
        QTest::newRow("second click on Filename sorts ascending")
            << QList<int>{colFilename, colFilename} << int(colFilename) << QStringList{"a.zip", "B.zip", "c.zip"}
            << Qt::AscendingOrder;
        QTest::newRow("first click on SongName sorts ascending")
            << QList<int>{colSongName} << int(colSongName) << QStringList{"apple", "Banana", "cherry"}
            << Qt::AscendingOrder;
        QTest::newRow("second click reverses") << QList<int>{colSongName, colSongName} << int(colSongName)
                                               << QStringList{"cherry", "Banana", "apple"} << Qt::DescendingOrder;
        QTest::newRow("another header starts ascending again")
            << QList<int>{colSongName, colSongName, colFilename} << int(colFilename)
            << QStringList{"a.zip", "B.zip", "c.zip"} << Qt::AscendingOrder;
    }

    void headerClicksSort()
    {
        QFETCH(QList<int>, Clicks);
        QFETCH(int, Column);
        QFETCH(QStringList, Expected);
        QFETCH(Qt::SortOrder, Arrow);
        TScriptedForm Form;
        Form->show();
        // Dropped in the order B, a, c, which is sorted in neither column, and with mixed letter
        // case, so that each expected order can only come from a sort.
        DropAndWait(*Form, {Song("B.zip", {"Banana", "", "", ""}), Song("a.zip", {"cherry", "", "", ""}),
                            Song("c.zip", {"apple", "", "", ""})});
        // No arrow is shown before the first click, even though Filename already counts as the
        // sorted column.
        QVERIFY(!Form->lsFiles->header()->isSortIndicatorShown());
        QHeaderView *Header = Form->lsFiles->header();
        for (int Click : Clicks) {
            // Half a section in from its left edge, well away from the borders, where a press
            // would resize the column.
            const int X = Header->sectionViewportPosition(Click) + Header->sectionSize(Click) / 2;
            QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, QPoint(X, Header->height() / 2));
        }
        QCOMPARE(ColumnTexts(Form->lsFiles, Column), Expected);
        QVERIFY(Header->isSortIndicatorShown());
        QCOMPARE(Header->sortIndicatorSection(), Column);
        QCOMPARE(Header->sortIndicatorOrder(), Arrow);
    }

    void rowsAddedAfterASortGoToTheEnd()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {Song("b.zip"), Song("c.zip")});
        // The handler is called directly, without a mouse. As the first click on Filename it sorts
        // downwards and gives c, b. The next drop is added as d, a; sorting again would have given
        // d, c, b, a.
        Form->lsFilesColumnClick(colFilename);
        DropAndWait(*Form, {Song("d.zip"), Song("a.zip")});
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"c.zip", "b.zip", "d.zip", "a.zip"}));
    }

    // The selected song stays selected and current wherever a sort puts it, and the boxes go on
    // correcting it; rows that compare equal keep their order either way round.
    void aSortKeepsTheSelectedSongAndTheOrderOfEquals()
    {
        TScriptedForm Form;
        Form->show();
        // Two songs share a name, with b.zip before c.zip, so their order shows whether equal rows
        // are kept as they were.
        DropAndWait(*Form, {Song("b.zip", {"Same", "", "", ""}), Song("a.zip", {"Other", "", "", ""}),
                            Song("c.zip", {"Same", "", "", ""})});
        SetCurrentRow(Form->lsFiles, 1); // a.zip
        Form->lsFilesColumnClick(colSongName);
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"a.zip", "b.zip", "c.zip"}));
        Form->lsFilesColumnClick(colSongName);
        // Turning the upward order a, b, c round would give c, b, a. The expected b, c, a means
        // that the downward sort compares afresh and leaves equal names in their order.
        QCOMPARE(ColumnTexts(Form->lsFiles, colFilename), (QStringList{"b.zip", "c.zip", "a.zip"}));
        // The selected song has gone from row 1 to 0 and then to 2. The view's current row and the
        // form's own selected row both have to follow it, or the edit below would change another
        // song.
        QCOMPARE(CurrentRow(Form->lsFiles), 2);
        QCOMPARE(FormSelectedRow(*Form), 2);
        QCOMPARE(SelectedRowCount(Form->lsFiles), 1);
        QCOMPARE(Form->edSongName->text(), "Other");
        Form->edSongName->setText("Mended");
        QCOMPARE(CellText(Form->lsFiles, 2, colSongName), "Mended");
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), (QStringList{"Same", "Same", "Mended"}));
    }

    // Song names are dropped as x1.zip, x2.zip, ... in this order, then sorted by a header click
    // under the locale.
    void sortingIgnoresLetterCaseAndFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("Locale");
        QTest::addColumn<QStringList>("Dropped");
        QTest::addColumn<QStringList>("Expected");
        // Comparing by code points would give "ALPHA", "Gamma", "beta", because capitals come
        // before small letters there.
        QTest::newRow("letter case ignored even under the C locale")
            << QLocale::c() << QStringList{"beta", "Gamma", "ALPHA"} << QStringList{"ALPHA", "beta", "Gamma"};
        // Code-point order would put "Ä" after "Z".
        QTest::newRow("the locale's collation")
            << QLocale(QLocale::German, QLocale::Germany) << QStringList{"Zebra", "\xC3\x84pfel", "Birne"}
            << QStringList{"\xC3\x84pfel", "Birne", "Zebra"};
    }

    void sortingIgnoresLetterCaseAndFollowsTheLocale()
    {
        QFETCH(QLocale, Locale);
        QFETCH(QStringList, Dropped);
        QFETCH(QStringList, Expected);
        // Set before the form is built, so that the window and the sort both run under the locale
        // being tested.
        QLocale::setDefault(Locale);
        TScriptedForm Form;
        QStringList Paths;
        for (int i = 0; i < Dropped.size(); ++i)
            Paths << Song("x" + std::to_string(i + 1) + ".zip", {Dropped[i].toStdString(), "", "", ""});
        DropAndWait(*Form, Paths);
        Form->lsFilesColumnClick(colSongName);
        // Put back before the comparison: a failed QCOMPARE returns at once and would leave the
        // other locale to every test that follows.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ColumnTexts(Form->lsFiles, colSongName), Expected);
    }

    // Tab and Shift+Tab go round the enabled controls in this order and never into the list,
    // which F6 reaches; from the list, or from nowhere, Tab goes to the first enabled control.
    // Rows: 0 none; 1 one, selected and ticked; 2 two, none selected.
    void tabNeverEntersTheList_data()
    {
        // Says how the window is filled before the keys are pressed. It decides which controls are
        // enabled, and so which ones Tab should visit.
        QTest::addColumn<int>("Rows");
        QTest::addColumn<QString>("Start"); // "" for no focus in the window
        for (const QString &Control : TabOrder())
            QTest::newRow(qPrintable("from " + Control + ", everything enabled")) << 1 << Control;
        QTest::newRow("from the list, everything enabled") << 1 << "lsFiles";
        QTest::newRow("from nowhere, everything enabled") << 1 << "";
        for (const char *Control : {"btnClearList", "btnToggleCheckboxes"})
            QTest::newRow(qPrintable(QString("from %1, no row selected").arg(Control))) << 2 << QString(Control);
        QTest::newRow("from the list, no row selected") << 2 << "lsFiles";
        QTest::newRow("from the empty list") << 0 << "lsFiles";
        QTest::newRow("from nowhere, the list empty") << 0 << "";
    }

    void tabNeverEntersTheList()
    {
        QFETCH(int, Rows);
        QFETCH(QString, Start);
        // Each direction gets a new form, so the focus and selection left by the forward round
        // can't affect the backward one.
        for (bool Forward : {true, false}) {
            TScriptedForm Form;
            Form->show();
            // QApplication::focusWidget() reports a widget only in the active window, so the test
            // waits for activation before it sets or reads the focus.
            QApplication::setActiveWindow(Form.Form.get());
            QVERIFY(QTest::qWaitForWindowActive(Form.Form.get()));
            if (Rows == 1) {
                DropAndWait(*Form, {Song("a.zip")});
                SelectRow(Form->lsFiles, 0);
                SetChecked(Form->lsFiles, 0, true);
                // The tick enables Rename only when the selection changes, so the row is
                // deselected and selected again. After that a row is both selected and ticked, and
                // every control is enabled.
                Form->lsFiles->clearSelection();
                SelectRow(Form->lsFiles, 0);
            } else if (Rows == 2) {
                DropAndWait(*Form, {Song("a.zip"), Song("b.zip")});
            }
            // Asked from the form itself, so the expected round follows the button states of each
            // case without a list for every one.
            QStringList Enabled;
            for (const QString &Name : TabOrder())
                if (Form->findChild<QWidget *>(Name)->isEnabled())
                    Enabled << Name;
            if (Start.isEmpty()) {
                if (QWidget *Focused = QApplication::focusWidget())
                    Focused->clearFocus();
                QVERIFY(!QApplication::focusWidget());
            } else {
                Form->findChild<QWidget *>(Start)->setFocus();
                QCOMPARE(QApplication::focusWidget()->objectName(), Start);
            }

            // Round the enabled controls, from the one after Start back to it; from outside
            // them, round them all and on to the first again.
            QStringList Expected = Enabled;
            if (!Forward)
                std::reverse(Expected.begin(), Expected.end());
            // With A, B and C enabled and B as the start, the forward round is C, A, B, and the
            // backward one, from the reversed list, is A, C, B. A start outside the ring is not
            // found and gives A, B, C, A forwards.
            const qsizetype At = Expected.indexOf(Start);
            if (At >= 0)
                Expected = Expected.mid(At + 1) + Expected.mid(0, At + 1);
            else if (!Expected.isEmpty())
                Expected << Expected.first();
            QStringList Visited;
            // At least two presses, so that an empty round is tried as well.
            for (qsizetype Tab = 0; Tab < std::max<qsizetype>(Expected.size(), 2); ++Tab) {
                // Without a focused widget the key goes to the window itself, which then has to
                // choose where the focus lands.
                QWidget *To = QApplication::focusWidget() ? QApplication::focusWidget() : Form.Form.get();
                QTest::keyClick(To, Forward ? Qt::Key_Tab : Qt::Key_Backtab);
                Visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            // Two entries, to match the two presses made when nothing is enabled.
            if (Expected.isEmpty()) // nothing to go to: the focus stays where it was
                Expected = QStringList{Start, Start};
            QCOMPARE(Visited, Expected);
            // The other expectations are built from the controls found enabled, so a disabled one
            // would just drop out of them. This case spells out all ten names and the return to
            // the first, which proves that nothing was missing.
            if (Rows == 1 && Start == "btnRenameFiles" && Forward)
                QCOMPARE(QStringList{Start} + Visited,
                         (QStringList{"btnRenameFiles", "btnRemoveRow", "btnClearList", "edSongName", "edSongAuthor",
                                      "edLevelAuthor", "edLevels", "btnToggleCheckboxes", "btnFlipAuthors",
                                      "cbNamePattern", "btnRenameFiles"}));
        }
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The moc include after it is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
