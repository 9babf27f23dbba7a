// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo Install: the folders the last install made go to the desktop's trash, each only when
// nothing in it changed since; a folder the user or the game has touched stays. Nothing is
// deleted. The trash's writes are synced, so the folders go on a thread of their own.
#include "mainunit.h"

#include "desktoptrash.h"
#include "paths.h"
#include "texts.h"
#include "threadjob.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>

struct TInstallUndoResult {
    enum TKind { Trashed, Changed, Gone, Unreadable, NotTrashed };
    struct TFolder {
        TKind Kind = NotTrashed;
        TTrashOutcome Trash; // NotTrashed: why
    };
    std::vector<TFolder> Folders; // in the pass's order, as far as it went
    std::optional<std::string> Unexpected;
};

namespace {

// How often the progress dialog counts the folders done.
constexpr int UndoProgressEveryMs = 100;

TInstallUndoResult::TFolder TakeBack(const std::string &Path, const TTreeIdentity &Installed)
{
    const std::optional<TTreeIdentity> Now = IdentifyTree(Path);
    if (!Now) {
        struct stat St {};
        return {::lstat(Path.c_str(), &St) == 0 ? TInstallUndoResult::Unreadable : TInstallUndoResult::Gone, {}};
    }
    if (*Now != Installed)
        return {TInstallUndoResult::Changed, {}};
    TTrashOutcome Trash = MoveToTrash(Path);
    if (Trash.Code != TTrashCode::Trashed)
        return {TInstallUndoResult::NotTrashed, std::move(Trash)};
    // Changed in the moment between the look and the move: it comes back out, as it went in.
    if (Trash.Trashed && Trash.Trashed->Tree != Installed &&
        RestoreFromTrash(*Trash.Trashed).Code == TRestoreCode::Restored)
        return {TInstallUndoResult::Changed, {}};
    return {TInstallUndoResult::Trashed, std::move(Trash)};
}

} // namespace

struct TTendrixForm::TInstallUndoRun {
    TInstallUndo Pass;
    std::unique_ptr<QProgressDialog> Progress;
    QTimer ProgressTimer;
    QElapsedTimer Clock;
    std::atomic<size_t> Done{0};
    // Last, so that its thread is joined before the rest goes.
    std::unique_ptr<TThreadJob<TInstallUndoResult>> Worker;
};

void TTendrixForm::TInstallUndoRunDeleter::operator()(TInstallUndoRun *Run) const
{
    delete Run;
}

void TTendrixForm::UndoInstallPass(TInstallUndo Pass)
{
    InstallUndoRun.reset(new TInstallUndoRun);
    TInstallUndoRun *Run = InstallUndoRun.get();
    Run->Pass = std::move(Pass);
    UpdateUndoAction();
    Run->Clock.start();
    connect(&Run->ProgressTimer, &QTimer::timeout, this, &TTendrixForm::ShowInstallUndoProgress);
    Run->ProgressTimer.start(UndoProgressEveryMs);
    TTendrixForm *Form = this;
    Run->Worker = std::make_unique<TThreadJob<TInstallUndoResult>>(
        [Run](const std::atomic<bool> &Stop, TInstallUndoResult &Result) {
            for (const TInstallUndo::TFolder &Folder : Run->Pass.Folders) {
                if (Stop)
                    return;
                Result.Folders.push_back(TakeBack(JoinPath(Run->Pass.Target, Folder.Name), Folder.Tree));
                ++Run->Done;
            }
        },
        this,
        [Form, Run](const TInstallUndoResult &Result) {
            if (Form->InstallUndoRun.get() == Run)
                Form->ReportInstallUndo(Result);
        });
}

