// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "paths.h"
#include "texts.h"
#include "zel_versioninfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <sys/stat.h>

namespace {

class TCommandLineTexts {
    Q_DECLARE_TR_FUNCTIONS(TCommandLine)
};

struct TParser {
    QCommandLineParser Parser;
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            TCommandLineTexts::tr("Shows this help and exits.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               TCommandLineTexts::tr("Shows the program's version and exits.")};
    QCommandLineOption Pattern{QStringLiteral("pattern"),
                               TCommandLineTexts::tr("Names the songs by PATTERN in this run only, as the window's "
                                                     "\"Name pattern\" box does: {author}, {song}, {mapper}, "
                                                     "{levels} and {key} stand for the song's values, e.g. "
                                                     "\"{key} ({song} - {mapper})\". Nothing is kept for "
                                                     "later runs."),
                               QStringLiteral("PATTERN")};
    QCommandLineOption Print{QStringLiteral("print"),
                             TCommandLineTexts::tr("Prints, without opening a window and without changing anything, "
                                                   "a line for each song archive among the paths: the path, a tab, "
                                                   "its proposed name, a tab, and what is wrong with that name. "
                                                   "Exits with 0 when nothing is wrong, 1 when something is.")};
    QCommandLineOption Json{QStringLiteral("json"),
                            TCommandLineTexts::tr(
                                "With --print: one JSON object per line instead, with the members "
                                "path, name, songName, songAuthor, levelAuthor, levels, key, "
                                "warnings and problems (each with a code and its text). Bytes of a path that "
                                "are no UTF-8 are written as \\udc80 to \\udcff, which "
                                "Python's os.fsencode turns back into the path.")};
    QCommandLineOption Hash{QStringLiteral("hash"),
                            TCommandLineTexts::tr("With --print --json: each line also has the member hash, the "
                                                  "map's hash as 40 hex digits, or null where it cannot be "
                                                  "computed.")};
    QCommandLineOption Check{QStringLiteral("check"),
                             TCommandLineTexts::tr("Checks, without opening a window and without changing anything, "
                                                   "what keeps each song among the paths out of the game: an "
                                                   "info.dat that is not JSON, a missing or unplayable audio file, "
                                                   "missing difficulty files, mods it needs. Prints a line for each "
                                                   "song with a problem: the path, a tab and its problems; nothing "
                                                   "for a healthy one. Exits with 0 when no song has a problem, 1 "
                                                   "when some has.")};
    QCommandLineOption Rename{QStringLiteral("rename"),
                              TCommandLineTexts::tr("Renames, without opening a window, every song archive among "
                                                    "the paths whose proposed name has no warning, exactly as "
                                                    "\"Rename Checked Files\" does, never over another file; one "
                                                    "whose name has a warning is left as it is. Prints a line for "
                                                    "each: the old path, \"→\" and the new name, or why it "
                                                    "keeps its name. Exits with 0 when every archive has its "
                                                    "name, 1 when some were left.")};
    QCommandLineOption Playlist{QStringLiteral("playlist"),
                                TCommandLineTexts::tr("Writes, without opening a window, a Beat Saber playlist FILE "
                                                      "(.bplist) of the song archives and song folders among the "
                                                      "paths, in their order: each map once, found by its map hash, "
                                                      "with its difficulties, and the first cover that is a PNG of "
                                                      "at most 512 pixels a side. The author is the user's name, "
                                                      "the description the day and the number of songs. Prints a "
                                                      "line for each song left out and why. Exits with 0 when every "
                                                      "song is in it, 1 when some were left out or the file could "
                                                      "not be written."),
                                QStringLiteral("FILE")};
    QCommandLineOption Games{QStringLiteral("games"),
                             TCommandLineTexts::tr("Prints, without opening a window, where an installed Beat Saber "
                                                   "keeps its custom songs: each song folder once, one a line, from "
                                                   "Steam's libraries (the Flatpak Steam's too) and the version "
                                                   "managers' instances under ~/BSManager. A Steam game's "
                                                   "CustomLevels folder is made when it has none yet. Exits with 0, "
                                                   "or 1 when none is found.")};
    QCommandLineOption Install{QStringLiteral("install"),
                               TCommandLineTexts::tr("Installs, without opening a window, every song archive and song "
                                                     "folder among the paths into the song FOLDER (the game's "
                                                     "CustomLevels, which must exist), each as a folder named by the "
                                                     "pattern, never over anything: a map already there is not "
                                                     "installed again, and an archive whose members could land "
                                                     "outside its folder is refused. Prints a line for each: the "
                                                     "path, \"→\" and its folder, or why it is not installed. Exits "
                                                     "with 0 when every song is in FOLDER, 1 when some are not."),
                               QStringLiteral("FOLDER")};
    QCommandLineOption TrashDuplicates{
        QStringLiteral("trash-duplicates"),
        TCommandLineTexts::tr("Moves, without opening a window, the duplicate downloads among the paths to the "
                              "desktop's trash, as \"Move Duplicates to Trash\" does: song archives (or song "
                              "folders) of one folder that propose the same name and hold the same map, by its map "
                              "hash. Of each map one stays: the one that already has the proposed name, else the "
                              "first. Prints a line for each duplicate: its path, \"→ trash\" and the one of the "
                              "same map that stays, or why it stays too. Exits with 0 when every duplicate went "
                              "(or there were none), 1 when some stayed.")};
    QCommandLineOption Title{QStringLiteral("title"),
                             TCommandLineTexts::tr("With --playlist: the playlist's title; without it, FILE's name "
                                                   "without \".bplist\"."),
                             QStringLiteral("TEXT")};
    QCommandLineOption Force{QStringLiteral("force"),
                             TCommandLineTexts::tr("With --playlist: replaces FILE when it exists. The new file is "
                                                   "written beside it first, so FILE is whole, old or new, "
                                                   "whatever happens.")};
    // The toolkit's options that take a value, whose values are no paths.
    QStringList ToolkitValued;

    explicit TParser(bool ToolkitOptionsLeft = false)
    {
        Parser.setApplicationDescription(
            TCommandLineTexts::tr("Gives Beat Saber song archives readable names taken from their info.dat."));
        Parser.addOption(Help);
        Parser.addOption(Version);
        Parser.addOption(Pattern);
        Parser.addOption(Print);
        Parser.addOption(Json);
        Parser.addOption(Hash);
        Parser.addOption(Check);
        Parser.addOption(Rename);
        Parser.addOption(Playlist);
        Parser.addOption(Games);
        Parser.addOption(Install);
        Parser.addOption(TrashDuplicates);
        Parser.addOption(Title);
        Parser.addOption(Force);
        Parser.addPositionalArgument(QStringLiteral("PATH"),
                                     TCommandLineTexts::tr("Song archives, song folders, or folders holding them: "
                                                           "what the window opens with, or what --print, "
                                                           "--check, --rename, --playlist, --install or "
                                                           "--trash-duplicates reads."),
                                     QStringLiteral("[PATH...]"));
        if (!ToolkitOptionsLeft)
            return;
        // The options that Qt's applications take for themselves, as Qt's own documents list them.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const char *Name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                 "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
                                 "name", "title", "visual", "ncols", "cmap", "qmljsdebugger"}) {
            // -title names the window; --title, the same option to the parser, is read above.
            if (std::string_view(Name) != "title")
                AddHidden(Name, true);
            ToolkitValued << QLatin1Char('-') + QLatin1String(Name) << QStringLiteral("--") + QLatin1String(Name);
        }
        for (const char *Name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
            AddHidden(Name, false);
    }

