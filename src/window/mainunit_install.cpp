// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Install Checked Songs…": the checked rows' songs unpacked into the game's song folder on a
// thread of their own. The rows, and the archives they name, stay as they are.
#include "mainunit.h"

#include "dropaddresses.h"
#include "gamefolders.h"
#include "installsetting.h"
#include "namecheck.h"
#include "texts.h"
#include "threadjob.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {

// How often the progress dialog counts the songs and bytes done.
constexpr int InstallProgressEveryMs = 100;

} // namespace

struct TTendrixForm::TInstallRun {
    std::string Target;
    std::vector<std::string> FileNames; // of the sources, for the progress and the report
    std::unique_ptr<QProgressDialog> Progress;
    QTimer ProgressTimer;
    QElapsedTimer Clock;
    TInstallProgress Done;
    // Last, so that its thread is joined before the rest goes.
    std::unique_ptr<TThreadJob<TSongInstallResult>> Worker;
};

void TTendrixForm::TInstallRunDeleter::operator()(TInstallRun *Run) const
{
    delete Run;
}

void TTendrixForm::UpdateInstallAction()
{
    MenuItemInstallSongs->setEnabled(!InstallRun && Rows().AnyChecked());
}

void TTendrixForm::MenuItemInstallSongsClick(QObject *)
{
    // The item follows the ticks, but a caller need not: with nothing checked, Rename's message.
    if (!Rows().AnyChecked()) {
        MessageDlg(QMessageBox::Information, NothingCheckedText(), QMessageBox::Ok);
        return;
    }
    if (InstallRun)
        return; // one install at a time; its progress dialog is showing
    // The songs asked about are the songs installed, whatever a drop read meanwhile adds.
    std::vector<TSongRowId> Checked;
    for (size_t Position = 0; Position < Rows().RowCount(); ++Position)
        if (const TSongRowId Id = Rows().IdAt(Position); Rows().IsChecked(Id))
            Checked.push_back(Id);
    if (const std::optional<std::string> Target = AskInstallFolder(Checked.size()))
        StartInstall(*Target, Checked);
}

void TTendrixForm::StartInstall(const std::string &Target, const std::vector<TSongRowId> &Songs)
{
    TSongInstallJob Job;
    Job.Target = Target;
    const size_t NameMax = FolderNameMax(Target);
    InstallRun.reset(new TInstallRun);
    InstallRun->Target = Target;
    for (const TSongRowId Id : Songs) {
        if (!Rows().Has(Id))
            continue;
        Job.Songs.push_back({Rows().Path(Id), Rows().FolderName(Id, NameMax),
                             std::string(Rows().Value(Id, TSongField::SongName)),
                             std::string(Rows().Value(Id, TSongField::SongAuthor))});
        InstallRun->FileNames.emplace_back(Rows().FileName(Id));
    }
    if (Job.Songs.empty()) {
        InstallRun.reset();
        return;
    }
    UpdateInstallAction();

    InstallRun->Clock.start();
    connect(&InstallRun->ProgressTimer, &QTimer::timeout, this, &TTendrixForm::ShowInstallProgress);
    InstallRun->ProgressTimer.start(InstallProgressEveryMs);
    TTendrixForm *Form = this;
    TInstallRun *Run = InstallRun.get();
    InstallRun->Worker = std::make_unique<TThreadJob<TSongInstallResult>>(
        [Job = std::move(Job), Pace = InstallPace, Run](const std::atomic<bool> &Stop, TSongInstallResult &Result) {
            RunSongInstall(Job, Pace, Run->Done, Stop, Result);
        },
        this,
        [Form, Run](const TSongInstallResult &Result) {
            // A result for a run ended meanwhile is not this run's.
            if (Form->InstallRun.get() == Run)
                Form->ReportInstall(Result);
        });
}

