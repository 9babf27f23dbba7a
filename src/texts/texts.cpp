// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts.h"

#include "fileproblem.h"
#include "namebook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <system_error>

// Turns outcome codes, errno values and counts from renaming, installing, trashing, undoing and
// playlist writing into sentences for the user. The class itself is only the translation context
// that the functions call tr() through. The functions that explain a single outcome switch on its
// code and return an empty string where nothing went wrong. The report functions build a first
// sentence, collect a line per failed item and let ListedLines cut the list short. Byte paths pass
// through DisplayName and errno values through SystemWords. The one lasting object is a
// translator, installed at application start, which settles the English plurals of counted texts.
class TTexts {
    // Gives the class a static tr() without making it a QObject. The class name is the context
    // under which translations are looked up, so renaming the class would leave existing
    // translations unfound.
    Q_DECLARE_TR_FUNCTIONS(TTexts)
};

namespace {

// Lines beyond this many are summed up in one "and N more" line.
constexpr int MaxListedLines = 10;

// The system's own words for an errno value.
QString SystemWords(int Errno)
{
    // The message arrives as bytes in the locale's encoding, hence the local decoding.
    return QString::fromLocal8Bit(std::generic_category().message(Errno));
}

} // namespace

// Each line is preceded by a line break, so the result can be appended straight to a sentence, and
// an empty list adds nothing. 13 lines give the first ten and then "and 3 more".
QString ListedLines(const QStringList &Lines)
{
    QString Text;
    // The template argument is spelled out because size() is a qsizetype and the limit an int,
    // from which std::min could not deduce one type.
    const qsizetype Listed = std::min<qsizetype>(Lines.size(), MaxListedLines);
    for (qsizetype Index = 0; Index < Listed; ++Index)
        Text += QLatin1Char('\n') + Lines[Index];
    // Exactly ten lines get no closing line; eleven get "and 1 more".
    if (Lines.size() > Listed)
        Text += QLatin1Char('\n') + TTexts::tr("and %1 more").arg(Lines.size() - Listed);
    return Text;
}

namespace {

// English as written has one plural rule: a text with a count, "%n song(s)", is "1 song" and
// "2 songs". Installed with every application, below any translation loaded later, which comes
// first; a translation's own numerus forms are the translator's.
class TEnglishPlurals : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class goes by the translation data it has loaded. This translator loads none yet
    // still supplies texts, so it has to say that it is not empty.
    bool isEmpty() const override { return false; }
    // Context and disambiguation are ignored, so the rule covers counted texts of any class. "%n"
    // is left in place: Qt puts the number in after the lookup. With a count of 1, "Moved %n song
    // folder(s)" comes back as "Moved %n song folder"; with 0 or 2 it ends in "folders".
    QString translate(const char *, const char *SourceText, const char *, int Count) const override
    {
        // tr() without a count passes -1. The null string returned here means "no translation",
        // upon which Qt goes on to the next translator and finally to the source text.
        if (Count < 0 || !SourceText)
            return {};
        QString Text = QString::fromUtf8(SourceText);
        // Counted texts without the "(s)" marker are left to Qt as well, which still replaces
        // their "%n".
        if (!Text.contains(QLatin1String("(s)")))
            return {};
        return Text.replace(QLatin1String("(s)"), Count == 1 ? QString() : QStringLiteral("s"));
    }
};

void InstallEnglishPlurals()
{
    // The application object is the parent and so deletes the translator; nothing else needs to
    // keep the pointer.
    QCoreApplication::installTranslator(new TEnglishPlurals(QCoreApplication::instance()));
}

} // namespace

// Qt runs the function while the QCoreApplication is being constructed, so no main() has to call
// it, and instance() is already set by then.
Q_COREAPP_STARTUP_FUNCTION(InstallEnglishPlurals)

