// Dropped files: turning each into a song row, with progress on long drops.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "songarchive.h"
#include "songinfo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

namespace {

QString FileNamePart(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QStringList LocalFilePaths(const QList<QUrl> &Urls)
{
    QStringList Paths;
    for (const QUrl &Url : Urls) {
        if (Url.isLocalFile())
            Paths << Url.toLocalFile();
    }
    return Paths;
}

void TTendrixForm::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Event->mimeData()->hasUrls() && !LocalFilePaths(Event->mimeData()->urls()).isEmpty())
        Event->acceptProposedAction();
}

void TTendrixForm::dragMoveEvent(QDragMoveEvent *Event)
{
    Event->acceptProposedAction();
}

void TTendrixForm::dropEvent(QDropEvent *Event)
{
    const QStringList Paths = LocalFilePaths(Event->mimeData()->urls());
    if (Paths.isEmpty())
        return;
    Event->acceptProposedAction();
    FormDropFiles(this, Paths);
}

void TTendrixForm::FormDropFiles(QObject *, const QStringList &FileNames)
{
    const int RowsBefore = lsFiles->topLevelItemCount();
    QElapsedTimer Clock;
    Clock.start();
    std::unique_ptr<QProgressDialog> Progress;
    // Each update lets the window handle its events and repaint the list, which costs far more
    // than reading an archive; a few updates a second keep the count and Cancel responsive.
    constexpr qint64 ProgressEveryMs = 100;
    qint64 LastUpdateMs = 0;
    for (int Index = 0; Index < FileNames.size(); ++Index) {
        const QString &FileName = FileNames[Index];
        try {
            GetFileSongTitle(FileName);
        } catch (const TDropError &Error) {
            // The rest of this drop would fail the same way; rows already added stay.
            Progress.reset();
            RecheckNamesOnDisk(RowsBefore);
            MessageDlg(QMessageBox::Critical,
                       tr("Reading the dropped files stopped at \"%1\".\n\n%2")
                           .arg(FileName, QString::fromStdString(Error.what())),
                       QMessageBox::Ok);
            return;
        }
        const int Done = Index + 1;
        if (!Progress && Done < FileNames.size() && Clock.elapsed() >= ProgressDelayMs) {
            Progress = std::make_unique<QProgressDialog>(QString(), tr("Cancel"), 0, FileNames.size(), this);
            Progress->setWindowTitle(QStringLiteral("TendrixRenamer"));
            Progress->setWindowModality(Qt::WindowModal);
            Progress->setMinimumDuration(0);
            Progress->setAutoClose(false);
            Progress->setAutoReset(false);
        }
        // The label names the archive read next; after the last there is none to name.
        if (Progress && Done < FileNames.size()) {
            const bool Fresh = Progress->value() < 0;
            if (Fresh || Done + 1 == FileNames.size() || Clock.elapsed() - LastUpdateMs >= ProgressEveryMs) {
                Progress->setLabelText(tr("Reading %1 of %2 archives").arg(Done + 1).arg(FileNames.size()));
                Progress->setValue(Done); // a window-modal dialog handles its events here, Cancel included
                LastUpdateMs = Clock.elapsed();
            }
            if (Progress->wasCanceled())
                break;
        }
    }
    Progress.reset();
    RecheckNamesOnDisk(RowsBefore);
    SetButtons();
}

void TTendrixForm::GetFileSongTitle(const QString &FileName)
{
    const std::optional<TSongInfo> Info = SongReader(FileName.toStdString());
    if (!Info)
        return;
    auto *Row = new TSongRow(ProposedNames);
    Row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    Row->setText(colFilename, FileNamePart(FileName));
    Row->setText(colSongName, QString::fromStdString(Info->SongName));
    Row->setText(colSongAuthor, QString::fromStdString(Info->SongAuthor));
    Row->setText(colLevelAuthor, QString::fromStdString(Info->LevelAuthor));
    Row->setText(colLevels, QString::fromStdString(Info->Levels));
    Row->setData(colFilename, FullFilenameRole, FileName);
    Row->setCheckState(colFilename, Qt::Unchecked);
    GenerateNewFilename(Row);
    lsFiles->addTopLevelItem(Row);
}
