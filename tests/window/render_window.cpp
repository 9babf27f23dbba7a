// Renders the window with a few dropped songs, archives and song folders, into a PNG:
// render_window OUT.png [PATTERN]
#include "windowtestutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

#include <sys/stat.h>

int main(int argc, char *argv[])
{
    QApplication App(argc, argv);
    if (argc < 2)
        return 2;
    TTestDir Files;
    TTestDir Temp;
    TScopedEnv Env("TEMP", Temp.Path().c_str());
    TScriptedForm Form;
    if (argc > 2) {
        const std::optional<TNamePattern> Pattern = TNamePattern::TryParse(argv[2]);
        if (!Pattern)
            return 2;
        Form->UseNamePattern(*Pattern);
    }
    const std::vector<std::pair<std::string, TSongInfo>> Songs{
        {"3f9a1c.zip", {"Sandstorm", "Darude", "Kasper", "Easy,Normal,Hard,Expert"}},
        {"1c4e4.zip", {"Who I Am", "Notaker & Declan James", "Ph\xC3\xB8""enix", "Hard,Expert,ExpertPlus"}},
        {"22186.zip", {"", "Mili", "Rustic", "Normal,Hard,Expert"}},
        {"ef5a.zip", {"Blackbird", "The Beatles", "Ruckus", "Expert,Normal,ExpertPlus"}},
        {"2a7d0.zip", {"Entre Dos Aguas", "Paco de Luc\xC3\xAD""a", "Undeceiver", "Hard,Expert"}},
        {"849a.zip", {"Sandstorm", "Darude", "Freeek", "Easy,Normal,Hard,Expert"}},
        {"6366.zip", {"Star Sky", "Two Steps From Hell/Thomas Bergersen", "Kasper", "Expert"}},
    };
    QStringList Paths;
    for (const auto &[Name, Info] : Songs)
        Paths << MakeSongArchive(Files, Name, Info);
    // Song folders as a mod manager leaves them in CustomLevels, named by the map's hash.
    const std::vector<std::pair<std::string, TSongInfo>> Folders{
        {"c1c8e2b9a2f04d8e6b0c7a1f3e5d9b2a4c6e8f01", {"Rasputin", "Boney M.", "Joetastic", "Hard,Expert"}},
        {"e4a91d2c", {"Ghost", "Camellia", "", "Expert,ExpertPlus"}},
    };
    for (const auto &[Name, Info] : Folders) {
        const std::string Folder = Files.File(Name);
        if (::mkdir(Folder.c_str(), 0755) != 0)
            return 1;
        WriteWholeFile(Folder + "/Info.dat", SongJson(Info));
        Paths << QString::fromStdString(Folder);
    }
    DropAndWait(*Form, Paths);
    Form->lsFiles->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Form->lsFiles->topLevelItem(3)->setCheckState(0, Qt::Checked);
    Form->lsFiles->topLevelItem(1)->setSelected(true);
    Form->show();
    Form->resize(1269, 545);
    QApplication::processEvents();
    return Form->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