QString DisplayName(std::string_view Bytes)
{
    // The size is passed because a string_view need not end in a NUL. Bytes that cannot be decoded
    // become replacement characters, so the result is for showing only and must not be used to
    // open the file.
    return QFile::decodeName(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
}

QString NothingCheckedText()
{
    return TTexts::tr("You have not checked any files you would like to rename.\n\n"
                      "Please check at least one file and try again.");
}

// Installed yields an empty string. The switch has no default, which lets a compiler that checks
// switches over enums point out a newly added code.
QString InstallProblemText(const TInstallOutcome &Outcome)
{
    switch (Outcome.Code) {
    case TInstallCode::Installed:
        break;
    case TInstallCode::AlreadyInstalled:
        return TTexts::tr("Already installed as %1").arg(DisplayName(Outcome.Name));
    case TInstallCode::NameTaken:
        return TTexts::tr("not installed: %1 holds something else").arg(DisplayName(Outcome.Name));
    case TInstallCode::UnsafeMember:
        return TTexts::tr("not installed: the member %1 would land outside the song's folder or is no file")
            .arg(DisplayName(Outcome.Member));
    case TInstallCode::TooLarge:
        // The figure is part of the text and not taken from Outcome, so a changed limit has to be
        // changed here and in the translations too.
        return TTexts::tr("not installed: it unpacks to more than 1 GiB");
    case TInstallCode::NoSpace:
        return TTexts::tr("not installed: there is no room for it");
    case TInstallCode::Cancelled:
        return TTexts::tr("not installed: cancelled");
    case TInstallCode::Failed:
        // Errno is read for this code only; the other codes explain themselves.
        return TTexts::tr("not installed: %1").arg(SystemWords(Outcome.Errno));
    }
    return {};
}

// The clauses start in lower case and call the folder "it", so they make sense only after text
// that names it. Trashed yields an empty string.
QString TrashProblemText(const TTrashOutcome &Outcome)
{
    switch (Outcome.Code) {
    case TTrashCode::Trashed:
        break;
    case TTrashCode::NotThere:
        return TTexts::tr("it is no longer there");
    case TTrashCode::NoTrash:
        return TTexts::tr("its drive has no trash of yours, so it stays where it is");
    case TTrashCode::NoSafeMove:
        return TTexts::tr("its drive cannot move a folder into the trash safely, so it stays where it is");
    case TTrashCode::Failed:
        return TTexts::tr("it could not go to the trash (%1), so it stays where it is").arg(SystemWords(Outcome.Errno));
    }
    return {};
}

// As with the trash texts, these are clauses to follow a name, and Restored yields an empty
// string. Each one but the first also says that the item stays in the trash.
QString RestoreProblemText(const TRestoreOutcome &Outcome)
{
    switch (Outcome.Code) {
    case TRestoreCode::Restored:
        break;
    case TRestoreCode::NotInTrash:
        return TTexts::tr("it is no longer in the trash");
    case TRestoreCode::ChangedInTrash:
        return TTexts::tr("it has changed in the trash since, so it stays there");
    case TRestoreCode::PathTaken:
        return TTexts::tr("something else has its old name now, so it stays in the trash");
    case TRestoreCode::FolderGone:
        return TTexts::tr("the folder it was in is gone, so it stays in the trash");
    case TRestoreCode::Failed:
        return TTexts::tr("it could not come back (%1), so it stays in the trash").arg(SystemWords(Outcome.Errno));
    }
    return {};
}

QString DuplicateToTrashText()
{
    // Both place markers are returned unfilled: the caller puts the duplicate in %1 and the row it
    // matches in %2. Filling both in one arg() call keeps a "%2" inside the first name from being
    // replaced.
    return TTexts::tr("%1 → trash (the same map as %2)");
}

// Built from two independent parts: why the rename failed, then what it left behind. Exists with
// nothing left over gives just "a file with that name already exists"; a System problem with
// AlsoNewName gives the system's words followed by "; it now also carries the new name".
QString RenameProblemText(const TRenameOutcome &Outcome)
{
    QString Text;
    switch (Outcome.Problem) {
    case TRenameProblem::None:
        break;
    case TRenameProblem::NotThere:
        Text = TTexts::tr("the file is no longer there");
        break;
    case TRenameProblem::Exists:
        Text = TTexts::tr("a file with that name already exists");
        break;
    case TRenameProblem::TooLong:
        Text = TTexts::tr("the new name is too long");
        break;
    case TRenameProblem::NotWritable:
        Text = TTexts::tr("the folder is not writable");
        break;
    case TRenameProblem::NotAllowed:
        Text = TTexts::tr("the new name is not allowed");
        break;
    case TRenameProblem::RenamedByEarlierRow:
        Text = TTexts::tr("an earlier row has already renamed this file");
        break;
    case TRenameProblem::NoSafeRename:
        Text = TTexts::tr("the file system here cannot rename without risk of replacing a file");
        break;
    case TRenameProblem::NoSafeFolderRename:
        Text = TTexts::tr("the file system here cannot rename a folder safely");
        break;
    case TRenameProblem::NotAllowedHere:
        Text = TTexts::tr("the new name is not allowed here");
        break;
    case TRenameProblem::ReplacedSince:
        Text = TTexts::tr("the file was renamed or replaced since");
        break;
    case TRenameProblem::System:
        Text = SystemWords(Outcome.Errno);
        break;
    }
    // These texts begin with "; " because they continue the reason above. With
    // TRenameProblem::None there would be no reason before the semicolon.
    switch (Outcome.Leftover) {
    case TRenameLeftover::Nothing:
        break;
    case TRenameLeftover::AlsoNewName:
        Text += TTexts::tr("; it now also carries the new name");
        break;
    case TRenameLeftover::EmptyNewFile:
        Text += TTexts::tr("; an empty file of the new name is left");
        break;
    }
    return Text;
}

QString RenameReportText(int RenamedCount, const std::vector<TRenameFailure> &Failures)
{
    // "Files" stays plural for one, and the count is written without grouping.
    QString Text = TTexts::tr("%1 Files have been renamed.").arg(QString::number(RenamedCount));
    QStringList Lines;
    // A line is built for each failure, even past the ten shown, since ListedLines takes the "and
    // N more" number from the list's length. Name and reason go into one arg() call so that a "%2"
    // in a file name stays as it is.
    for (const TRenameFailure &Failure : Failures)
        Lines << TTexts::tr("%1 was not renamed: %2").arg(Failure.FileName, Failure.Reason);
    Text += ListedLines(Lines);
    if (RenamedCount > 0) // with none renamed, no row would go
        Text += TTexts::tr("\n\nWould you like to clear the selected files from the list?\n"
                           "(eg. remove the checked files from the lists)");
    return Text;
}

// One and many are separate sentences because verb and noun both change ("has its old name", "have
// their old names"), which the "(s)" rule cannot express.
QString UndoReportText(int GivenBack, const std::vector<TUndoFailure> &Failures)
{
    QString Text = GivenBack == 1
                       ? TTexts::tr("1 archive has its old name again.")
                       : TTexts::tr("%1 archives have their old names again.").arg(QString::number(GivenBack));
    QStringList Lines;
    for (const TUndoFailure &Failure : Failures)
        Lines
            << TTexts::tr("%1 keeps its name instead of %2: %3").arg(Failure.NewName, Failure.OldName, Failure.Reason);
    return Text + ListedLines(Lines);
}

QString InstallReportText(const QString &Folder, int Installed, int AlreadyThere,
                          const std::vector<TInstallNote> &NotInstalled)
{
    // tr() has already replaced "%n" when arg() inserts the folder, so a folder name containing
    // "%n" is shown unchanged. One song gives "Installed 1 song into", none gives "Installed 0
    // songs into".
    QString Text = TTexts::tr("Installed %n song(s) into %1.", nullptr, Installed).arg(Folder);
    if (AlreadyThere > 0)
        Text += QLatin1Char('\n') + TTexts::tr("Already there: %n song(s).", nullptr, AlreadyThere);
    QStringList Lines;
    for (const TInstallNote &Note : NotInstalled)
        Lines << Note.FileName + QStringLiteral(": ") + Note.Reason;
    // ListedLines starts with a line break of its own, so this extra one makes a blank line
    // between the counts and the songs that were not installed.
    if (!Lines.isEmpty())
        Text += QLatin1Char('\n') + ListedLines(Lines);
    return Text;
}

QString InstallUndoReportText(int Trashed, const std::vector<TInstallUndoNote> &Stayed, int NotReached)
{
    QString Text = TTexts::tr("Moved %n song folder(s) of the last install to the trash.", nullptr, Trashed);
    QStringList Lines;
    for (const TInstallUndoNote &Note : Stayed)
        Lines << Note.FolderName + QStringLiteral(": ") + Note.Reason;
    if (!Lines.isEmpty())
        Text += QLatin1Char('\n') + ListedLines(Lines);
    // Only a cancelled undo leaves folders unreached. With 3 trashed and 2 unreached, the text
    // opens with "Moved 3 song folders" and ends, after a blank line, by saying that 2 more can
    // still be moved.
    if (NotReached > 0)
        Text += QStringLiteral("\n\n") +
                TTexts::tr("Cancelled: Undo Install can still move %n more song folder(s) to the trash.", nullptr,
                           NotReached);
    return Text;
}

// Two sentences again, since "it had" and "they had" differ along with the noun.
QString UndoTooltipText(size_t Count)
{
    return Count == 1 ? TTexts::tr("Gives 1 archive back the name it had before the last rename")
                      : TTexts::tr("Gives %1 archives back the names they had before the last rename")
                            .arg(QString::number(Count));
}

namespace {

QString PassedOverReason(const TPassedOver &PassedOver)
{
    // Missing is tested first because it settles the reason by itself; Errno is consulted only
    // when it is false.
    if (PassedOver.Missing)
        return TTexts::tr("no such file or folder");
    switch (FileProblemOf(PassedOver.Errno)) {
    case TFileProblem::NoPermission:
        return TTexts::tr("no permission to read it");
    case TFileProblem::NotThere:
        return TTexts::tr("it vanished or changed while it was being looked through");
    // Further kinds, such as TFileProblem::TooLong, have no wording of their own here and get the
    // system's.
    default:
        return SystemWords(PassedOver.Errno);
    }
}

} // namespace

QString SongFolderDescription()
{
    return TTexts::tr("song folder");
}

QString SongProblemText(const TSongProblemNote &Problem)
{
    // Decoded as UTF-8. What it names depends on the code: a file for the audio and difficulty
    // problems, the mods for NeedsMods; InfoNotJson does not use it.
    const QString Subject = QString::fromStdString(Problem.Subject);
    switch (Problem.Code) {
    case TSongProblem::InfoNotJson:
        return TTexts::tr("The game cannot read this info.dat: it is not valid JSON.");
    case TSongProblem::MissingAudio:
        return TTexts::tr("The song's audio file %1 is missing: the game will not load this map.").arg(Subject);
    case TSongProblem::AudioNotOgg:
        return TTexts::tr("The song's audio file %1 is not Ogg or WAV audio: the game will not play it.").arg(Subject);
    case TSongProblem::MissingDifficulty:
        return TTexts::tr("The difficulty file %1 is missing: the game leaves that difficulty out, and the map's "
                          "hash differs from the map site's.")
            .arg(Subject);
    // The subject is inserted as it stands, so several mods must arrive already joined into one
    // string.
    case TSongProblem::NeedsMods:
        return TTexts::tr("Needs the mods: %1.").arg(Subject);
    }
    return {};
}

QStringList SongProblemTexts(const TSongProblems &Problems)
{
    QStringList Texts;
    for (const TSongProblemNote &Problem : Problems)
        Texts << SongProblemText(Problem);
    return Texts;
}

// The lead sentence is returned even for an empty list, where it would end in a colon with nothing
// after it, so call this only with at least one path.
QString PassedOverText(const std::vector<TPassedOver> &PassedOver, TPathsCame Came)
{
    QStringList Lines;
    for (const TPassedOver &Item : PassedOver)
        Lines << DisplayName(Item.Path) + QStringLiteral(": ") + PassedOverReason(Item);
    const QString Lead =
        Came == TPathsCame::Given
            ? TTexts::tr(
                  "Some of the paths given could not be looked through; the song archives in them were not read:")
            : TTexts::tr(
                  "Some of what was dropped could not be looked through; the song archives in it were not read:");
    return Lead + ListedLines(Lines);
}

std::vector<TWarningSentence> NameWarningSentences(unsigned Warnings, const QString &SameMapAs,
                                                   const QString &OtherMapAs, size_t NameMax)
{
    // The order of the tests below is the order in which the sentences are shown. Each sentence
    // carries its flag, so a caller can tell which warning it belongs to. nwSameMap together with
    // nwTooLong gives two entries, the duplicate first.
    std::vector<TWarningSentence> Sentences;
    if (Warnings & nwNoValues)
        Sentences.push_back({nwNoValues, TTexts::tr("No song name or author in info.dat.")});
    if (Warnings & nwSameMap)
        Sentences.push_back({nwSameMap, TTexts::tr("The same map as %1: a duplicate download.").arg(SameMapAs)});
    // Beside a duplicate, "a different map" alone would not say which file is which.
    if ((Warnings & nwOtherMap) && (Warnings & nwSameMap) && !OtherMapAs.isEmpty())
        Sentences.push_back({nwOtherMap,
                             TTexts::tr("%1 is a different map with the same name: change a value to tell them apart.")
                                 .arg(OtherMapAs)});
    else if (Warnings & nwOtherMap)
        Sentences.push_back({nwOtherMap,
                             TTexts::tr("A different map with the same name: change a value to tell them apart.")});
    // Tested on its own and not as an alternative to the map warnings, so a caller that sets this
    // flag beside nwSameMap or nwOtherMap gets both sentences.
    if (Warnings & nwSameAsOtherRow)
        Sentences.push_back({nwSameAsOtherRow, TTexts::tr("Another row of the same folder proposes the same name.")});
    if (Warnings & nwTakenOnDisk)
        Sentences.push_back({nwTakenOnDisk, TTexts::tr("A file with this name already exists in the folder.")});
    if (Warnings & nwTooLong)
        Sentences.push_back({nwTooLong, TTexts::tr("The name is longer than %1 bytes.").arg(NameMax)});
    return Sentences;
}

// The same sentences as plain text. Unlike ListedLines, join() puts breaks only between the lines
// and leaves none out; no warnings give an empty string.
QString NameWarningsText(unsigned Warnings, const QString &SameMapAs, const QString &OtherMapAs, size_t NameMax)
{
    QStringList Lines;
    for (const TWarningSentence &Sentence : NameWarningSentences(Warnings, SameMapAs, OtherMapAs, NameMax))
        Lines << Sentence.Text;
    return Lines.join(QLatin1Char('\n'));
}

// Path is the dropped or given path at which reading stopped, while Error.Path is the folder or
// copy that caused it; the two may differ. Why is worked out first and set below the sentence
// naming Path.
QString DropStoppedText(const std::string &Path, const TDropError &Error, TPathsCame Came)
{
    QString Why;
    switch (Error.Kind) {
    case TDropError::TempFolderIsDanglingLink:
        Why = TTexts::tr("The temporary folder %1 is a symbolic link to %2, which is not an existing folder")
                  .arg(DisplayName(Error.Path), DisplayName(Error.LinkTarget));
        break;
    case TDropError::TempFolderNotCreated:
        Why = TTexts::tr("The temporary folder %1 could not be created: %2")
                  .arg(DisplayName(Error.Path), SystemWords(Error.Errno));
        break;
    case TDropError::CopyNotRead:
        Why = TTexts::tr("The extracted copy %1 could not be read: %2")
                  .arg(DisplayName(Error.Path), SystemWords(Error.Errno));
        break;
    case TDropError::Unexpected:
        // An unexpected error has only its what() text, which is shown untranslated.
        Why = QString::fromLocal8Bit(Error.what());
        break;
    }
    if (Came == TPathsCame::Given)
        return TTexts::tr("Reading the given paths stopped at \"%1\".\n\n%2").arg(DisplayName(Path), Why);
    return TTexts::tr("Reading the dropped files stopped at \"%1\".\n\n%2").arg(DisplayName(Path), Why);
}

QString PatternErrorText(const TPatternError &Error)
{
    switch (Error.Kind) {
    case TPatternError::UnknownField:
        return TTexts::tr("There is no field {%1}: use {author}, {song}, {mapper}, {levels} or {key}.")
            .arg(QString::fromUtf8(Error.Text.data(), static_cast<qsizetype>(Error.Text.size())));
    case TPatternError::UnclosedBrace:
        return TTexts::tr("A \"{\" has no \"}\" to close the field.");
    case TPatternError::StrayClosingBrace:
        return TTexts::tr("A \"}\" has no \"{\" to open a field.");
    case TPatternError::UnbalancedBracket:
        return TTexts::tr("The bracket \"%1\" has no partner.").arg(QString::fromStdString(Error.Text));
    case TPatternError::LeftOutCharacter: {
        // The cast to unsigned char matters where char is signed: a byte from 0x80 up would be
        // negative and pass for a control character. A tab is shown as U+0009, 0x7F as U+007F and
        // a slash as "/" in quotes. An empty Text counts as 0 and shows U+0000.
        const unsigned char c = Error.Text.empty() ? 0 : static_cast<unsigned char>(Error.Text.front());
        // A control character would not show: name its code instead.
        const QString Shown = c < 0x20 || c == 0x7F ? QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper()
                                                    : QStringLiteral("\"%1\"").arg(QLatin1Char(static_cast<char>(c)));
        return TTexts::tr("File names cannot hold %1.").arg(Shown);
    }
    // Leaves the switch for the sentence after it, which also serves any kind without a case.
    case TPatternError::NoField:
        break;
    }
    return TTexts::tr("The pattern needs a field, or every archive would get the same name.");
}

// SameAsPath matters only for SameMap and is ignored otherwise.
QString PlaylistLeftOutText(TLeftOutWhy Why, const QString &SameAsPath)
{
    switch (Why) {
    case TLeftOutWhy::NoMapHash:
        return TTexts::tr("its map hash cannot be computed, and the game finds a playlist's songs by it");
    case TLeftOutWhy::SameMap:
        return TTexts::tr("the same map as %1").arg(SameAsPath);
    }
    return {};
}

// Two steps: Errno is first put into words, then Problem picks the sentence around them. A
// permission error with CannotCreate reads "no new file could be made: no permission to write in
// that folder". None and Exists drop the words, so Errno has no effect on their result.
QString PlaylistWriteProblemText(const TPlaylistWriteOutcome &Outcome)
{
    QString Why;
    switch (FileProblemOf(Outcome.Errno)) {
    case TFileProblem::NoPermission:
        Why = TTexts::tr("no permission to write in that folder");
        break;
    case TFileProblem::NotThere:
        Why = TTexts::tr("the folder is not there");
        break;
    case TFileProblem::TooLong:
        Why = TTexts::tr("the name is too long");
        break;
    default:
        Why = SystemWords(Outcome.Errno);
        break;
    }
    switch (Outcome.Problem) {
    case TPlaylistWriteProblem::None:
        return {};
    case TPlaylistWriteProblem::Exists:
        return TTexts::tr("a file with that name already exists");
    case TPlaylistWriteProblem::CannotCreate:
        return TTexts::tr("no new file could be made: %1").arg(Why);
    case TPlaylistWriteProblem::CannotWrite:
        return TTexts::tr("the file could not be written: %1").arg(Why);
    case TPlaylistWriteProblem::CannotPlace:
        return TTexts::tr("the file could not take its name: %1").arg(Why);
    }
    // Reached only by a Problem value that has no case above; the reason alone is then returned
    // rather than an empty string, which would look like success.
    return Why;
}

QString PlaylistDescriptionText(const QString &IsoDate, size_t SongCount)
{
    // The number is turned into a string first because the arg() overload that fills several
    // markers at once takes strings only.
    return SongCount == 1 ? TTexts::tr("%1, 1 song").arg(IsoDate)
                          : TTexts::tr("%1, %2 songs").arg(IsoDate, QString::number(SongCount));
}
