// Renders the window with a few dropped songs into a PNG: render_window OUT.png [PATTERN]
#include "windowtestutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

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
    DropAndWait(*Form, Paths);
    Form->lsFiles->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Form->lsFiles->topLevelItem(3)->setCheckState(0, Qt::Checked);
    Form->lsFiles->topLevelItem(1)->setSelected(true);
    Form->show();
    Form->resize(1269, 545);
    QApplication::processEvents();
    return Form->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
