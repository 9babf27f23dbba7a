// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtestutil.h"

#include "songarchive.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

TScriptedForm::TScriptedForm() : Form(std::make_unique<TTendrixForm>())
{
    Form->MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
        Messages.push_back({Kind, Text, Buttons, Form->MessageButtonNames});
        return Answer;
    };
}

TMessageAnswerer::TMessageAnswerer(Qt::Key Key) : Key(Key)
{
    QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
    Poll.start(10);
}

void TMessageAnswerer::Look()
{
    auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QWidget *Focus = QApplication::focusWidget();
    if (!Box || !Box->isVisible() || !Focus || Focus->window() != Box)
        return;
    Poll.stop();
    Text = Box->text();
    Focused = Focus->property("text").toString().remove('&');
    for (const QAbstractButton *Button : Box->buttons())
        Shown << Button->text().remove('&');
    Answered = true;
    QTest::keyClick(Focus, Key);
}

std::string SongJson(const TSongInfo &Info)
{
    std::string Levels;
    size_t Start = 0;
    while (!Info.Levels.empty() && Start <= Info.Levels.size()) {
        const size_t Comma = std::min(Info.Levels.find(',', Start), Info.Levels.size());
        if (!Levels.empty())
            Levels += ",";
        Levels += "{\"_difficulty\":\"" + Info.Levels.substr(Start, Comma - Start) + "\",\"_difficultyRank\":1}";
        Start = Comma + 1;
    }
    return "{\"_version\":\"2.0.0\",\"_songName\":\"" + Info.SongName +
           "\",\"_songSubName\":\"\",\"_songAuthorName\":\"" + Info.SongAuthor + "\",\"_levelAuthorName\":\"" +
           Info.LevelAuthor +
           "\",\"_difficultyBeatmapSets\":[{\"_beatmapCharacteristicName\":\"Standard\",\"_difficultyBeatmaps\":[" +
           Levels + "]}]}";
}

QString MakeSongArchive(const TTestDir &Dir, const std::string &Name, const TSongInfo &Info)
{
    const std::string Path = Dir.File(Name);
    WriteZip(Path, {{"cover.jpg", std::string(64, 'x')}, {"Info.dat", SongJson(Info)}});
    return QString::fromStdString(Path);
}

struct TGatedReader::TState {
    std::function<bool(const std::string &)> Holds;
    std::mutex Lock;
    std::condition_variable Opened;
    bool Released = false;
    std::atomic<int> Calls{0};
};

TGatedReader::TGatedReader(std::function<bool(const std::string &Path)> Holds) : State(std::make_shared<TState>())
{
    State->Holds = std::move(Holds);
}

TGatedReader::~TGatedReader()
{
    Release();
    if (Releaser.joinable())
        Releaser.join();
}

TSongReader TGatedReader::Reader() const
{
    return [State = State](const std::string &FileName, std::optional<TFileIdentity> *Identity) {
        ++State->Calls;
        if (State->Holds(FileName)) {
            std::unique_lock<std::mutex> Guard(State->Lock);
            State->Opened.wait(Guard, [&] { return State->Released; });
        }
        return ReadSongArchive(FileName, Identity);
    };
}

void TGatedReader::Release()
{
    {
        const std::lock_guard<std::mutex> Guard(State->Lock);
        State->Released = true;
    }
    State->Opened.notify_all();
}

void TGatedReader::ReleaseSoon(int Ms)
{
    Releaser = std::thread([this, Ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
        Release();
    });
}

int TGatedReader::Calls() const
{
    return State->Calls.load();
}

TSongReader SlowReader(int DelayMs)
{
    return [DelayMs](const std::string &FileName, std::optional<TFileIdentity> *Identity) {
        std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
        return ReadSongArchive(FileName, Identity);
    };
}
