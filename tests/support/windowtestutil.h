// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Building song archives and a window whose message dialogs answer by script.
#pragma once

#include "droptestutil.h"
#include "listtestutil.h"
#include "mainunit.h"
#include "songinfo.h"
#include "ziptestutil.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct TShownMessage {
    QMessageBox::Icon Kind;
    QString Text;
    QMessageBox::StandardButtons Buttons;
    std::vector<TTendrixForm::TButtonName> ButtonNames; // as the window named them
};

// A window whose dialogs are recorded and answered with Answer instead of opening.
class TScriptedForm {
public:
    TScriptedForm();
    TTendrixForm &operator*() { return *Form; }
    TTendrixForm *operator->() { return Form.get(); }

    std::unique_ptr<TTendrixForm> Form;
    std::vector<TShownMessage> Messages;
    QMessageBox::StandardButton Answer = QMessageBox::No;
};

// Answers the window's own next message box with Key once the box has the focus, noting what it
// showed: for tests of the real message boxes, which a modal loop shows.
class TMessageAnswerer {
public:
    explicit TMessageAnswerer(Qt::Key Key);
    bool Answered = false;
    QString Text;
    QString Focused;   // the button that had the focus, which Enter presses and a screen reader names
    QStringList Shown; // every button's text, as the box shows them

private:
    void Look();
    Qt::Key Key;
    QTimer Poll;
};

// The JSON of a song description with the given values; Levels split at ",".
std::string SongJson(const TSongInfo &Info);

// Writes Dir/Name as a song archive holding "info.dat" with Info's values.
QString MakeSongArchive(const TTestDir &Dir, const std::string &Name, const TSongInfo &Info);

// A reader for the drop's worker threads that holds back the archives Holds picks until
// Release(), then reads them as usual. Safe to call from several threads; the test steers it
// from the window's thread.
class TGatedReader {
public:
    explicit TGatedReader(std::function<bool(const std::string &Path)> Holds);
    ~TGatedReader();
    TGatedReader(const TGatedReader &) = delete;
    TGatedReader &operator=(const TGatedReader &) = delete;

    TSongReader Reader() const;
    void Release();
    // Releases from another thread after Ms: the window's thread may be waiting for the
    // workers, which wait for this.
    void ReleaseSoon(int Ms);
    // How many archives it was asked to read so far.
    int Calls() const;

private:
    struct TState;
    std::shared_ptr<TState> State;
    std::thread Releaser;
};

// A reader that takes DelayMs per archive; safe to call from several threads.
TSongReader SlowReader(int DelayMs);
