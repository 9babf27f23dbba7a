// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtestutil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>

// Checks when a row of the file list is warned about its proposed name and what the warning says:
// clashes with other rows, files already in the folder, names that are too long, archives without
// values. A test writes archives into a folder, drops them on a scripted form and waits, then
// edits, removes or renames rows and reads back the icon and tooltip of the new-name cell.
// MapArchives builds rows that clash by design, and the text helpers hold the wording expected for
// them. The folder in Files is replaced before each test function and data row, while the TEMP
// folder serves the whole run.
class NameWarningsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDir> Files;
    TTestDir Temp;
    // Declared after Temp, so it is destroyed first, while the folder it names still exists.
    std::unique_ptr<TScopedEnv> TempEnv;

    // A warning has two halves on the same cell: the icon, read here, and the reason in the
    // tooltip, read by Why. Several tests check both, since one could go stale without the other.
    static bool Warned(TScriptedForm &Form, int Index) { return HasIcon(Form->lsFiles, Index, colNewFilename); }
    static QString Why(TScriptedForm &Form, int Index) { return CellToolTip(Form->lsFiles, Index, colNewFilename); }

    // Sends real key presses, so the row passes through a name for each letter: "Hard" goes by way
    // of "H", "Ha" and "Har". Selecting first makes the first key replace the old text. An empty
    // Text presses no key and leaves the old value in place. The tests show the form before
    // calling this.
    static void Retype(QLineEdit *Edit, const QString &Text)
    {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }

    // Buttons fills this by position, and so does the literal in warningsChangeNoEnabledState: a
    // new or moved field must change in both.
    struct TButtons {
        bool Clear, Toggle, Remove, Flip, Rename;
        bool operator==(const TButtons &) const = default;
    };
    static TButtons Buttons(TScriptedForm &Form)
    {
        return {Form->btnClearList->isEnabled(), Form->btnToggleCheckboxes->isEnabled(),
                Form->btnRemoveRow->isEnabled(), Form->btnFlipAuthors->isEnabled(), Form->btnRenameFiles->isEnabled()};
    }

    // Archives of one song whose difficulty file differs by Map; a letter seen before in the
    // same call copies that archive's bytes (the same download under another name), and "!"
    // makes an archive whose difficulty file is damaged.
    QStringList MapArchives(const QString &Maps)
    {
        QStringList Paths;
        // Keeps the path of the first archive made for each letter, so a repeated "!" copies the
        // bytes already damaged.
        std::map<QChar, std::string> Made;
        for (int i = 0; i < Maps.size(); ++i) {
            // The file name comes from the position, not from the letter: "ABA" gives a.zip, b.zip
            // and c.zip, with a.zip and c.zip alike. A second call in one test overwrites the
            // files of the first.
            const std::string Path = Files->File(std::string(1, char('a' + i)) + ".zip");
            const QChar Map = Maps[i];
            if (Made.count(Map)) {
                WriteWholeFile(Path, ReadWholeFile(Made[Map]));
            } else {
                const std::string Notes = "{\"_notes\":[\"" + QString(Map).toStdString() + "\"]}";
                // The damage step searches the finished archive for the notes, so their text has
                // to stand in it verbatim.
                WriteZip(Path, {{"Info.dat", MapInfo}, {"Easy.dat", Notes, true}});
                if (Map == '!') {
                    std::string Bytes = ReadWholeFile(Path);
                    // Offset 2 is the underscore of "_notes", which turns from 0x5F into 0x7F. One
                    // byte changes in place, so the archive's lengths and offsets still hold and
                    // its description can be read, but the entry no longer matches its recorded
                    // CRC-32.
                    Bytes[Bytes.find(Notes) + 2] ^= 0x20;
                    WriteWholeFile(Path, Bytes);
                }
                Made[Map] = Path;
            }
            Paths << QString::fromStdString(Path);
        }
        return Paths;
    }
    // The values are the same for every letter, so rows made by MapArchives always propose one
    // name, and only the content of Easy.dat tells the maps apart. The beatmap file named here
    // must match the entry written beside it.
    static constexpr const char *MapInfo =
        R"({"_version":"2.0.0","_songName":"Song","_songAuthorName":"Band","_levelAuthorName":"M",)"
        R"("_difficultyBeatmapSets":[{"_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":"Easy.dat"}]}]})";
    static QString SameMap(const char *As) { return QString("The same map as %1: a duplicate download.").arg(As); }
    static inline const QString OtherMap = "A different map with the same name: change a value to tell them apart.";
    // Beside a duplicate, the namesake is named: which file to delete, which to rename.
    static QString OtherMapIs(const char *As)
    {
        return QString("%1 is a different map with the same name: change a value to tell them apart.").arg(As);
    }
    // The fallback for a clash in which the maps cannot be compared, as with a damaged difficulty
    // file. It claims neither a duplicate nor a different map.
    static inline const QString Plain = "Another row of the same folder proposes the same name.";
    static QStringList Tips(TScriptedForm &Form)
    {
        QStringList Texts;
        for (int i = 0; i < RowCount(Form->lsFiles); ++i)
            Texts << Why(Form, i);
        return Texts;
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    // The tests reuse short names such as a.zip and "Band - Song", so files left by an earlier
    // test could raise warnings about existing files.
    void init() { Files = std::make_unique<TTestDir>(); }

    void plainRowsCarryNoWarning()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"A", "X", "", ""}),
                            MakeSongArchive(*Files, "b.zip", {"B", "X", "", ""})});
        QVERIFY(!Warned(Form, 0));
        QVERIFY(!Warned(Form, 1));
        QCOMPARE(Why(Form, 0), "");
    }

    void sameNameInOneFolderWarnsBothRowsUntilOneChanges()
    {
        TScriptedForm Form;
        TTestDir Elsewhere;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", "Easy"}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", "Easy"}),
                            MakeSongArchive(Elsewhere, "c.zip", {"Song", "Band", "", "Easy"})});
        QVERIFY(Warned(Form, 0));
        QVERIFY(Warned(Form, 1));
        QVERIFY(!Warned(Form, 2));                // same name, other folder: no clash
        QCOMPARE(Why(Form, 0), SameMap("b.zip")); // the same description, and no other file

        Form->show();
        SelectRow(Form->lsFiles, 1);
        // Only the second row changes, to "(Hard)", yet the first must lose its warning too: an
        // edit has to update the rows it leaves behind as well as its own.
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
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        SelectRow(Form->lsFiles, 0);
        Form->btnRemoveRowClick(Form->btnRemoveRow);
        QCOMPARE(RowCount(Form->lsFiles), 1);
        QVERIFY(!Warned(Form, 0));
    }

    void rowsSharingANameStayWarnedUntilOneIsLeft()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "c.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "d.zip", {"Other", "Band", "", ""})});
        QVERIFY(Warned(Form, 0) && Warned(Form, 1) && Warned(Form, 2));
        QVERIFY(!Warned(Form, 3));

        Form->show();
        SelectRow(Form->lsFiles, 2);
        Retype(Form->edSongName, "Other"); // three become two, and d gains a partner
        QVERIFY(Warned(Form, 0) && Warned(Form, 1));
        QVERIFY(Warned(Form, 2) && Warned(Form, 3));

        // Row 1 is b. Once it is gone, c and d move up to rows 1 and 2, which is where the last
        // check looks for the pair named "Other".
        SetCurrentRow(Form->lsFiles, 1);             // replaces the selection
        Form->btnRemoveRowClick(Form->btnRemoveRow); // two become one
        QVERIFY(!Warned(Form, 0));
        QCOMPARE(Why(Form, 0), "");
        QVERIFY(Warned(Form, 1) && Warned(Form, 2));
    }

    void rowLeftAloneByARenameKeepsOnlyTheWarningThatStillHolds()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        SetChecked(Form->lsFiles, 0, true);
        SetChecked(Form->lsFiles, 1, true);
        Form.Answer = QMessageBox::Yes;
        // The renamed row leaves the list and its file now holds the name, so the reason for b
        // changes from a clashing row to an existing file.
        Form->btnRenameFilesClick(Form->btnRenameFiles); // a gets the name, b finds it taken
        QCOMPARE(RowCount(Form->lsFiles), 1);
        QCOMPARE(CellText(Form->lsFiles, 0, colFilename), "b.zip");
        QVERIFY(Why(Form, 0).contains("A file with this name already exists in the folder."));
        QVERIFY(!Why(Form, 0).contains("Another row"));
    }

    void swapFollowsTheWarnings()
    {
        TScriptedForm Form;
        // The third value is the level author, which the proposed name does not show. The rows
        // start as "Band - Song" and "Mapper - Song", and swapping the authors of b makes them
        // equal.
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "Mapper", ""}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Mapper", "Band", ""})});
        QVERIFY(!Warned(Form, 0));
        SelectRow(Form->lsFiles, 1);
        Form->btnFlipAuthorsClick(Form->btnFlipAuthors);
        QVERIFY(Warned(Form, 0));
        QVERIFY(Warned(Form, 1));
    }

    void existingFileWarnsButNotTheArchiveItself()
    {
        TScriptedForm Form;
        // Only the name matters here, so the file need not be a real archive.
        WriteWholeFile(Files->File("Band - Taken.zip"), "someone else's file");
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Taken", "Band", "", ""}),
                            MakeSongArchive(*Files, "Band - Mine.zip", {"Mine", "Band", "", ""})});
        QVERIFY(Warned(Form, 0));
        QVERIFY(Why(Form, 0).contains("A file with this name already exists in the folder."));
        QVERIFY(!Warned(Form, 1)); // its proposed name is its own name
    }

    void fileAppearingBetweenDropsIsNoticedAtTheNextDrop()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Later", "Band", "", ""})});
        QVERIFY(!Warned(Form, 0));
        WriteWholeFile(Files->File("Band - Later.zip"), "x");
        // The new row has nothing to do with the first one. Its drop alone must make the rows
        // already listed look at the folder again.
        DropAndWait(*Form, {MakeSongArchive(*Files, "b.zip", {"Other", "Band", "", ""})});
        QVERIFY(Warned(Form, 0));
    }

    void intrinsicProblems_data()
    {
        // Song name and author give way to fit the folder; the difficulties never do.
        QTest::addColumn<QString>("Levels");
        QTest::addColumn<QString>("Reason");
        // The 260 letters pass the limit however it is counted. In the next row the full name
        // "Band - ok (...).zip" has 142 characters but 268 bytes, and even without song and author
        // the 252 bytes plus "().zip" come to 258.
        QTest::newRow("too long") << QString(260, 'x') << "The name is longer than 255 bytes.";
        // 126 two-byte letters make 252 bytes of name: fine as characters, too long as bytes.
        QTest::newRow("too long in bytes") << QString(126, QChar(0xE9)) << "The name is longer than 255 bytes.";
    }

    void intrinsicProblems()
    {
        QFETCH(QString, Levels);
        QFETCH(QString, Reason);
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"ok", "Band", "", ""})});
        Form->show();
        SelectRow(Form->lsFiles, 0);
        // Taken with the row already selected, so that the later comparison shows the effect of
        // the warning alone.
        const auto Before = Buttons(Form);
        Form->edLevels->setText(Levels);
        QVERIFY(Warned(Form, 0));
        QCOMPARE(Why(Form, 0), Reason);
        QVERIFY(Buttons(Form) == Before);
        Form->edLevels->setText("Easy");
        QVERIFY(!Warned(Form, 0));
        QCOMPARE(Why(Form, 0), "");
    }

    // Two names that real downloads got wrong: no song author gave a name starting with " - ",
    // and no values at all gave " -.zip", throwing away the archive's own name.
    void namesWithoutAnAuthorOrWithoutValues()
    {
        TScriptedForm Form;
        Form.Answer = QMessageBox::No;
        WriteZip(Files->File("3f9a1c.zip"), {{"info.dat", "{}"}});
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Feel Good Inc.", "", "", "Hard"}),
                            QString::fromStdString(Files->File("3f9a1c.zip"))});
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "Feel Good Inc. (Hard).zip");
        QVERIFY(!Warned(Form, 0));
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "3f9a1c.zip");
        QVERIFY(Warned(Form, 1));
        QCOMPARE(Why(Form, 1), "No song name or author in info.dat.");
        // A rename leaves such an archive alone.
        SetChecked(Form->lsFiles, 1, true);
        Form->btnRenameFilesClick(Form->btnRenameFiles);
        QCOMPARE(Files->Entries(), (std::vector<std::string>{"3f9a1c.zip", "a.zip"}));
        // Once it has a value, it is named by it.
        Form->show();
        SelectRow(Form->lsFiles, 1);
        // With only a song name, the separator and the brackets for the missing values are left
        // out as well.
        Form->edSongName->setText("Typed");
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "Typed.zip");
        QVERIFY(!Warned(Form, 1));
    }

    void clashingRowsTellDuplicatesFromNamesakes_data()
    {
        QTest::addColumn<QString>("Maps");
        // One tooltip for each row, in the order of the letters in Maps.
        QTest::addColumn<QStringList>("Expected");
        QTest::newRow("the same archive under two names") << "AA" << QStringList{SameMap("b.zip"), SameMap("a.zip")};
        QTest::newRow("two maps with one name") << "AB" << QStringList{OtherMap, OtherMap};
        QTest::newRow("a damaged difficulty file") << "A!" << QStringList{Plain, Plain};
        // One duplicate is named, not all of them: the first row names b.zip, and the other two
        // name a.zip, the first match in the list.
        QTest::newRow("three downloads of one map")
            << "AAA" << QStringList{SameMap("b.zip"), SameMap("a.zip"), SameMap("a.zip")};
        // The duplicate can go, and the namesake still needs another name.
        QTest::newRow("a duplicate pair and a namesake")
            << "ABA"
            << QStringList{SameMap("c.zip") + "\n" + OtherMapIs("b.zip"), OtherMap,
                           SameMap("a.zip") + "\n" + OtherMapIs("b.zip")};
        QTest::newRow("a duplicate pair and a map that cannot be told")
            << "AA!" << QStringList{SameMap("b.zip") + "\n" + Plain, SameMap("a.zip") + "\n" + Plain, Plain};
        // Without a duplicate in the group no file is named, however many namesakes there are.
        QTest::newRow("three maps with one name") << "ABC" << QStringList{OtherMap, OtherMap, OtherMap};
    }

    void clashingRowsTellDuplicatesFromNamesakes()
    {
        QFETCH(QString, Maps);
        QFETCH(QStringList, Expected);
        TScriptedForm Form;
        DropAndWait(*Form, MapArchives(Maps));
        QCOMPARE(Tips(Form), Expected);
        for (int i = 0; i < Maps.size(); ++i)
            QVERIFY(Warned(Form, i));
    }

    void mapWarningsFollowRemovalsAndEdits()
    {
        TScriptedForm Form;
        DropAndWait(*Form, MapArchives("AAB"));
        Form->show();
        SetCurrentRow(Form->lsFiles, 2);
        Form->btnRemoveRowClick(Form->btnRemoveRow); // the namesake goes
        QCOMPARE(Tips(Form), (QStringList{SameMap("b.zip"), SameMap("a.zip")}));

        SetCurrentRow(Form->lsFiles, 1);
        // On its way to "Song 2" the typing passes through "Song", so the clash comes back for a
        // moment and must be gone again at the end.
        Retype(Form->edSongName, "Song 2");
        QCOMPARE(Tips(Form), (QStringList{"", ""}));
        Retype(Form->edSongName, "Song");
        QCOMPARE(Tips(Form), (QStringList{SameMap("b.zip"), SameMap("a.zip")}));

        // The call writes a.zip and b.zip anew with the same map, but only c.zip is dropped. It
        // lands in the last row.
        DropAndWait(*Form, {MapArchives("AAB")[2]}); // c.zip, a namesake, comes back
        QCOMPARE(Tips(Form), (QStringList{SameMap("b.zip") + "\n" + OtherMapIs("c.zip"),
                                          SameMap("a.zip") + "\n" + OtherMapIs("c.zip"), OtherMap}));
    }

    void mapIsReadWhenTheRowFirstClashesAndKeptAfter()
    {
        TScriptedForm Form;
        const QStringList Paths = MapArchives("AB");
        DropAndWait(*Form, {Paths[0]});
        // Replaces the b.zip written above before it is dropped, so the row starts with the song
        // name "Other" and clashes with nothing.
        DropAndWait(*Form, {MakeSongArchive(*Files, "b.zip", {"Other", "Band", "", "Easy"})});
        QCOMPARE(Tips(Form), (QStringList{"", ""}));
        // No clash yet, so nothing of b.zip beyond its description has been read: the map it
        // holds when the names first meet is the one that counts.
        WriteWholeFile(Paths[1].toStdString(), ReadWholeFile(Paths[0].toStdString()));
        Form->show();
        SetCurrentRow(Form->lsFiles, 1);
        Retype(Form->edSongName, "Song");
        QCOMPARE(Tips(Form), (QStringList{SameMap("b.zip"), SameMap("a.zip")}));
        // Read once: a later change on the disk does not flip the verdict back and forth.
        MapArchives("AB");
        // b.zip now holds map B again. If this new clash read the file once more, the tooltips
        // would speak of a different map.
        Retype(Form->edSongName, "Other");
        Retype(Form->edSongName, "Song");
        QCOMPARE(Tips(Form), (QStringList{SameMap("b.zip"), SameMap("a.zip")}));
    }

    void proposedNameWorksEverywhereWhileCellsKeepTheirValues()
    {
        TScriptedForm Form;
        const QString Long(300, QChar(0x7B11)); // 900 bytes
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Why? ", "AC/DC", "", "Hard"}),
                            MakeSongArchive(*Files, "b.zip", {Long.toStdString(), "Band", "", "Easy"})});
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "ACDC - Why (Hard).zip");
        QCOMPARE(CellText(Form->lsFiles, 0, colSongAuthor), "AC/DC");
        QCOMPARE(CellText(Form->lsFiles, 0, colSongName), "Why? ");
        QVERIFY(!Warned(Form, 0));

        const QString Cut = CellText(Form->lsFiles, 1, colNewFilename);
        // The longest cut that fits: 7 bytes for "Band - ", 78 times 3 for the letters, 3 for the
        // ellipsis and 11 for " (Easy).zip" make exactly 255. One more letter would make 258.
        QCOMPARE(Cut, "Band - " + QString(78, QChar(0x7B11)) + QChar(0x2026) + " (Easy).zip");
        QCOMPARE(Cut.toUtf8().size(), 255);
        QCOMPARE(CellText(Form->lsFiles, 1, colSongName), Long);
        QVERIFY(!Warned(Form, 1));

        // Typing follows the same rules.
        Form->show();
        SelectRow(Form->lsFiles, 0);
        Form->edSongName->setText("  Back:In  Black.. ");
        // The colon and the outer spaces go and the double space becomes one. The dots may stay
        // because " (Hard)" follows them.
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "ACDC - BackIn Black.. (Hard).zip");
        Form->edLevels->setText("");
        // Without difficulties the dots would end the name just before ".zip", so now they are
        // dropped too.
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "ACDC - BackIn Black.zip");
        QCOMPARE(CellText(Form->lsFiles, 0, colSongName), "  Back:In  Black.. ");
    }

    void warningsChangeNoEnabledState()
    {
        TScriptedForm Form;
        DropAndWait(*Form, {MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""}),
                            MakeSongArchive(*Files, "b.zip", {"Song", "Band", "", ""})});
        SetChecked(Form->lsFiles, 0, true);
        SelectRow(Form->lsFiles, 0);
        QVERIFY(Warned(Form, 0));
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas. The expected lists in QCOMPARE need them for the same reason.
        QVERIFY((Buttons(Form) == TButtons{true, true, true, true, true}));
    }

    void clearingTheListForgetsEveryName()
    {
        TScriptedForm Form;
        const QString A = MakeSongArchive(*Files, "a.zip", {"Song", "Band", "", ""});
        // The same archive dropped twice gives two rows that clash. If clearing left a name
        // behind, the single row dropped afterwards would still be warned.
        DropAndWait(*Form, {A, A});
        QVERIFY(Warned(Form, 0));
        Form->btnClearListClick(Form->btnClearList);
        DropAndWait(*Form, {A});
        QVERIFY(!Warned(Form, 0));
    }
};

// The class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included after
// it.
QTEST_MAIN(NameWarningsTest)
#include "namewarnings_test.moc"
