// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name pattern box: typing or picking a pattern names every row again at once; a pattern that
// cannot work is refused with its reason; only a pattern off the default is kept for later runs.
#include "windowtestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

class PatternTest : public QObject {
    Q_OBJECT

    TTestDir Files;
    TTestDir Temp;
    TTestDir Config;
    std::unique_ptr<TScopedEnv> TempEnv;
    std::unique_ptr<TScopedEnv> ConfigEnv;

    QString SettingsFile() const { return QString::fromStdString(Config.Path()) + "/tendrixer/tendrixer.conf"; }

    // Two rows: one named by its map key, one not.
    void Fill(TScriptedForm &Form)
    {
        DropAndWait(*Form, {MakeSongArchive(Files, "3f9a1c.zip", {"Sail", "AWOLNATION", "Kival", "Easy,Hard"}),
                            MakeSongArchive(Files, "song.zip", {"Sandstorm", "Darude", "", "Hard"})});
    }

    static void Type(TScriptedForm &Form, const QString &Text)
    {
        QLineEdit *Edit = Form->cbNamePattern->lineEdit();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }

private slots:
    void initTestCase()
    {
        TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str());
        // Before the first window reads its settings: they are looked for here from then on.
        ConfigEnv = std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", Config.Path().c_str());
    }
    void cleanup() { QFile::remove(SettingsFile()); }

    void eachKeystrokeNamesTheRowsAgain()
    {
        TScriptedForm Form;
        Fill(Form);
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename),
                 (QStringList{"AWOLNATION - Sail (Easy,Hard).zip", "Darude - Sandstorm (Hard).zip"}));
        QLineEdit *Edit = Form->cbNamePattern->lineEdit();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QStringList Seen;
        for (const QChar Key : QStringLiteral("{key} ({song}")) {
            QTest::keyClick(Edit, Key.toLatin1());
            Seen << CellText(Form->lsFiles, 0, colNewFilename);
        }
        // Until "{key}" is whole nothing works and the last good pattern stays; with it the key
        // alone is no name, as the row has a song and an author; "(" leaves a bracket open.
        QCOMPARE(Seen.mid(0, 4), QStringList(4, "AWOLNATION - Sail (Easy,Hard).zip"));
        QCOMPARE(Seen.at(4), "3f9a1c.zip");
        QCOMPARE(Seen.last(), "3f9a1c.zip");
        QTest::keyClicks(Edit, " - {mapper})");
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename),
                 (QStringList{"3f9a1c (Sail - Kival).zip", "Sandstorm.zip"}));
        QVERIFY(Form->lblPatternProblem->isHidden());
        // Edits in the boxes flow into the pattern's name as into the default's.
        SelectRow(Form->lsFiles, 1);
        Form->edLevelAuthor->setText("Freeek");
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "Sandstorm - Freeek.zip");
    }

    // A new pattern converts every row's cells itself: whatever their script, the name is the one
    // an edit of the row gives, and a lone surrogate is left out as the character it becomes.
    void aPatternNamesTheCellsWhateverTheirScript_data()
    {
        QTest::addColumn<QString>("Song");
        QTest::addColumn<QString>("Expected");
        const QString High(QChar(0xD83C)), Low(QChar(0xDFB5));
        QTest::newRow("ascii") << "Sail"
                               << "3f9a1c (Sail - Kival).zip";
        QTest::newRow("accented") << QString::fromUtf8("Caf\xC3\xA9")
                                  << QString::fromUtf8("3f9a1c (Caf\xC3\xA9 - Kival).zip");
        QTest::newRow("ascii_then_wide") << QString::fromUtf8("Sail \xE6\x97\xA5")
                                         << QString::fromUtf8("3f9a1c (Sail \xE6\x97\xA5 - Kival).zip");
        QTest::newRow("wide_then_ascii") << QString::fromUtf8("\xE6\x97\xA5 Sail")
                                         << QString::fromUtf8("3f9a1c (\xE6\x97\xA5 Sail - Kival).zip");
        QTest::newRow("surrogate_pair") << "Sail " + High + Low << "3f9a1c (Sail " + High + Low + " - Kival).zip";
        QTest::newRow("lone_surrogate") << "Sa" + High + "il"
                                        << "3f9a1c (Sail - Kival).zip";
        QTest::newRow("lone_surrogate_at_end") << "Sail" + High << "3f9a1c (Sail - Kival).zip";
    }
    void aPatternNamesTheCellsWhateverTheirScript()
    {
        QFETCH(QString, Song);
        QFETCH(QString, Expected);
        TScriptedForm Form;
        Fill(Form);
        SelectRow(Form->lsFiles, 0);
        Form->edSongName->setText(Song);
        const QString ByEdit = CellText(Form->lsFiles, 0, colNewFilename);
        Form->cbNamePattern->setCurrentIndex(1);
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), Expected);
        Form->cbNamePattern->setCurrentIndex(0);
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), ByEdit);
    }

    void aPatternThatCannotWorkIsRefused_data()
    {
        QTest::addColumn<QString>("Pattern");
        QTest::addColumn<QString>("Reason");
        QTest::newRow("unknown field") << "{artist} - {song}"
                                       << "There is no field {artist}: use {author}, {song}, {mapper}, {levels} or "
                                          "{key}.";
        QTest::newRow("unclosed brace") << "{song} - {author"
                                        << "A \"{\" has no \"}\" to close the field.";
        QTest::newRow("no field") << "song"
                                  << "The pattern needs a field, or every archive would get the same name.";
        QTest::newRow("slash") << "{author}/{song}"
                               << "File names cannot hold \"/\".";
    }
    void aPatternThatCannotWorkIsRefused()
    {
        QFETCH(QString, Pattern);
        QFETCH(QString, Reason);
        TScriptedForm Form;
        Fill(Form);
        Type(Form, "{song} [{mapper}]");
        const QStringList Good = ColumnTexts(Form->lsFiles, colNewFilename);
        QCOMPARE(Good, (QStringList{"Sail [Kival].zip", "Sandstorm.zip"}));
        // Pasted whole: typed, its beginning might already work.
        Form->cbNamePattern->lineEdit()->setText(Pattern);
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename), Good);
        QVERIFY(!Form->lblPatternProblem->isHidden());
        QCOMPARE(Form->lblPatternProblem->text(), Reason);
        QCOMPARE(Form->cbNamePattern->accessibleDescription(), Reason);
        QCOMPARE(Form->NamePattern().Text(), "{song} [{mapper}]");
        // Leaving the box keeps what was typed there, to be mended.
        emit Form->cbNamePattern->lineEdit()->editingFinished();
        QCOMPARE(Form->cbNamePattern->currentText(), Pattern);
        Type(Form, "{song}");
        QVERIFY(Form->lblPatternProblem->isHidden());
        QCOMPARE(Form->cbNamePattern->accessibleDescription(), QString());
    }

    // The box and a refusal's reason share the buttons' row: neither may make the window wider
    // than it opens.
    void theBoxAndItsReasonFitTheWindow_data()
    {
        QTest::addColumn<QString>("Pattern");
        QTest::newRow("in force") << "{key} ({song} - {mapper})";
        for (const char *Refused : {"{artist} - {song}", "{song", "{song}}", "({song}", "{song}?", "song"})
            QTest::newRow(Refused) << QString::fromLatin1(Refused);
    }
    void theBoxAndItsReasonFitTheWindow()
    {
        QFETCH(QString, Pattern);
        TScriptedForm Form;
        Form->show();
        const int Opened = Form->width();
        Form->cbNamePattern->lineEdit()->setText(Pattern);
        QApplication::processEvents();
        QVERIFY2(Form->minimumSizeHint().width() <= Opened,
                 qPrintable(QString("needs %1 px of %2").arg(Form->minimumSizeHint().width()).arg(Opened)));
        QCOMPARE(Form->width(), Opened);
    }

    void thePresetsAreOffered()
    {
        TScriptedForm Form;
        QStringList Items;
        for (int Index = 0; Index < Form->cbNamePattern->count(); ++Index)
            Items << Form->cbNamePattern->itemText(Index);
        QCOMPARE(Items, (QStringList{"{author} - {song} ({levels})", "{key} ({song} - {mapper})",
                                     "{song} - {author} ({levels})", "{author} - {song} [{mapper}]"}));
        QCOMPARE(Form->cbNamePattern->currentText(), "{author} - {song} ({levels})");
        QCOMPARE(Form->cbNamePattern->accessibleName(), "Name pattern");
    }

    void onlyAPatternOffTheDefaultIsKept()
    {
        {
            TScriptedForm Form;
            Fill(Form);
            Type(Form, "{author} - {song} ({levels})");
            emit Form->cbNamePattern->lineEdit()->editingFinished();
            QVERIFY2(!QFile::exists(SettingsFile()), "the default pattern was written down");
            Form->cbNamePattern->setCurrentIndex(1); // picked from the list
            emit Form->cbNamePattern->activated(1);
            QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "3f9a1c (Sail - Kival).zip");
        }
        QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("NamePattern").toString(),
                 "{key} ({song} - {mapper})");
        {
            // The next run starts with it, and going back to the default forgets it.
            TScriptedForm Form;
            Fill(Form);
            QCOMPARE(Form->cbNamePattern->currentText(), "{key} ({song} - {mapper})");
            QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "3f9a1c (Sail - Kival).zip");
            Form->cbNamePattern->setCurrentIndex(0);
        }
        QVERIFY(!QSettings(SettingsFile(), QSettings::IniFormat).contains("NamePattern"));
    }

    void aKeptPatternThatNoLongerWorksIsIgnored()
    {
        QSettings(SettingsFile(), QSettings::IniFormat).setValue("NamePattern", "{artist}");
        TScriptedForm Form;
        Fill(Form);
        QCOMPARE(Form->NamePattern().Text(), "{author} - {song} ({levels})");
        QCOMPARE(CellText(Form->lsFiles, 0, colNewFilename), "AWOLNATION - Sail (Easy,Hard).zip");
    }

    void aPatternForThisRunIsKeptNowhere()
    {
        TScriptedForm Form;
        Form->UseNamePattern(*TNamePattern::TryParse("{song} - {author} ({levels})"));
        Fill(Form);
        QCOMPARE(CellText(Form->lsFiles, 1, colNewFilename), "Sandstorm - Darude (Hard).zip");
        QCOMPARE(Form->cbNamePattern->currentText(), "{song} - {author} ({levels})");
        QVERIFY(!QFile::exists(SettingsFile()));
    }

    // Rows a drop still reads when the pattern changes were named by their workers with the old
    // one: they follow the new one all the same.
    void aPatternChangedDuringADropReachesItsLaterRows()
    {
        TScriptedForm Form;
        TGatedReader Gate([](const std::string &Path) { return Path.ends_with("song.zip"); });
        Form->SongReader = Gate.Reader();
        Form->FormDropFiles(Form.Form.get(),
                            {MakeSongArchive(Files, "3f9a1c.zip", {"Sail", "AWOLNATION", "Kival", "Easy,Hard"}),
                             MakeSongArchive(Files, "song.zip", {"Sandstorm", "Darude", "", "Hard"})});
        QTRY_VERIFY(Gate.Calls() == 2);
        Type(Form, "{song} [{mapper}]");
        Gate.Release();
        QVERIFY(WaitForDrops(*Form));
        QCOMPARE(ColumnTexts(Form->lsFiles, colNewFilename), (QStringList{"Sail [Kival].zip", "Sandstorm.zip"}));
    }
};

QTEST_MAIN(PatternTest)
#include "pattern_test.moc"
