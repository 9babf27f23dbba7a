// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the command line, one window, the event loop, exit status 0 once the window
// is closed.
#include "checksongs.h"
#include "commandline.h"
#include "gamefolders.h"
#include "mainunit.h"
#include "printgames.h"
#include "printnames.h"
#include "installsongs.h"
#include "renamefiles.h"
#include "terminal.h"
#include "texts.h"
#include "trashduplicates.h"
#include "windowcheck.h"
#include "writeplaylist.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Nothing thrown in a handler may cross Qt's event loop: it reaches the user as a message.
class TTendrixApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *Receiver, QEvent *Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception &Error) {
            Report(QString::fromLocal8Bit(Error.what()));
        } catch (...) {
            Report(QCoreApplication::translate("TTendrixApplication", "An unknown error occurred."));
        }
        return false;
    }

private:
    static void Report(const QString &Text) { QMessageBox::critical(activeWindow(), MessageCaption(), Text); }
};

} // namespace

TTendrixForm *TendrixForm = nullptr;

namespace {

// Bad use of the command line, as command-line tools report it.
constexpr int ExitBadUse = 2;

void Print(std::FILE *To, const QString &Text)
{
    WriteText(To, Text);
    if (!Text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', To);
}

std::string WorkingFolder()
{
    std::string Folder(4096, '\0');
    while (!::getcwd(Folder.data(), Folder.size())) {
        if (errno != ERANGE)
            return {}; // relative paths are then read as they are
        Folder.resize(Folder.size() * 2);
    }
    Folder.resize(Folder.find('\0'));
    return Folder;
}

// Answers help, version and bad use on the terminal; -1 when the window is to open.
int Answer(const TCommandLine &Command)
{
    switch (Command.Action) {
    case TCommandLine::ShowHelp:
        Print(stdout, UsageText());
        return EXIT_SUCCESS;
    case TCommandLine::ShowVersion:
        Print(stdout, VersionText());
        return EXIT_SUCCESS;
    case TCommandLine::PrintNames:
        return PrintNames(Command.Paths, {Command.Pattern.value_or(TNamePattern()), Command.Json, Command.Hash}, stdout,
                          stderr);
    case TCommandLine::CheckSongs:
        return CheckSongs(Command.Paths, stdout, stderr);
    case TCommandLine::RenameFiles:
        return RenameFiles(Command.Paths, Command.Pattern.value_or(TNamePattern()), stdout, stderr);
    case TCommandLine::WritePlaylist:
        return WritePlaylist(Command.Paths, {Command.PlaylistFile, Command.Title, Command.Force},
                             Command.Pattern.value_or(TNamePattern()), stdout, stderr);
    case TCommandLine::InstallSongs:
        return InstallSongs(Command.InstallFolder, Command.Paths, Command.Pattern.value_or(TNamePattern()), stdout,
                            stderr);
    case TCommandLine::TrashDuplicates:
        return TrashDuplicates(Command.Paths, Command.Pattern.value_or(TNamePattern()), stdout, stderr);
    case TCommandLine::FindGames:
        return PrintGames(HomeFolder(), stdout, stderr);
    case TCommandLine::BadUse:
        Print(stderr, Command.Error);
        if (Command.ShowUsage)
            Print(stderr, UsageLine());
        Print(stderr, TryHelpText());
        return ExitBadUse;
    case TCommandLine::OpenWindow:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // libzip converts every entry's DOS time with mktime; with TZ unset glibc re-reads
    // /etc/localtime on each call. Naming the same zone keeps the meaning and saves the reads.
    setenv("TZ", ":/etc/localtime", 0);

    // Help, version, --print, --check, --rename, --playlist, --games, --install, --trash-duplicates and bad use
    // need no display: they are answered before the toolkit asks for one.
    if (const int Status = Answer(ParseCommandLine(argc, argv, WorkingFolder(), true)); Status >= 0)
        return Status;

    // Without a display Qt would abort with a core dump; over SSH one line says what to do.
    if (const QString Why = WindowCannotOpenText(argc, argv); !Why.isEmpty()) {
        Print(stderr, Why);
        return ExitBadUse;
    }

    // The icon lives in a static library that nothing else refers to; without this the linker
    // would drop it.
    Q_INIT_RESOURCE(tendrixer);

    // Should the toolkit fail to start all the same, its abort becomes that one line too.
    std::optional<TWindowStartGuard> Starting(std::in_place);
    // Takes the toolkit's own options (-platform, -style, ...) out of argv before it is read.
    TTendrixApplication App(argc, argv);
    Starting.reset();
    const TCommandLine Command = ParseCommandLine(argc, argv, WorkingFolder());
    if (const int Status = Answer(Command); Status >= 0)
        return Status;
    App.setWindowIcon(QIcon(QStringLiteral(":/icons/tendrixer.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tendrixer.Tendrixer"));

    TTendrixForm Form;
    TendrixForm = &Form;
    if (Command.Pattern)
        Form.UseNamePattern(*Command.Pattern);
    Form.show();
    if (!Command.Paths.empty()) {
        // Read once the window is up, so that the progress and messages have it to stand on.
        QTimer::singleShot(0, &Form,
                           [&Form, Paths = Command.Paths]() mutable { Form.OpenCommandLinePaths(std::move(Paths)); });
    }
    App.exec();
    TendrixForm = nullptr;
    return EXIT_SUCCESS;
}