void TTendrixForm::ShowInstallUndoProgress()
{
    if (!InstallUndoRun)
        return;
    TInstallUndoRun &Run = *InstallUndoRun;
    const int Count = static_cast<int>(Run.Pass.Folders.size());
    if (!Run.Progress) {
        if (Run.Clock.elapsed() < ProgressDelayMs)
            return;
        std::unique_ptr<QProgressDialog> Progress = NewProgressDialog(Count);
        connect(Progress.get(), &QProgressDialog::canceled, this, &TTendrixForm::CancelInstallUndo);
        Run.Progress = std::move(Progress);
        Run.Progress->show();
    }
    const int Done = static_cast<int>(std::min<size_t>(Run.Done.load(), Run.Pass.Folders.size()));
    Run.Progress->setValue(Done);
    Run.Progress->setLabelText(
        tr("Moving song folder %1 of %2 to the trash").arg(std::min(Done + 1, Count)).arg(Count));
}

void TTendrixForm::CancelInstallUndo()
{
    // The folder being moved goes, or stays, whole; those after it stay in the undo.
    if (InstallUndoRun)
        ReportInstallUndo(InstallUndoRun->Worker->Stop());
}

void TTendrixForm::StopInstallUndo()
{
    if (!InstallUndoRun)
        return;
    InstallUndoRun.reset();
    emit UndoDone();
}

void TTendrixForm::ReportInstallUndo(const TInstallUndoResult &Result)
{
    // The run goes first, so that a message's own event loop finds no undo in progress.
    std::unique_ptr<TInstallUndoRun, TInstallUndoRunDeleter> Run = std::move(InstallUndoRun);
    Run->ProgressTimer.stop();
    if (Run->Progress) {
        Run->Progress->hide();
        Run->Progress.release()->deleteLater(); // it may be what called
    }
    Run->Worker.reset();

    // What is left to try again: a folder the trash failed to take, and those not reached.
    TInstallUndo Left;
    Left.Target = Run->Pass.Target;
    int Trashed = 0;
    std::vector<TInstallUndoNote> Stayed;
    const size_t Reached = std::min(Result.Folders.size(), Run->Pass.Folders.size());
    for (size_t Index = 0; Index < Reached; ++Index) {
        const TInstallUndoResult::TFolder &Each = Result.Folders[Index];
        const QString Name = DisplayName(Run->Pass.Folders[Index].Name);
        switch (Each.Kind) {
        case TInstallUndoResult::Trashed:
            ++Trashed;
            break;
        case TInstallUndoResult::Changed:
            Stayed.push_back({Name, tr("it changed since it was installed, so it stays where it is")});
            break;
        case TInstallUndoResult::Gone:
            Stayed.push_back({Name, TrashProblemText({TTrashCode::NotThere, {}, 0})});
            break;
        case TInstallUndoResult::Unreadable:
            Stayed.push_back({Name, tr("it can no longer be read through, so it stays where it is")});
            break;
        case TInstallUndoResult::NotTrashed:
            Stayed.push_back({Name, TrashProblemText(Each.Trash)});
            if (Each.Trash.Code == TTrashCode::Failed)
                Left.Folders.push_back(Run->Pass.Folders[Index]);
            break;
        }
    }
    for (size_t Index = Reached; Index < Run->Pass.Folders.size(); ++Index)
        Left.Folders.push_back(Run->Pass.Folders[Index]);
    const int NotReached = static_cast<int>(Run->Pass.Folders.size() - Reached);
    // A pass made meanwhile is the last one now.
    if (!Left.Empty() && std::holds_alternative<std::monostate>(LastPass))
        LastPass = std::move(Left);
    UpdateUndoAction();

    QString Text = InstallUndoReportText(Trashed, Stayed, NotReached);
    if (Result.Unexpected)
        Text +=
            QStringLiteral("\n\n") + tr("The undo stopped: %1")
                                         .arg(Result.Unexpected->empty() ? tr("an unexpected error")
                                                                         : QString::fromLocal8Bit(*Result.Unexpected));
    MessageDlg(Stayed.empty() && NotReached == 0 && !Result.Unexpected ? QMessageBox::Information
                                                                       : QMessageBox::Warning,
               Text, QMessageBox::Ok);
    emit UndoDone();
}
