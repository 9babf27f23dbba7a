// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs: Add Files and Add Folder, whose songs are read as if they had been dropped,
// where a playlist is written, and a folder to install songs into.
#include "mainunit.h"

#include "dropaddresses.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QList<QUrl> TTendrixForm::OpenFileDialog(QWidget *Parent, TFileDialogKind Kind, const QUrl &StartIn)
{
    if (Kind == TFileDialogKind::SavePlaylist) {
        // getSaveFileUrl as Qt writes it, with a default suffix, which Qt adds before it asks
        // about replacing: the name asked about is the name written.
        QFileDialog Dialog(Parent, tr("Export Checked as Playlist"));
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setFileMode(QFileDialog::AnyFile);
        Dialog.setNameFilter(tr("Playlists (*.bplist)"));
        Dialog.setDefaultSuffix(QStringLiteral("bplist"));
        Dialog.setDirectoryUrl(StartIn);
        if (Dialog.exec() != QDialog::Accepted)
            return {};
        return Dialog.selectedUrls().mid(0, 1);
    }
    if (Kind == TFileDialogKind::InstallFolder) {
        const QUrl Folder = QFileDialog::getExistingDirectoryUrl(Parent, tr("Install into Folder"), StartIn);
        return Folder.isEmpty() ? QList<QUrl>() : QList<QUrl>{Folder};
    }
    if (Kind == TFileDialogKind::Folder) {
        const QUrl Folder = QFileDialog::getExistingDirectoryUrl(Parent, tr("Add Folder"), StartIn);
        return Folder.isEmpty() ? QList<QUrl>() : QList<QUrl>{Folder};
    }
    // Qt's own dialog matches the pattern whatever the letter case, so B.ZIP is offered too.
    return QFileDialog::getOpenFileUrls(Parent, tr("Add Files"), StartIn,
                                        tr("Song archives (*.zip)") + QStringLiteral(";;") + tr("All files (*)"));
}

QUrl TTendrixForm::DialogFolder() const
{
    return LastDialogFolder.isEmpty() ? DefaultDialogFolder() : LastDialogFolder;
}

QUrl TTendrixForm::PlaylistFolder() const
{
    return LastPlaylistFolder.isEmpty() ? DefaultDialogFolder() : LastPlaylistFolder;
}

QUrl TTendrixForm::DefaultDialogFolder()
{
    const QString Downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!Downloads.isEmpty() && QDir(Downloads).exists())
        return QUrl::fromLocalFile(Downloads);
    return QUrl::fromLocalFile(QDir::homePath());
}

void TTendrixForm::MenuItemAddFilesClick(QObject *)
{
    const QList<QUrl> Chosen = FileDlg(TFileDialogKind::Files, DialogFolder());
    const std::vector<std::string> Paths = LocalFilePaths(Chosen);
    if (Paths.empty())
        return;
    // The URL keeps the folder's bytes, which its decoded text may not.
    for (const QUrl &File : Chosen) {
        if (File.isLocalFile()) {
            LastDialogFolder = File.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
            break;
        }
    }
    QueueDrop(Paths, false, true); // read as a drop is, and the list takes the focus after
}

void TTendrixForm::MenuItemAddFolderClick(QObject *)
{
    const QList<QUrl> Chosen = FileDlg(TFileDialogKind::Folder, DialogFolder());
    const std::vector<std::string> Paths = LocalFilePaths(Chosen);
    if (Paths.empty())
        return;
    LastDialogFolder = Chosen.front();
    QueueDrop(Paths, false, true); // read as a drop is, and the list takes the focus after
}