    void AddHidden(const char *Name, bool TakesValue)
    {
        QCommandLineOption Option(QString::fromLatin1(Name));
        if (TakesValue)
            Option.setValueName(QStringLiteral("value"));
        Option.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(Option);
    }

    // False with Error set when the arguments make no sense together.
    bool Parse(int argc, const char *const *argv, QString &Error)
    {
        QStringList Arguments;
        for (int i = 0; i < argc; ++i)
            Arguments << QString::fromLocal8Bit(argv[i]);
        if (!Parser.parse(Arguments)) {
            Error = Parser.errorText();
            return false;
        }
        return true;
    }
};

bool IsOptionWord(std::string_view Argument)
{
    return Argument.size() > 1 && Argument.front() == '-';
}

} // namespace

TCommandLine ParseCommandLine(int argc, const char *const *argv, std::string_view WorkingFolder,
                              bool ToolkitOptionsLeft)
{
    TCommandLine Result;
    TParser Parser(ToolkitOptionsLeft);
    if (!Parser.Parse(argc, argv, Result.Error)) {
        Result.Action = TCommandLine::BadUse;
        return Result;
    }
    if (Parser.Parser.isSet(Parser.Help)) {
        Result.Action = TCommandLine::ShowHelp;
        return Result;
    }
    if (Parser.Parser.isSet(Parser.Version)) {
        Result.Action = TCommandLine::ShowVersion;
        return Result;
    }
    const auto Bad = [&](const QString &Why) {
        Result.Action = TCommandLine::BadUse;
        Result.Error = Why;
        return Result;
    };
    if (Parser.Parser.isSet(Parser.Pattern)) {
        const QString Text = Parser.Parser.value(Parser.Pattern);
        TPatternError Error;
        Result.Pattern = TNamePattern::TryParse(Text.toStdString(), &Error);
        if (!Result.Pattern)
            return Bad(
                TCommandLineTexts::tr("The name pattern \"%1\" cannot work: %2").arg(Text, PatternErrorText(Error)));
    }
    const bool Print = Parser.Parser.isSet(Parser.Print);
    const bool Rename = Parser.Parser.isSet(Parser.Rename);
    const bool Check = Parser.Parser.isSet(Parser.Check);
    Result.Json = Parser.Parser.isSet(Parser.Json);
    Result.Hash = Parser.Parser.isSet(Parser.Hash);
    const bool Playlist = Parser.Parser.isSet(Parser.Playlist);
    const bool Games = Parser.Parser.isSet(Parser.Games);
    const bool Install = Parser.Parser.isSet(Parser.Install);
    const bool TrashDuplicates = Parser.Parser.isSet(Parser.TrashDuplicates);
    Result.Force = Parser.Parser.isSet(Parser.Force);
    if (Parser.Parser.isSet(Parser.Title))
        Result.Title = Parser.Parser.value(Parser.Title).toStdString();
    if (Print && Rename)
        return Bad(TCommandLineTexts::tr("--print and --rename cannot be given together."));
    if (Check && (Print || Rename || Playlist || Games))
        return Bad(TCommandLineTexts::tr("--check goes with none of --print, --rename, --playlist and --games."));
    if (Playlist && (Print || Rename))
        return Bad(TCommandLineTexts::tr("--playlist goes with neither --print nor --rename."));
    if (Games && (Print || Rename || Playlist))
        return Bad(TCommandLineTexts::tr("--games goes with none of --print, --rename and --playlist."));
    if (Install && (Print || Check || Rename || Playlist || Games))
        return Bad(
            TCommandLineTexts::tr("--install goes with none of --print, --check, --rename, --playlist and --games."));
    if (TrashDuplicates && (Print || Check || Rename || Playlist || Games || Install))
        return Bad(TCommandLineTexts::tr(
            "--trash-duplicates goes with none of --print, --check, --rename, --playlist, --games and --install."));
    // Without --playlist, a title is the toolkit's for the window, which is no terminal's business.
    const bool TitleAlone =
        Result.Title && !Playlist && (Print || Rename || Check || Games || Install || TrashDuplicates);
    if (TitleAlone || (Result.Force && !Playlist))
        return Bad(TCommandLineTexts::tr("%1 goes with --playlist.")
                       .arg(TitleAlone ? QStringLiteral("--title") : QStringLiteral("--force")));
    if (Result.Json && !Print)
        return Bad(TCommandLineTexts::tr("--json goes with --print."));
    if (Result.Hash && !Result.Json)
        return Bad(TCommandLineTexts::tr("--hash goes with --print --json."));
    const bool Terminal = Print || Check || Rename || Playlist || Games || Install || TrashDuplicates;
    if (Terminal)
        Result.Action = TrashDuplicates ? TCommandLine::TrashDuplicates
                        : Install       ? TCommandLine::InstallSongs
                        : Print         ? TCommandLine::PrintNames
                        : Check         ? TCommandLine::CheckSongs
                        : Rename        ? TCommandLine::RenameFiles
                        : Games         ? TCommandLine::FindGames
                                        : TCommandLine::WritePlaylist;
    else if (ToolkitOptionsLeft)
        return Result;
    // The parser has read the arguments as text; the paths are taken from argv itself, by the
    // parser's own rule: a word that starts with "-" is an option, up to a "--".
    bool OptionsOver = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view Argument = argv[i];
        if (!OptionsOver && Argument == "--") {
            OptionsOver = true;
            continue;
        }
        if (!OptionsOver && IsOptionWord(Argument)) {
            // The playlist's file is a path, so it too is taken as argv's bytes.
            if (Argument.starts_with("--playlist="))
                Result.PlaylistFile = Argument.substr(std::string_view("--playlist=").size());
            else if (Argument == "--playlist" && i + 1 < argc)
                Result.PlaylistFile = argv[i + 1];
            if (Argument.starts_with("--install="))
                Result.InstallFolder = Argument.substr(std::string_view("--install=").size());
            else if (Argument == "--install" && i + 1 < argc)
                Result.InstallFolder = argv[i + 1];
            const QString Word = QString::fromLocal8Bit(argv[i]);
            if (Parser.ToolkitValued.contains(Word) || Word == QLatin1String("--pattern") ||
                Word == QLatin1String("--playlist") || Word == QLatin1String("--title") ||
                Word == QLatin1String("--install"))
                ++i; // the option's value
            continue;
        }
        std::string Path(Argument);
        if (!Terminal && !Path.empty() && Path.front() != '/' && !WorkingFolder.empty())
            Path = WithoutDotParts(JoinPath(WorkingFolder, Path));
        Result.Paths.push_back(std::move(Path));
    }
    if (Result.Paths.size() != static_cast<size_t>(Parser.Parser.positionalArguments().size()))
        return Bad(TCommandLineTexts::tr("The paths could not be told from the options."));
    // Paths would suggest a search among them, which it is not.
    if (Games && !Result.Paths.empty())
        return Bad(TCommandLineTexts::tr("--games takes no PATH: it looks where the game keeps its songs."));
    // Run from a script with an empty list, doing nothing and saying nothing would pass for success.
    if (Playlist && Result.PlaylistFile.empty())
        return Bad(TCommandLineTexts::tr("--playlist needs a FILE to write."));
    // Made here, a mistyped folder would gather songs where the game never looks.
    struct stat FolderSt;
    if (Install && (Result.InstallFolder.empty() || ::stat(Result.InstallFolder.c_str(), &FolderSt) != 0 ||
                    !S_ISDIR(FolderSt.st_mode)))
        return Bad(TCommandLineTexts::tr("--install needs a FOLDER that exists: %1")
                       .arg(QString::fromLocal8Bit(Result.InstallFolder.c_str())));
    if (Terminal && !Games && Result.Paths.empty()) {
        Result.ShowUsage = true;
        return Bad(TCommandLineTexts::tr("%1 needs at least one PATH.")
                       .arg(Print             ? QStringLiteral("--print")
                            : Check           ? QStringLiteral("--check")
                            : Rename          ? QStringLiteral("--rename")
                            : Install         ? QStringLiteral("--install")
                            : TrashDuplicates ? QStringLiteral("--trash-duplicates")
                                              : QStringLiteral("--playlist")));
    }
    return Result;
}

QString UsageText()
{
    QString Text = TParser().Parser.helpText();
    // The parser cannot know the program's name before an application object exists.
    const qsizetype LineEnd = Text.indexOf(QLatin1Char('\n'));
    Text.replace(0, LineEnd, UsageLine());
    return Text;
}

QString UsageLine()
{
    return TCommandLineTexts::tr("Usage: Tendrixer [--help] [--version] [--pattern PATTERN] "
                                 "[--print [--json [--hash]] | --check | --rename | --playlist FILE [--title TEXT] "
                                 "[--force] | --games | --install FOLDER | --trash-duplicates] [PATH...]");
}

QString VersionText()
{
    const TAppDetails Details = GetAppDetails();
    const QString Name =
        Details.ProductName.empty() ? QStringLiteral("Tendrixer") : QString::fromStdString(Details.ProductName);
    return QStringLiteral("%1 %2.%3.%4.%5\n")
        .arg(Name)
        .arg(Details.Major)
        .arg(Details.Minor)
        .arg(Details.Revision)
        .arg(Details.Build);
}

QString TryHelpText()
{
    return TCommandLineTexts::tr("Try 'Tendrixer --help' for more information.");
}
