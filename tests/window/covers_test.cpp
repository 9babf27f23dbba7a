// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Covers in the list: read after a drop on the drop's threads, shown small at the start of the
// Filename cell and large in its tooltip. What is no cover shows nothing and costs little, and
// a screen reader hears the rows as without covers.
#include "windowtestutil.h"

#include "coverdelegate.h"
#include "coverloader.h"
#include "rawpng.h"
#include "rawzip.h"
#include "songcover.h"

#include <QAccessible>
#include <QBuffer>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The raw strings are joined around Cover with no JSON escaping, so Cover must hold no quote or
// backslash. A path such as art/cover.jpg goes in as it is.
std::string InfoNaming(const std::string &Cover)
{
    return R"({"_version":"2.0.0","_songName":"Sail","_songAuthorName":"AWOLNATION","_levelAuthorName":"Kival",)"
           R"("_coverImageFilename":")" +
           Cover + R"(","_difficultyBeatmapSets":[]})";
}

// Format is a name Qt's image writer knows, such as JPEG or PNG. The bytes are a real encoded
// picture of Size in one flat colour, so the tests look at sizes and presence, not at image
// content.
std::string Picture(const char *Format, QSize Size)
{
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(QColor(200, 40, 90));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format);
    return Bytes.toStdString();
}

// A member of 1 GiB of zeros, deflated to about a megabyte.
TRawMember GibOfZeros(const std::string &Name)
{
    // RawDeflateZeros fills Crc while it makes the data, so the member is built before Crc is
    // copied into it. Method 8 is deflate in a zip header. The declared size is the full
    // 1,073,741,824 bytes, so the header tells the truth about what unpacking would give.
    uint32_t Crc = 0;
    TRawMember Bomb = RawMember(Name, RawDeflateZeros(uint64_t{1} << 30, Crc), false);
    Bomb.Method = 8;
    Bomb.Crc = Crc;
    Bomb.DeclaredSize = uint64_t{1} << 30;
    return Bomb;
}

// One data row: what to write and what the list must show for it. The defaults mean an archive
// whose row shows no picture, so a test that only needs a file can give the members alone.
struct TCoverCase {
    std::vector<TRawMember> Members;
    bool SongFolder = false;
    bool ShowsPicture = false;
};

} // namespace

// QTest keeps its data columns as QVariants, so the type must be known to Qt's meta-type system
// before addColumn and QFETCH use it. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(TCoverCase)

class CoversTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    // Declared after Temp, so it is destroyed first: TEMP stops pointing at the folder before the
    // folder object goes.
    std::unique_ptr<TScopedEnv> TempEnv;
    // Made anew by init() for every test and data row, so rows that all write the name "song"
    // never meet each other's file or folder.
    std::unique_ptr<TTestDir> Files;

    // Writes Case under Name and returns the path to drop: one zip file, or a folder with the
    // members as files. No folder is made below Path, so a case with SongFolder set must use
    // member names without a slash.
    QString Song(const std::string &Name, const TCoverCase &Case)
    {
        const std::string Path = Files->File(Name);
        if (!Case.SongFolder) {
            WriteWholeFile(Path, RawZip(Case.Members));
            return QString::fromStdString(Path);
        }
        ::mkdir(Path.c_str(), 0755);
        for (const TRawMember &Member : Case.Members)
            WriteWholeFile(Path + "/" + Member.Name, Member.Data);
        return QString::fromStdString(Path);
    }
    // The loader files its covers under a row's serial, not its row number, so tests translate
    // here first. The row must already be in the list.
    static uint64_t Serial(TScriptedForm &Form, int Row) { return RowSerial(*Form, Row); }
    // Shows the window, drops Paths on it and waits until the covers of the rows on screen are read.
    static bool ShowAndRead(TScriptedForm &Form, const QStringList &Paths)
    {
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.Form.get()) || !DropAndWait(*Form, Paths))
            return false;
        // Both conditions are needed. The loader may be idle because it has not begun yet, and row
        // 0 may be known while other covers are still being read. The drop must therefore give at
        // least one row, and a timeout returns false.
        return QTest::qWaitFor([&] {
            return Form->CoverLoader().Known(Serial(Form, 0)) && Form->CoverLoader().Idle();
        });
    }
    // Where the delegate draws the row's cover, in the viewport's coordinates, so the result can
    // go straight into events sent to the viewport. It is invalid for a row without a cover. The
    // cast relies on the Filename column having a TCoverDelegate.
    static QRect CoverRect(TScriptedForm &Form, int Row)
    {
        const QModelIndex Index = Form->lsFiles->model()->index(Row, colFilename);
        auto *Delegate = static_cast<TCoverDelegate *>(Form->lsFiles->itemDelegateForColumn(colFilename));
        return Delegate->CoverRect(Form->lsFiles->visualRect(Index), Index);
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void init() { Files = std::make_unique<TTestDir>(); }
    // The tooltip belongs to the whole application, not to one form. Without this, one left open
    // by a failed test could satisfy the next test's visibility check.
    void cleanup() { QToolTip::hideText(); }

    void aRowShowsItsCoverOrNothing_data()
    {
        QTest::addColumn<TCoverCase>("Case");
        // Both pictures are far larger than a row, so showing them means scaling down; the PNG is
        // also not square.
        const std::string Jpeg = Picture("JPEG", {900, 900});
        const std::string Png = Picture("PNG", {300, 200});
        QTest::newRow("JPEG")
            << TCoverCase{{RawMember("info.dat", InfoNaming("cover.jpg")), RawMember("cover.jpg", Jpeg)}, false, true};
        QTest::newRow("PNG, stored") << TCoverCase{{RawMember("info.dat", InfoNaming("cover.png")),
                                                    RawMember("cover.png", Png, false)},
                                                   false,
                                                   true};
        // The song info says Cover.JPG and the archive holds cover.jpg: letter case must not hide
        // the cover.
        QTest::newRow("named in another case")
            << TCoverCase{{RawMember("info.dat", InfoNaming("Cover.JPG")), RawMember("cover.jpg", Jpeg)}, false, true};
        QTest::newRow("in a song folder")
            << TCoverCase{{RawMember("info.dat", InfoNaming("cover.png")), RawMember("cover.png", Png, false)},
                          true,
                          true};
        QTest::newRow("missing") << TCoverCase{{RawMember("info.dat", InfoNaming("cover.jpg"))}, false, false};
        // The picture is there, but under art/, while the info names it without a folder. The next
        // row names the full path and still expects nothing: a cover in a sub-folder is not taken.
        QTest::newRow("in a sub-folder") << TCoverCase{{RawMember("info.dat", InfoNaming("cover.jpg")),
                                                        RawMember("art/cover.jpg", Jpeg)},
                                                       false,
                                                       false};
        QTest::newRow("named with its sub-folder")
            << TCoverCase{{RawMember("info.dat", InfoNaming("art/cover.jpg")), RawMember("art/cover.jpg", Jpeg)},
                          false,
                          false};
        // The file name's ending is no proof of a picture; the bytes have to decode as one.
        QTest::newRow("text named cover.jpg") << TCoverCase{{RawMember("info.dat", InfoNaming("cover.jpg")),
                                                             RawMember("cover.jpg", "this is no picture")},
                                                            false,
                                                            false};
        // 20,000 x 20,000 is 400 million pixels, about 1.6 GB at four bytes each, so the picture
        // has to be turned down from its header's size.
        QTest::newRow("20,000 x 20,000 PNG header") << TCoverCase{{RawMember("info.dat", InfoNaming("cover.png")),
                                                                   RawMember("cover.png", RawPng(20000, 20000, false))},
                                                                  false,
                                                                  false};
        // About a megabyte on disk but 1 GiB unpacked, so the packed size alone would not show the
        // cost.
        QTest::newRow("1 GiB of zeros")
            << TCoverCase{{RawMember("info.dat", InfoNaming("cover.jpg")), GibOfZeros("cover.jpg")}, false, false};
    }
    void aRowShowsItsCoverOrNothing()
    {
        QFETCH(TCoverCase, Case);
        const QString Path = Song("song", Case);
        TScriptedForm Form;
        QVERIFY(ShowAndRead(Form, {Path}));
        // Two kinds of nothing: a null pointer would mean the row's cover is not known yet, a null
        // icon that it was looked for and there is none. The pointer is checked first because the
        // wait in ShowAndRead should have settled it.
        const QIcon *Cover = Form->CoverLoader().Small(Serial(Form, 0));
        QVERIFY(Cover);
        QCOMPARE(!Cover->isNull(), Case.ShowsPicture);
        if (Case.ShowsPicture) {
            // Small: no larger than the row is tall, in the screen's pixels.
            const QSize Kept = Cover->availableSizes().value(0);
            // Row heights are in logical pixels and the icon's sizes in device pixels, hence the
            // ratio: a row 24 high at a ratio of 1.5 allows a cover 36 high. An icon without sizes
            // gives an invalid QSize of height -1, which fails the first half of the check.
            const int RowHeight = RowRect(Form->lsFiles, 0).height();
            QVERIFY2(Kept.height() > 0 && Kept.height() <= qRound(RowHeight * Form->devicePixelRatioF()),
                     qPrintable(QStringLiteral("%1 for rows of %2").arg(Kept.height()).arg(RowHeight)));
            QVERIFY(CoverRect(Form, 0).isValid());
        } else {
            QVERIFY(!CoverRect(Form, 0).isValid());
        }
        QVERIFY(Form.Messages.empty()); // no cover is nothing to tell
    }

    // A 1 GiB song folder file named as the cover is refused by its size, without being read.
    void aSongFoldersHugeCoverIsNotRead()
    {
        const std::string Folder = Files->File("3f9a1c");
        ::mkdir(Folder.c_str(), 0755);
        WriteWholeFile(Folder + "/info.dat", InfoNaming("cover.jpg"));
        const int Fd = ::open((Folder + "/cover.jpg").c_str(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(Fd >= 0);
        QCOMPARE(::ftruncate(Fd, off_t{1} << 30), 0); // sparse: nothing written
        ::close(Fd);
        TScriptedForm Form;
        QVERIFY(ShowAndRead(Form, {QString::fromStdString(Folder)}));
        QVERIFY(Form->CoverLoader().Small(Serial(Form, 0))->isNull());
        // The folder's own icon stays in the model; a cover never goes there.
        QVERIFY(HasIcon(Form->lsFiles, 0, colFilename));
    }

    void hoveringTheCoverShowsItLarge()
    {
        const QString Path = Song("song.zip", {{RawMember("info.dat", InfoNaming("cover.png")),
                                                RawMember("cover.png", Picture("PNG", {600, 400}))}});
        TScriptedForm Form;
        QVERIFY(ShowAndRead(Form, {Path}));
        QWidget *Viewport = Form->lsFiles->viewport();
        // The pointer stays where it asked: the tooltip follows once the large cover is read.
        const QPoint Over = CoverRect(Form, 0).center();
        QCursor::setPos(Viewport->mapToGlobal(Over));
        QHelpEvent Hover(QEvent::ToolTip, Over, Viewport->mapToGlobal(Over));
        QApplication::sendEvent(Viewport, &Hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("<img src=\"data:image/png;base64,")));
        // QSize::scaled enlarges as well as shrinks, so this expectation holds only for a picture
        // larger than LargeCoverSide. At 3:2 the width takes the whole side: a side of 300, for
        // example, would give 300 x 200.
        const QSize Large = QSize(600, 400).scaled(LargeCoverSide, LargeCoverSide, Qt::KeepAspectRatio);
        QVERIFY(QToolTip::text().contains(
            QStringLiteral("width=\"%1\" height=\"%2\"").arg(Large.width()).arg(Large.height())));
        QToolTip::hideText();
        // hideText() may take a moment to act. Without this wait the check at the end could see
        // the first tooltip and blame the text for it.
        QTRY_VERIFY(!QToolTip::isVisible());
        // Beside the text, not over it: the row's name is not the cover.
        const QPoint OverText(CoverRect(Form, 0).right() + 40, Over.y());
        QHelpEvent HoverText(QEvent::ToolTip, OverText, Viewport->mapToGlobal(OverText));
        QApplication::sendEvent(Viewport, &HoverText);
        // An absence cannot be polled for, so a tooltip wrongly asked for gets a little time to
        // appear before the check.
        QTest::qWait(20);
        QVERIFY(!QToolTip::isVisible());
    }

    // Ctrl+F1, the desktops' key for the focused thing's tooltip, shows the current row's cover.
    void theKeyboardShowsTheCoverLargeToo()
    {
        const QString Path =
            Song("song.zip",
                 {{RawMember("info.dat", InfoNaming("cover.png")), RawMember("cover.png", Picture("PNG", {64, 64}))}});
        TScriptedForm Form;
        QVERIFY(ShowAndRead(Form, {Path}));
        // The key acts on the current row, and a fresh list has none: focus and one Down make row
        // 0 current before Ctrl+F1 is pressed.
        Form->lsFiles->setFocus();
        QTest::keyClick(Form->lsFiles, Qt::Key_Down);
        QCOMPARE(Form->lsFiles->currentIndex().row(), 0);
        QTest::keyClick(Form->lsFiles, Qt::Key_F1, Qt::ControlModifier);
        QTRY_VERIFY(QToolTip::isVisible());
        // A cover smaller than the tooltip's keeps its size.
        QVERIFY(QToolTip::text().contains(QStringLiteral("data:image/png;base64,")));
        QVERIFY(QToolTip::text().contains(QStringLiteral("width=\"64\" height=\"64\"")));
    }

    // The tooltip is HTML, so the row's text must be escaped while the image tag stays markup: <b>
    // has to arrive as &lt;b&gt; and be read as typed, not turn the text bold.
    void aTooltipsOwnTextStaysPlainBesideTheCover()
    {
        const QString Html = TCoverDelegate::CoverTooltip(QStringLiteral("data:image/png;base64,AA"), {256, 256},
                                                          QStringLiteral("<b>x</b> & y"));
        QVERIFY(Html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y")));
        QVERIFY(Html.contains(QStringLiteral("<img src=\"data:image/png;base64,AA\"")));
    }

    void aScreenReaderHearsTheRowAsWithoutCovers()
    {
        const QString Path =
            Song("song.zip",
                 {{RawMember("info.dat", InfoNaming("cover.jpg")), RawMember("cover.jpg", Picture("JPEG", {64, 64}))}});
        TScriptedForm Form;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Form.get()));
        // Read with covers held back, then with them.
        QVERIFY(DropAndWait(*Form, {Path}));
        // Paused straight after the drop, before events run again and reading can start. The check
        // below that the cover is still unknown matters: had it been read already, both readings
        // would include it and their equality would prove nothing.
        Form->CoverLoader().Pause();
        QCoreApplication::processEvents(); // the view lays its rows out, which the reader counts
        QVERIFY(!Form->CoverLoader().Known(Serial(Form, 0)));
        QAccessibleInterface *List = QAccessible::queryAccessibleInterface(Form->lsFiles);
        // Asks for the cell afresh at each call. Role and child count become strings so that one
        // list comparison covers all four; a picture exposed as a child would change the last.
        const auto Heard = [&] {
            QAccessibleInterface *Cell = List->tableInterface()->cellAt(0, colFilename);
            return QStringList{Cell->text(QAccessible::Name), Cell->text(QAccessible::Description),
                               QString::number(Cell->role()), QString::number(Cell->childCount())};
        };
        const QStringList Before = Heard();
        Form->CoverLoader().Resume();
        QTRY_VERIFY(Form->CoverLoader().Known(Serial(Form, 0)));
        QVERIFY(!Form->CoverLoader().Small(Serial(Form, 0))->isNull());
        QCOMPARE(Heard(), Before);
        QCOMPARE(Before.at(2).toInt(), static_cast<int>(QAccessible::TreeItem)); // no picture is announced
    }

    // Covers wait for a drop to end: its archives are read as fast as without covers.
    void noCoverIsReadWhileADropIsRead()
    {
        const TCoverCase Case{
            {RawMember("info.dat", InfoNaming("cover.jpg")), RawMember("cover.jpg", Picture("JPEG", {64, 64}))}};
        const QString First = Song("a.zip", Case);
        TScriptedForm Form;
        QVERIFY(ShowAndRead(Form, {First}));
        // Shared and atomic because the reader may run on another thread, and because the form,
        // declared earlier, outlives these locals and still holds the lambda at its end.
        auto InDrop = std::make_shared<std::atomic<bool>>(false);
        auto ReadInDrop = std::make_shared<std::atomic<int>>(0);
        Form->CoverLoader().Reader = [InDrop, ReadInDrop](const std::string &Path) {
            if (*InDrop)
                ++*ReadInDrop;
            return ReadCoverBytes(Path);
        };
        // The drop's first row is in the list, on screen, while its last archive is still read.
        TGatedReader Gate([](const std::string &Path) { return Path.ends_with("/c.zip"); });
        // Both readers are replaced before the drop starts. The gate holds c.zip, so the drop
        // cannot end before InDrop is set and DropsDone is connected to clear it.
        Form->SongReader = Gate.Reader();
        Form->FormDropFiles(Form.Form.get(), QStringList{Song("b.zip", Case), Song("c.zip", Case)});
        *InDrop = true;
        QObject::connect(Form.Form.get(), &TTendrixForm::DropsDone, [InDrop] { *InDrop = false; });
        // Two rows are a.zip from before and b.zip from this drop. Repainting draws b.zip's row,
        // which is what would ask for its cover, and the wait gives a wrong read time to be
        // counted.
        QTRY_COMPARE(RowCount(Form->lsFiles), 2);
        Form->lsFiles->viewport()->repaint();
        QTest::qWait(100);
        QCOMPARE(ReadInDrop->load(), 0);
        QVERIFY(!Form->CoverLoader().Known(Serial(Form, 1)));
        Gate.Release();
        QVERIFY(WaitForDrops(*Form));
        QTRY_VERIFY(Form->CoverLoader().Known(Serial(Form, 1)) && Form->CoverLoader().Known(Serial(Form, 2)));
        // Counted again after both covers have arrived, so reads between the gate's release and
        // the drop's end would show too.
        QCOMPARE(ReadInDrop->load(), 0);
    }

    // Only a bounded number of rows keep their covers: those drawn last.
    void coversAreKeptForABoundedNumberOfRows()
    {
        const TCoverCase Case{
            {RawMember("info.dat", InfoNaming("cover.jpg")), RawMember("cover.jpg", Picture("JPEG", {64, 64}))}};
        QStringList Paths;
        // Counting from 1000 keeps the names equally long, s1000 to s1199, so order by name and
        // order by number agree.
        for (int Counter = 0; Counter < 200; ++Counter)
            Paths << Song("s" + std::to_string(1000 + Counter) + ".zip", Case);
        TScriptedForm Form;
        // Set before the drop, so the limit holds from the first cover read; 200 rows are well
        // over it.
        Form->CoverLoader().Capacity = 60;
        QVERIFY(ShowAndRead(Form, Paths));
        QScrollBar *Scroll = Form->lsFiles->verticalScrollBar();
        // Going page by page and waiting at each stop lets the covers of that page be read before
        // it leaves the screen. The scroll bar clamps at its maximum, which ends the loop.
        while (Scroll->value() < Scroll->maximum()) {
            Scroll->setValue(Scroll->value() + Scroll->pageStep());
            QTRY_VERIFY(Form->CoverLoader().Idle());
        }
        int Kept = 0;
        for (int Row = 0; Row < RowCount(Form->lsFiles); ++Row)
            Kept += Form->CoverLoader().Known(Serial(Form, Row)) ? 1 : 0;
        QVERIFY2(Kept <= 60, qPrintable(QString::number(Kept)));
        // The last row was drawn last, so its cover must be among those kept. This also rules out
        // passing the limit above by keeping nothing.
        const int Last = RowCount(Form->lsFiles) - 1;
        QVERIFY(Form->CoverLoader().Known(Serial(Form, Last)));
        QVERIFY(!Form->CoverLoader().Small(Serial(Form, Last))->isNull());
    }
};

QTEST_MAIN(CoversTest)
#include "covers_test.moc"
