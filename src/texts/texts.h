// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The words for what the core reports as codes: every text a user sees that is not in the
// window's layout. English as written here; translations come through Qt's tr().
#pragma once

#include "desktoptrash.h"
#include "droperror.h"
#include "folderscan.h"
#include "namebook.h"
#include "namepattern.h"
#include "playlistfile.h"
#include "playlistsongs.h"
#include "renamer.h"
#include "songproblems.h"
#include "songinstall.h"

#include <QString>
#include <QStringList>

#include <vector>

// The caption of every message box and of the progress dialog: the program's own name for
// itself, the same in every language, so never translated.
inline QString MessageCaption()
{
    return QStringLiteral("TendrixRenamer");
}

// A file system's bytes as text, for the eye only: bytes that are no UTF-8 show as U+FFFD.
QString DisplayName(std::string_view Bytes);

QString NothingCheckedText();
// What a screen reader hears of a song folder's row beside its name.
QString SongFolderDescription();
// What keeps a song out of the game, one sentence each, in the problems' order.
QString SongProblemText(const TSongProblemNote &Problem);
QStringList SongProblemTexts(const TSongProblems &Problems);
QString RenameProblemText(const TRenameOutcome &Outcome);
// Why a song was not installed (never for Installed).
QString InstallProblemText(const TInstallOutcome &Outcome);
// Why a file or folder did not go to the trash and stays where it is (never for Trashed).
QString TrashProblemText(const TTrashOutcome &Outcome);
// Why a file or folder did not come back from the trash and stays there (never for Restored).
QString RestoreProblemText(const TRestoreOutcome &Outcome);
// A duplicate download gone to the trash: %1 stands for it, %2 for the file of the same map that
// stays, each as the window or the terminal names files.
QString DuplicateToTrashText();

// Each line after a line break, at most ten of them, then "and N more": a message's list of files.
QString ListedLines(const QStringList &Lines);

struct TRenameFailure {
    QString FileName; // as the list shows it
    QString Reason;
};
// The report of a rename pass: how many archives were renamed, each that was not and why, and,
// when some were, the question whether to take them out of the list.
QString RenameReportText(int RenamedCount, const std::vector<TRenameFailure> &Failures);

struct TUndoFailure {
    QString NewName; // the name the archive keeps
    QString OldName; // the name it was to get back
    QString Reason;
};
// The report of an undo: how many archives have their old names again, and each that has not.
QString UndoReportText(int GivenBack, const std::vector<TUndoFailure> &Failures);
struct TInstallNote {
    QString FileName; // as the list shows it
    QString Reason;   // InstallProblemText
};
// The report of an install pass: how many songs it put into Folder, how many were there
// already, and each song it did not install (those already there among them) with why.
QString InstallReportText(const QString &Folder, int Installed, int AlreadyThere,
                          const std::vector<TInstallNote> &NotInstalled);

struct TInstallUndoNote {
    QString FolderName;
    QString Reason;
};
// The report of an install's undo: how many of its song folders went to the trash, each that
// stays and why, and how many a cancel left for the next undo.
QString InstallUndoReportText(int Trashed, const std::vector<TInstallUndoNote> &Stayed, int NotReached);

// What Undo Rename would do, for its tooltip.
QString UndoTooltipText(size_t Count);

// How the paths came: the window's are dropped (or chosen), the terminal's given.
enum class TPathsCame { Dropped, Given };

// The one message a drop gives for everything its walk passed over.
QString PassedOverText(const std::vector<TPassedOver> &PassedOver, TPathsCame Came = TPathsCame::Dropped);

// One plain sentence per name warning (namebook.h), in a fixed order: the window and the terminal
// word a row's warnings with these alone, so they always say the same. SameMapAs names the other
// download of the same map, OtherMapAs a different map under the same name, NameMax is the
// longest name the folder takes.
struct TWarningSentence {
    TNameWarning Warning;
    QString Text;
};
std::vector<TWarningSentence> NameWarningSentences(unsigned Warnings, const QString &SameMapAs,
                                                   const QString &OtherMapAs, size_t NameMax);
// The same sentences joined by line breaks.
QString NameWarningsText(unsigned Warnings, const QString &SameMapAs, const QString &OtherMapAs, size_t NameMax);

// Why a name pattern cannot work, in one sentence.
QString PatternErrorText(const TPatternError &Error);

// Why a drop stopped at the file Path.
QString DropStoppedText(const std::string &Path, const TDropError &Error, TPathsCame Came = TPathsCame::Dropped);

// Why a song of the list is not in the playlist; SameAsPath names the song kept for its map.
QString PlaylistLeftOutText(TLeftOutWhy Why, const QString &SameAsPath);
// Why the playlist file was not written.
QString PlaylistWriteProblemText(const TPlaylistWriteOutcome &Outcome);
// A new playlist's description: the day it was made (yyyy-mm-dd) and how many songs it holds.
QString PlaylistDescriptionText(const QString &IsoDate, size_t SongCount);
