// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Judges before the toolkit starts whether a window can open, then guards the start itself.
// WindowCannotOpenText takes the candidates from PlatformsToTry, skips those without a plugin in
// PluginFolders, and asks the display server behind an xcb or wayland entry; the first that
// answers, or one that cannot be judged, ends the search with an empty string. TWindowStartGuard
// covers what this misses: while it lives, GuardHandler receives Qt's messages. Both share
// HeldMessages and EarlierHandler, so only one guard may live at a time.
class TWindowCheckTexts {
    // Translations of the strings below are looked up under this context name, so changing it
    // separates them from their entries.
    Q_DECLARE_TR_FUNCTIONS(TWindowCheck)
};

constexpr int ExitBadUse = 2;

// Returns the word after the first -Name or --Name, or an empty string. The loop stops one short
// of the end, so an option given last, without a value, counts as absent.
QString ToolkitArgument(int argc, const char *const *argv, const char *Name)
{
    const QString Single = QLatin1Char('-') + QLatin1String(Name);
    const QString Double = QLatin1Char('-') + Single;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString Word = QString::fromLocal8Bit(argv[i]);
        if (Word == Single || Word == Double)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

// The platforms Qt would try, in its order: -platform, else QT_QPA_PLATFORM, else its default,
// Wayland first in a Wayland session. Each may carry options after a colon.
QStringList PlatformsToTry(int argc, const char *const *argv)
{
    QString Named = ToolkitArgument(argc, argv, "platform");
    if (Named.isEmpty())
        Named = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList Names;
    if (!Named.isEmpty()) {
        // "offscreen:size=1x1;xcb" gives offscreen and xcb. A value of nothing but semicolons
        // gives an empty list, which WindowCannotOpenText answers with NoDisplayText.
        for (const QString &Entry : Named.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Names << Entry.section(QLatin1Char(':'), 0, 0);
        return Names;
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        Names << QStringLiteral("wayland");
    Names << QStringLiteral("xcb");
    return Names;
}

// The order carries no weight here, since PluginInstalled accepts a match in any folder. Entries
// of QT_PLUGIN_PATH are plugin roots and need /platforms added, while the first two settings name
// the platform folder itself.
QStringList PluginFolders(int argc, const char *const *argv)
{
    QStringList Folders;
    if (const QString Given = ToolkitArgument(argc, argv, "platformpluginpath"); !Given.isEmpty())
        Folders << Given;
    if (const QString Given = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !Given.isEmpty())
        Folders << Given;
    for (const QString &Base : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        Folders << Base + QStringLiteral("/platforms");
    Folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return Folders;
}

// Read from each plugin's metadata, without loading it, as Qt itself finds them.
bool PluginInstalled(const QString &Name, const QStringList &Folders)
{
    for (const QString &Folder : Folders) {
        const QDir Dir(Folder);
        for (const QFileInfo &File : Dir.entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(File.fileName()))
                continue;
            // A file without readable metadata yields empty objects all the way down, hence no
            // keys, and is passed over without an error.
            const QJsonArray Keys = QPluginLoader(File.absoluteFilePath())
                                        .metaData()
                                        .value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            for (const auto &Key : Keys)
                if (Key.toString().compare(Name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}

// The X server's own answer, authorisation included, as the xcb plugin will ask it.
bool XServerAnswers(const QString &Display)
{
    const QByteArray Name = Display.toLocal8Bit();
    // A null name makes xcb use DISPLAY. xcb_connect returns a connection object even on failure,
    // so the error has to be asked for, and the object must be disconnected in either case.
    xcb_connection_t *Connection = xcb_connect(Name.isEmpty() ? nullptr : Name.constData(), nullptr);
    const bool Answers = xcb_connection_has_error(Connection) == 0;
    xcb_disconnect(Connection);
    return Answers;
}

bool WaylandAnswers()
{
    QString Socket = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    // An absolute WAYLAND_DISPLAY is the socket's path as it stands; a plain name such as
    // wayland-0 is looked for under XDG_RUNTIME_DIR, without which there is nowhere to look.
    if (!Socket.startsWith(QLatin1Char('/'))) {
        const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (Runtime.isEmpty())
            return false;
        Socket = Runtime + QLatin1Char('/') + Socket;
    }
    const QByteArray Path = QFile::encodeName(Socket);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // With >= one byte stays free for the terminating zero, which the zeroed Address already
    // holds.
    if (static_cast<size_t>(Path.size()) >= sizeof Address.sun_path)
        return false;
    std::copy(Path.begin(), Path.end(), Address.sun_path);
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0)
        return true; // cannot tell: let the toolkit try
    // Connecting is the whole test: a socket file left behind with no listener is refused, so
    // checking that the file exists would not do.
    const bool Answers = ::connect(Fd, reinterpret_cast<const sockaddr *>(&Address), sizeof Address) == 0;
    ::close(Fd);
    return Answers;
}

QString WithoutWindow(const QString &Why)
{
    return TWindowCheckTexts::tr("%1; without a window use --print PATH… or --rename PATH…").arg(Why);
}

// Held back while the toolkit starts; the context's strings are copied, as the message's own
// outlive the call only by chance.
struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
// Kept outside the guard because a Qt message handler is a plain function and cannot carry state.
std::vector<THeldMessage> HeldMessages;
QtMessageHandler EarlierHandler = nullptr;

// Qt aborts once a handler returns from a fatal message, so that branch must not return. It writes
// straight to the descriptor because _exit flushes no stdio buffers and runs no destructors.
void GuardHandler(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (Type == QtFatalMsg) {
        const QByteArray Line = NoDisplayText().toLocal8Bit() + '\n';
        (void)!::write(STDERR_FILENO, Line.constData(), static_cast<size_t>(Line.size()));
        ::_exit(ExitBadUse); // no abort, so no core dump
    }
    // Building a std::string from a null pointer is undefined, so a missing category is stored as
    // empty text.
    HeldMessages.push_back({Type, Context.category ? Context.category : "", Text});
}

} // namespace

QString NoDisplayText()
{
    return WithoutWindow(TWindowCheckTexts::tr("No display to open the window on"));
}

QString WindowCannotOpenText(int argc, const char *const *argv)
{
    const QStringList Platforms = PlatformsToTry(argc, argv);
    const QStringList Folders = PluginFolders(argc, argv);
    bool AnyInstalled = false;
    for (const QString &Platform : Platforms) {
        // A platform without a plugin is no proof of a missing display, so it is left out and only
        // counts towards the message at the end.
        if (!PluginInstalled(Platform, Folders))
            continue;
        AnyInstalled = true;
        if (Platform == QLatin1String("xcb")) {
            if (XServerAnswers(ToolkitArgument(argc, argv, "display")))
                return {};
        } else if (Platform.startsWith(QLatin1String("wayland"))) {
            // The prefix test also takes in variants such as wayland-egl, which need the same
            // compositor.
            if (WaylandAnswers())
                return {};
        } else {
            return {}; // offscreen, vnc, eglfs, ...: only trying tells
        }
    }
    // Reached when no platform could be used. If none had a plugin, the text names those tried,
    // for example "wayland;xcb"; if at least one had, its server did not answer and the display is
    // to blame.
    if (!AnyInstalled && !Platforms.isEmpty())
        return WithoutWindow(TWindowCheckTexts::tr("The window cannot open: Qt has no platform plugin \"%1\"")
                                 .arg(Platforms.join(QLatin1Char(';'))));
    return NoDisplayText();
}

TWindowStartGuard::TWindowStartGuard()
{
    EarlierHandler = qInstallMessageHandler(GuardHandler);
}

TWindowStartGuard::~TWindowStartGuard()
{
    // The earlier handler goes back first, so that anything logged during the replay reaches it
    // instead of being held again.
    qInstallMessageHandler(EarlierHandler);
    const std::vector<THeldMessage> Held = std::move(HeldMessages);
    // A moved-from vector has no guaranteed content; clearing it lets a later guard start with an
    // empty list.
    HeldMessages.clear();
    for (const THeldMessage &Message : Held) {
        // The category pointer refers to Held, which outlives the loop. File, line and function
        // were not kept, so they are passed as unknown.
        const QMessageLogContext Context(nullptr, 0, nullptr, Message.Category.c_str());
        if (EarlierHandler)
            EarlierHandler(Message.Type, Context, Message.Text);
        else
            qt_message_output(Message.Type, Context, Message.Text);
    }
}