std::optional<std::string> TTendrixForm::AskInstallFolder(size_t SongCount)
{
    // The game's folders are looked for only when no folder is kept, or another is wanted.
    std::optional<std::vector<std::string>> Found;
    const auto FoundFolders = [&Found]() -> const std::vector<std::string> & {
        if (!Found) {
            const std::string Home = HomeFolder();
            Found = Home.empty() ? std::vector<std::string>() : FindSongFolders(Home);
        }
        return *Found;
    };
    std::optional<std::string> Folder = StoredInstallFolder();
    if (!Folder && !FoundFolders().empty())
        Folder = FoundFolders().front();
    if (!Folder)
        return ChooseInstallFolder(FoundFolders(), std::nullopt);
    const QString Question =
        tr("Install %n song(s) into %1?", nullptr, static_cast<int>(SongCount)).arg(DisplayName(*Folder));
    switch (InstallQuestionDlg(Question)) {
    case TInstallAnswer::Install:
        return Folder;
    case TInstallAnswer::OtherFolder:
        return ChooseInstallFolder(FoundFolders(), Folder);
    case TInstallAnswer::Cancel:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> TTendrixForm::ChooseInstallFolder(const std::vector<std::string> &Found,
                                                             const std::optional<std::string> &Current)
{
    std::optional<std::string> Chosen;
    if (!Found.empty()) {
        QStringList Shown;
        int CurrentIndex = -1;
        for (const std::string &Folder : Found) {
            if (Current && Folder == *Current)
                CurrentIndex = static_cast<int>(Shown.size());
            Shown << DisplayName(Folder);
        }
        const TFolderChoice Choice = FolderChoiceDlg(Shown, CurrentIndex);
        if (Choice.Kind == TFolderChoice::Cancel)
            return std::nullopt;
        if (Choice.Kind == TFolderChoice::Found) {
            if (Choice.Index < 0 || static_cast<size_t>(Choice.Index) >= Found.size())
                return std::nullopt;
            Chosen = Found[static_cast<size_t>(Choice.Index)];
        }
    }
    if (!Chosen) {
        const QUrl StartIn = Current ? LocalFileUrl(*Current) : LocalFileUrl(HomeFolder());
        const std::vector<std::string> Paths = LocalFilePaths(FileDlg(TFileDialogKind::InstallFolder, StartIn));
        if (Paths.empty())
            return std::nullopt;
        Chosen = Paths.front();
    }
    StoreInstallFolder(*Chosen);
    return Chosen;
}

void TTendrixForm::ShowInstallProgress()
{
    if (!InstallRun || InstallRun->FileNames.empty())
        return;
    const size_t SongCount = InstallRun->FileNames.size();
    const int Count = static_cast<int>(SongCount);
    if (!InstallRun->Progress) {
        if (InstallRun->Clock.elapsed() < ProgressDelayMs)
            return;
        std::unique_ptr<QProgressDialog> Progress = NewProgressDialog(Count);
        connect(Progress.get(), &QProgressDialog::canceled, this, &TTendrixForm::CancelInstall);
        InstallRun->Progress = std::move(Progress);
        InstallRun->Progress->show();
    }
    const size_t Done = std::min(InstallRun->Done.SongsDone.load(), SongCount);
    const size_t Current = std::min(Done, SongCount - 1);
    InstallRun->Progress->setValue(static_cast<int>(Done));
    InstallRun->Progress->setLabelText(
        tr("Installing song %1 of %2: %3")
            .arg(std::min(static_cast<int>(Done) + 1, Count))
            .arg(Count)
            .arg(DisplayName(InstallRun->FileNames[Current])) +
        QLatin1Char('\n') +
        tr("%1 unpacked").arg(QLocale().formattedDataSize(static_cast<qint64>(InstallRun->Done.SongBytes.load()))));
}

void TTendrixForm::CancelInstall()
{
    if (!InstallRun)
        return;
    // The song being installed stops between chunks and takes back what it wrote; the songs
    // before it are in place, whole, and are told like any.
    ReportInstall(InstallRun->Worker->Stop());
}

void TTendrixForm::StopInstall()
{
    if (!InstallRun)
        return;
    InstallRun.reset();
    UpdateInstallAction();
    emit InstallDone();
}

void TTendrixForm::ReportInstall(const TSongInstallResult &Result)
{
    // The run goes first, so that a message's own event loop finds no install in progress.
    std::unique_ptr<TInstallRun, TInstallRunDeleter> Run = std::move(InstallRun);
    Run->ProgressTimer.stop();
    // The dialog may be what called: it goes once its signal is over.
    if (Run->Progress) {
        Run->Progress->hide();
        Run->Progress.release()->deleteLater();
    }
    Run->Worker.reset();
    UpdateInstallAction();

    int Installed = 0;
    int AlreadyThere = 0;
    std::vector<TInstallNote> Notes;
    TInstallUndo Undo;
    Undo.Target = Run->Target;
    for (size_t Index = 0; Index < Result.Songs.size() && Index < Run->FileNames.size(); ++Index) {
        const TInstallOutcome &Outcome = Result.Songs[Index].Outcome;
        if (Outcome.Code == TInstallCode::Installed) {
            ++Installed;
            // A folder that could not be read right after is one an undo could not tell
            // unchanged: it is never taken back.
            if (Result.Songs[Index].Tree)
                Undo.Folders.push_back({Outcome.Name, *Result.Songs[Index].Tree});
            continue;
        }
        if (Outcome.Code == TInstallCode::AlreadyInstalled)
            ++AlreadyThere;
        Notes.push_back({DisplayName(Run->FileNames[Index]), InstallProblemText(Outcome)});
    }
    // A pass that installed nothing leaves the last one to undo.
    if (!Undo.Empty())
        KeepForUndo(std::move(Undo));

    QString Text = InstallReportText(DisplayName(Run->Target), Installed, AlreadyThere, Notes);
    if (Result.Unexpected)
        Text +=
            QStringLiteral("\n\n") + tr("The install stopped: %1")
                                         .arg(Result.Unexpected->empty() ? tr("an unexpected error")
                                                                         : QString::fromLocal8Bit(*Result.Unexpected));
    const bool AllInGame = !Result.Unexpected && Installed + AlreadyThere == static_cast<int>(Run->FileNames.size());
    MessageDlg(AllInGame ? QMessageBox::Information : QMessageBox::Warning, Text, QMessageBox::Ok);
    emit InstallDone();
}
