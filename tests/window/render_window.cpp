// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the window with a few dropped songs, archives and song folders, into a PNG:
// render_window OUT.png [PATTERN]; a PATTERN that cannot work shows its reason
#include "windowtestutil.h"

#include "coverloader.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <sys/stat.h>

namespace {

// A cover as a map site shows one: a gradient with the song's initial.
std::string Cover(const QString &Title, int Seed)
{
    QImage Image(512, 512, QImage::Format_RGB32);
    QPainter Painter(&Image);
    QLinearGradient Gradient(0, 0, 512, 512);
    Gradient.setColorAt(0, QColor::fromHsv(Seed * 47 % 360, 200, 230));
    Gradient.setColorAt(1, QColor::fromHsv((Seed * 47 + 140) % 360, 220, 90));
    Painter.fillRect(Image.rect(), Gradient);
    QFont Font = Painter.font();
    Font.setPixelSize(300);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.setPen(Qt::white);
    Painter.drawText(Image.rect(), Qt::AlignCenter, Title.left(1));
    Painter.end();
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "JPEG", 85);
    return Bytes.toStdString();
}

// The description with a cover named in it.
std::string WithCover(const TSongInfo &Info)
{
    return "{\"_coverImageFilename\":\"cover.jpg\"," + SongJson(Info).substr(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication App(argc, argv);
    if (argc < 2)
        return 2;
    TTestDir Files;
    TTestDir Temp;
    TScopedEnv Env("TEMP", Temp.Path().c_str());
    TScriptedForm Form;
    // A pattern that cannot work is typed into the box, to show the reason beside it.
    if (argc > 2) {
        if (const std::optional<TNamePattern> Pattern = TNamePattern::TryParse(argv[2]))
            Form->UseNamePattern(*Pattern);
        else
            Form->cbNamePattern->lineEdit()->setText(QString::fromLocal8Bit(argv[2]));
    }
    const std::vector<std::pair<std::string, TSongInfo>> Songs{
        {"3f9a1c.zip", {"Sandstorm", "Darude", "Kasper", "Easy,Normal,Hard,Expert"}},
        {"1c4e4.zip",
         {"Who I Am", "Notaker & Declan James",
          "Ph\xC3\xB8"
          "enix",
          "Hard,Expert,ExpertPlus"}},
        {"22186.zip", {"", "Mili", "Rustic", "Normal,Hard,Expert"}},
        {"ef5a.zip", {"Blackbird", "The Beatles", "Ruckus", "Expert,Normal,ExpertPlus"}},
        {"2a7d0.zip",
         {"Entre Dos Aguas",
          "Paco de Luc\xC3\xAD"
          "a",
          "Undeceiver", "Hard,Expert"}},
        {"849a.zip", {"Sandstorm", "Darude", "Freeek", "Easy,Normal,Hard,Expert"}},
        {"6366.zip", {"Star Sky", "Two Steps From Hell/Thomas Bergersen", "Kasper", "Expert"}},
    };
    QStringList Paths;
    int Seed = 0;
    for (const auto &[Name, Info] : Songs) {
        // One song without a cover, as some have.
        if (Info.SongName.empty()) {
            Paths << MakeSongArchive(Files, Name, Info);
            continue;
        }
        WriteZip(Files.File(Name), {{"info.dat", WithCover(Info)},
                                    {"cover.jpg", Cover(QString::fromStdString(Info.SongName), ++Seed), true}});
        Paths << QString::fromStdString(Files.File(Name));
    }
    // Song folders as a mod manager leaves them in CustomLevels, named by the map's hash.
    const std::vector<std::pair<std::string, TSongInfo>> Folders{
        {"c1c8e2b9a2f04d8e6b0c7a1f3e5d9b2a4c6e8f01", {"Rasputin", "Boney M.", "Joetastic", "Hard,Expert"}},
        {"e4a91d2c", {"Ghost", "Camellia", "", "Expert,ExpertPlus"}},
    };
    for (const auto &[Name, Info] : Folders) {
        const std::string Folder = Files.File(Name);
        if (::mkdir(Folder.c_str(), 0755) != 0)
            return 1;
        // The other keeps its folder icon: it has no cover.
        if (Info.LevelAuthor.empty()) {
            WriteWholeFile(Folder + "/Info.dat", SongJson(Info));
        } else {
            WriteWholeFile(Folder + "/Info.dat", WithCover(Info));
            WriteWholeFile(Folder + "/cover.jpg", Cover(QString::fromStdString(Info.SongName), ++Seed));
        }
        Paths << QString::fromStdString(Folder);
    }
    DropAndWait(*Form, Paths);
    SetChecked(Form->lsFiles, 0, true);
    SetChecked(Form->lsFiles, 3, true);
    SelectRow(Form->lsFiles, 1);
    Form->show();
    Form->resize(1269, 545);
    QApplication::processEvents();
    // Covers are read after the drop, for the rows on screen.
    if (!QTest::qWaitFor([&] { return Form->CoverLoader().Idle() && Form->CoverLoader().Known(RowSerial(*Form, 0)); }))
        return 1;
    QApplication::processEvents();
    return Form->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
