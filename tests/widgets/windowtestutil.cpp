/*
 * Builds the song archives and the window that widget tests work with, and reads list contents
 * back as texts. MakeSongArchive zips the JSON from SongJson and returns a path ready to be
 * dropped. TScriptedForm replaces the window's message handler with one that records and answers.
 */
#include "windowtestutil.h"

#include <QTreeWidget>

// The handler keeps this, so the object must stay where it was built. Answer is read at each call
// and may change between dialogs.
TScriptedForm::TScriptedForm() : Form(std::make_unique<TTendrixForm>())
{
    Form->MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
        Messages.push_back({Kind, Text, Buttons});
        return Answer;
    };
}

std::string SongJson(const TSongInfo &Info)
{
    std::string Levels;
    size_t Start = 0;
    // For "Easy,Hard" the commas resolve to 4 and then to the size, 9, and Start = 10 ends the
    // loop. Empty Levels give an empty array, while "Easy," adds a level with an empty name.
    while (!Info.Levels.empty() && Start <= Info.Levels.size()) {
        const size_t Comma = std::min(Info.Levels.find(',', Start), Info.Levels.size());
        if (!Levels.empty())
            Levels += ",";
        Levels += "{\"_difficulty\":\"" + Info.Levels.substr(Start, Comma - Start) + "\",\"_difficultyRank\":1}";
        Start = Comma + 1;
    }
    return "{\"_version\":\"2.0.0\",\"_songName\":\"" + Info.SongName + "\",\"_songSubName\":\"\",\"_songAuthorName\":\"" +
           Info.SongAuthor + "\",\"_levelAuthorName\":\"" + Info.LevelAuthor +
           "\",\"_difficultyBeatmapSets\":[{\"_beatmapCharacteristicName\":\"Standard\",\"_difficultyBeatmaps\":[" +
           Levels + "]}]}";
}

QString MakeSongArchive(const TTestDir &Dir, const std::string &Name, const TSongInfo &Info)
{
    const std::string Path = Dir.File(Name);
    WriteZip(Path, {{"cover.jpg", std::string(64, 'x')}, {"Info.dat", SongJson(Info)}});
    return QString::fromStdString(Path);
}

QStringList ColumnTexts(QTreeWidget *List, int Column)
{
    QStringList Texts;
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row)
        Texts << List->topLevelItem(Row)->text(Column);
    return Texts;
}

QStringList RowTexts(QTreeWidget *List, int Row)
{
    QStringList Texts;
    for (int Column = 0; Column < List->columnCount(); ++Column)
        Texts << List->topLevelItem(Row)->text(Column);
    return Texts;
}
