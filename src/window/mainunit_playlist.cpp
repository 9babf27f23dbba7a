// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Export Checked as Playlist…": the checked rows, in the list's order, as a .bplist file.
#include "mainunit.h"

#include "dropaddresses.h"
#include "playlistexport.h"
#include "playlisttitle.h"
#include "texts.h"
#include "zel_versioninfo.h"

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {

// How often the progress dialog counts the songs read.
constexpr int PlaylistProgressEveryMs = 100;

} // namespace

struct TTendrixForm::TPlaylistRun {
    std::string File;
    std::vector<std::string> FileNames; // of the sources, for the report
    std::unique_ptr<QProgressDialog> Progress;
    QTimer ProgressTimer;
    QElapsedTimer Clock;
    // Last, so that its thread is joined before the rest goes.
    std::unique_ptr<TPlaylistExport> Export;
};

void TTendrixForm::TPlaylistRunDeleter::operator()(TPlaylistRun *Run) const
{
    delete Run;
}

void TTendrixForm::MenuItemExportPlaylistClick(QObject *)
{
    // The item's enabled state is set as the menu opens, and can lag behind check marks set
    // after, so a trigger with nothing checked is possible and gets Rename's message.
    if (!Rows().AnyChecked()) {
        MessageDlg(QMessageBox::Information, NothingCheckedText(), QMessageBox::Ok);
        return;
    }
    if (PlaylistRun)
        return; // one export at a time; its progress dialog is showing
    const QList<QUrl> Chosen = FileDlg(TFileDialogKind::SavePlaylist, PlaylistFolder());
    const std::vector<std::string> Paths = LocalFilePaths(Chosen);
    if (Paths.empty())
        return;
    // The URL keeps the folder's bytes, which its decoded text may not.
    LastPlaylistFolder = Chosen.front().adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);

    TPlaylistExportJob Job;
    Job.File = Paths.front();
    Job.Title = TitleFromFileName(Job.File);
    Job.Author = AccountName();
    Job.Date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    PlaylistRun.reset(new TPlaylistRun);
    PlaylistRun->File = Job.File;
    for (size_t Position = 0; Position < Rows().RowCount(); ++Position) {
        const TSongRowId Id = Rows().IdAt(Position);
        if (!Rows().IsChecked(Id))
            continue;
        Job.Sources.push_back({Rows().Path(Id), std::string(Rows().FileName(Id)), Rows().IsSongFolder(Id),
                               std::string(Rows().Value(Id, TSongField::SongName)),
                               std::string(Rows().Value(Id, TSongField::LevelAuthor))});
        PlaylistRun->FileNames.emplace_back(Rows().FileName(Id));
    }

    PlaylistRun->Clock.start();
    connect(&PlaylistRun->ProgressTimer, &QTimer::timeout, this, &TTendrixForm::ShowPlaylistProgress);
    PlaylistRun->ProgressTimer.start(PlaylistProgressEveryMs);
    TTendrixForm *Form = this;
    TPlaylistRun *Run = PlaylistRun.get();
    PlaylistRun->Export = std::make_unique<TPlaylistExport>(std::move(Job), PlaylistReaders, this,
                                                            [Form, Run](const TPlaylistExportResult &Result) {
                                                                // A result for a run cancelled meanwhile is not this run's.
                                                                if (Form->PlaylistRun.get() == Run)
                                                                    Form->ReportPlaylistExport(Result);
                                                            });
}

void TTendrixForm::ShowPlaylistProgress()
{
    if (!PlaylistRun || !PlaylistRun->Export)
        return;
    const int Count = static_cast<int>(PlaylistRun->Export->SongCount());
    if (!PlaylistRun->Progress) {
        if (PlaylistRun->Clock.elapsed() < ProgressDelayMs)
            return;
        std::unique_ptr<QProgressDialog> Progress = NewProgressDialog(Count);
        connect(Progress.get(), &QProgressDialog::canceled, this, &TTendrixForm::CancelPlaylistExport);
        PlaylistRun->Progress = std::move(Progress);
        PlaylistRun->Progress->show();
    }
    const int Done = static_cast<int>(PlaylistRun->Export->SongsRead());
    PlaylistRun->Progress->setValue(Done);
    PlaylistRun->Progress->setLabelText(
        tr("Reading %1 of %2 songs for the playlist").arg(std::min(Done + 1, Count)).arg(Count));
}

void TTendrixForm::CancelPlaylistExport()
{
    if (!PlaylistRun)
        return;
    // The thread stops between songs and is joined; nothing is written after that.
    PlaylistRun.reset();
    emit PlaylistExportDone();
}

void TTendrixForm::ReportPlaylistExport(const TPlaylistExportResult &Result)
{
    // The run goes first, so that a message's own event loop finds no export in progress.
    const std::unique_ptr<TPlaylistRun, TPlaylistRunDeleter> Run = std::move(PlaylistRun);
    Run->Progress.reset();
    const QString File = DisplayName(Run->File);
    QStringList LeftOut;
    for (const TLeftOut &Left : Result.LeftOut) {
        const QString SameAs = Left.Why == TLeftOutWhy::SameMap ? DisplayName(Run->FileNames[Left.SameAs]) : QString();
        LeftOut << DisplayName(Run->FileNames[Left.Source]) + QStringLiteral(": ") +
                       PlaylistLeftOutText(Left.Why, SameAs);
    }
    const QString LeftOutPart = LeftOut.isEmpty()
                                    ? QString()
                                    : QStringLiteral("\n\n") + tr("Left out:") + QLatin1Char('\n') + LeftOut.join('\n');

    if (Result.Unexpected) {
        MessageDlg(QMessageBox::Warning,
                   tr("%1: not written: %2")
                       .arg(File, Result.Unexpected->empty() ? tr("an unexpected error")
                                                             : QString::fromLocal8Bit(*Result.Unexpected)),
                   QMessageBox::Ok);
    } else if (Result.NoSongs) {
        MessageDlg(QMessageBox::Warning, tr("%1: not written: no song could go into it").arg(File) + LeftOutPart,
                   QMessageBox::Ok);
    } else if (Result.Written.Problem != TPlaylistWriteProblem::None) {
        MessageDlg(QMessageBox::Warning, tr("%1: not written: %2").arg(File, PlaylistWriteProblemText(Result.Written)),
                   QMessageBox::Ok);
    } else {
        const QString Written = Result.SongCount == 1
                                    ? tr("%1: a playlist of 1 song").arg(File)
                                    : tr("%1: a playlist of %2 songs").arg(File, QString::number(Result.SongCount));
        MessageDlg(LeftOut.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, Written + LeftOutPart,
                   QMessageBox::Ok);
    }
    emit PlaylistExportDone();
}
