// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A song's problems in the window: the Filename cell says them in its tooltip and to a screen
// reader, after what the folder icon shows; a healthy song's cell says nothing.
#include "paths.h"
#include "windowtestutil.h"
#include "ziptestutil.h"

#include <QAccessible>
#include <QTest>

#include <string>
#include <vector>

// Writes one set of song files at a time, as an archive or as a folder, drops it into a scripted
// window and compares what the Filename cell says with the expected sentences. The data function
// makes every set in both forms, so an archive and a folder with the same problem must give the
// same text. The macro lets Qt Test carry the member lists in its data table, and it has to stand
// before the first use of that type there.
Q_DECLARE_METATYPE(std::vector<TZipMember>)

namespace {

// The length 6 is given because the literal holds a zero byte: read as a plain C string it would
// end after OggS. With the padding it is 36 bytes.
const std::string Ogg = std::string("OggS\0\2", 6) + std::string(30, '\0');

// Requirements goes into the JSON array as it is, so the caller passes the quotes and commas too;
// empty leaves an empty list.
std::string Info(const std::string &Requirements = {})
{
    return R"({"_version":"2.0.0","_songName":"S","_songFilename":"song.ogg","_difficultyBeatmapSets":[)"
           R"({"_difficultyBeatmaps":[{"_difficulty":"Easy","_beatmapFilename":"Easy.dat","_customData":)"
           R"({"_requirements":[)" +
           Requirements + "]}}]}]}";
}

// Compared word for word; the file names in these must agree with those in Info().
const QString NotOgg = "The song's audio file song.ogg is not Ogg or WAV audio: the game will not play it.";
const QString NoAudio = "The song's audio file song.ogg is missing: the game will not load this map.";
const QString NoEasy = "The difficulty file Easy.dat is missing: the game leaves that difficulty out, and the "
                       "map's hash differs from the map site's.";

} // namespace

class SongProblemsWindowTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }

    void theFilenameCellSaysTheProblems_data()
    {
        QTest::addColumn<std::vector<TZipMember>>("Members");
        QTest::addColumn<bool>("Folder");
        QTest::addColumn<QStringList>("Said");

        const std::vector<TZipMember> Healthy{{"info.dat", Info()}, {"song.ogg", Ogg}, {"Easy.dat", "{}"}};
        for (const bool Folder : {false, true}) {
            const char *Kind = Folder ? "folder" : "archive";
            QTest::addRow("healthy %s", Kind) << Healthy << Folder << QStringList();
            QTest::addRow("audio not ogg %s", Kind)
                << std::vector<TZipMember>{{"info.dat", Info()}, {"song.ogg", "ID3 bytes"}, {"Easy.dat", "{}"}}
                << Folder << QStringList{NotOgg};
            // Only info.dat is written, so the audio and the difficulty it names are both missing;
            // the sentences must come in this order.
            QTest::addRow("several %s", Kind)
                << std::vector<TZipMember>{{"info.dat", Info(R"("Chroma","Noodle Extensions")")}} << Folder
                << QStringList{NoAudio, NoEasy, "Needs the mods: Chroma, Noodle Extensions."};
            // The comma before the closing brace is what makes this invalid JSON.
            QTest::addRow("not json %s", Kind)
                << std::vector<TZipMember>{{"info.dat", R"({"_songName":"S",})"}, {"song.ogg", Ogg}} << Folder
                << QStringList{"The game cannot read this info.dat: it is not valid JSON."};
        }
    }

    void theFilenameCellSaysTheProblems()
    {
        QFETCH(std::vector<TZipMember>, Members);
        QFETCH(bool, Folder);
        QFETCH(QStringList, Said);
        const TTestDir Files;
        const std::string Path = Files.File(Folder ? "3f9a1c" : "3f9a1c.zip");
        Folder ? WriteSongFolder(Path, Members) : WriteZip(Path, Members);
        TScriptedForm Form;
        DropAndWait(*Form, {QString::fromStdString(Path)});
        QCOMPARE(RowCount(Form->lsFiles), 1);

        // A healthy song joins to an empty string, so its cell must have no tooltip at all.
        QCOMPARE(CellToolTip(Form->lsFiles, 0, colFilename), Said.join('\n'));
        // A screen reader hears the folder icon first, then what the badge and the tooltip show.
        Form->show();
        QStringList Heard = Said;
        if (Folder)
            Heard.prepend("song folder");
        QCOMPARE(AccessibleCell(Form->lsFiles, 0, colFilename)->text(QAccessible::Name),
                 QString::fromStdString(std::string(FileNameOf(Path))));
        QCOMPARE(AccessibleCell(Form->lsFiles, 0, colFilename)->text(QAccessible::Description), Heard.join('\n'));
        QCOMPARE(CellData(Form->lsFiles, 0, colFilename, HasProblemsRole).toBool(), !Said.isEmpty());
        // The other cells keep their own tooltips: the problems are the Filename cell's.
        QVERIFY(!CellToolTip(Form->lsFiles, 0, colSongName).contains("song.ogg"));
    }
};

QTEST_MAIN(SongProblemsWindowTest)
#include "songproblems_window_test.moc"
