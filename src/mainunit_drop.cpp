// Dropped files: turning each into a song row, with progress on long drops.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "folderscan.h"
#include "songarchive.h"
#include "songinfo.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// For the eye only: bytes that are no UTF-8 show as U+FFFD and may look like another file.
QString DisplayName(std::string_view Bytes)
{
    return QFile::decodeName(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
}

// Rows a drop has read and not yet shown. They go into the list together: inserting them one
// by one sent the view a pair of signals per archive, which cost as much as reading its text.
// Whatever way the drop ends, what was read goes into the list.
class TNewRows {
public:
    explicit TNewRows(QTreeWidget *List) : List_(List) {}
    ~TNewRows()
    {
        try {
            Show();
        } catch (...) {
            qDeleteAll(Rows); // one already in the list leaves it when deleted
        }
    }
    TNewRows(const TNewRows &) = delete;
    TNewRows &operator=(const TNewRows &) = delete;
    void Show()
    {
        List_->addTopLevelItems(Rows);
        Rows.clear();
    }

    QList<QTreeWidgetItem *> Rows;

private:
    QTreeWidget *List_;
};

} // namespace

std::vector<std::string> LocalFilePaths(const QList<QUrl> &Urls)
{
    // toLocalFile() decodes into text and turns bytes that are no UTF-8 into U+FFFD, which
    // names another file or none; the encoded path still holds the bytes exactly.
    std::vector<std::string> Paths;
    for (const QUrl &Url : Urls) {
        if (!Url.isLocalFile())
            continue;
        QByteArray Path = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
        if (!Url.host().isEmpty())
            Path.prepend("//" + Url.host(QUrl::FullyEncoded).toLatin1()); // as toLocalFile() does
        Paths.push_back(Path.toStdString());
    }
    return Paths;
}

void TTendrixForm::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Event->mimeData()->hasUrls() && !LocalFilePaths(Event->mimeData()->urls()).empty())
        Event->acceptProposedAction();
}

void TTendrixForm::dragMoveEvent(QDragMoveEvent *Event)
{
    Event->acceptProposedAction();
}

void TTendrixForm::dropEvent(QDropEvent *Event)
{
    std::vector<std::string> Paths = LocalFilePaths(Event->mimeData()->urls());
    if (Paths.empty())
        return;
    Event->acceptProposedAction();
    FormDropFiles(this, std::move(Paths));
}

void TTendrixForm::FormDropFiles(QObject *Sender, const QStringList &FileNames)
{
    std::vector<std::string> Paths;
    Paths.reserve(static_cast<size_t>(FileNames.size()));
    for (const QString &FileName : FileNames)
        Paths.push_back(QFile::encodeName(FileName).toStdString());
    FormDropFiles(Sender, std::move(Paths));
}

void TTendrixForm::FormDropFiles(QObject *, std::vector<std::string> FilePaths)
{
    const int RowsBefore = lsFiles->topLevelItemCount();
    QElapsedTimer Clock;
    Clock.start();
    std::unique_ptr<QProgressDialog> Progress;
    // Each update lets the window handle its events and repaint the list, which costs far more
    // than reading an archive; a few updates a second keep the count and Cancel responsive.
    constexpr qint64 ProgressEveryMs = 100;
    qint64 LastUpdateMs = -1;
    // Brings the dialog up once the drop has taken long enough; true when it is due an update,
    // which the last one always is.
    auto ProgressDue = [&](int Maximum, bool Final) {
        if (!Progress && Clock.elapsed() >= ProgressDelayMs) {
            Progress = std::make_unique<QProgressDialog>(QString(), tr("Cancel"), 0, Maximum, this);
            Progress->setWindowTitle(QStringLiteral("TendrixRenamer"));
            Progress->setWindowModality(Qt::WindowModal);
            Progress->setMinimumDuration(0);
            Progress->setAutoClose(false);
            Progress->setAutoReset(false);
        }
        return Progress && (LastUpdateMs < 0 || Final || Clock.elapsed() - LastUpdateMs >= ProgressEveryMs);
    };
    auto UpdateProgress = [&](const QString &Label, int Value) {
        const bool Shown = Progress->isVisible();
        Progress->setLabelText(Label);
        Progress->setValue(Value); // a window-modal dialog handles its events here, Cancel included
        if (!Shown)
            QCoreApplication::processEvents(); // the first call only shows it: paint it now, not next time
        LastUpdateMs = Clock.elapsed();
    };

    // Folders are walked before anything is read, so the count shown while reading is the whole
    // drop's; each step reads one folder or a few thousand of its entries at most.
    TArchiveScan Scan(std::move(FilePaths));
    bool Canceled = false;
    for (int Steps = 1; !Canceled && Scan.Step(); ++Steps) {
        if (ProgressDue(0, false))
            UpdateProgress(tr("Looking for song archives: %1 found").arg(Scan.Files().size()), Steps);
        Canceled = Progress && Progress->wasCanceled();
    }
    // Everything passed over is told once, after the drop, however it ends.
    const auto ReportPassedOver = [&] {
        if (!Scan.PassedOver().empty())
            MessageDlg(QMessageBox::Warning,
                       QFile::decodeName(QByteArray::fromStdString(PassedOverText(Scan.PassedOver()))),
                       QMessageBox::Ok);
    };

    const std::vector<std::string> &Files = Scan.Files();
    const int Count = static_cast<int>(Files.size());
    TNewRows NewRows(lsFiles);
    if (Progress) {
        Progress->setRange(0, Count);
        LastUpdateMs = -1;
    }
    for (int Index = 0; !Canceled && Index < Count; ++Index) {
        const std::string &FileName = Files[static_cast<size_t>(Index)];
        try {
            GetFileSongTitle(FileName, NewRows.Rows);
        } catch (const TDropError &Error) {
            // The rest of this drop would fail the same way; rows already read stay.
            Progress.reset();
            NewRows.Show();
            RecheckNamesOnDisk(RowsBefore);
            MessageDlg(QMessageBox::Critical,
                       tr("Reading the dropped files stopped at \"%1\".\n\n%2")
                           .arg(DisplayName(FileName), QString::fromStdString(Error.what())),
                       QMessageBox::Ok);
            ReportPassedOver();
            return;
        }
        const int Done = Index + 1;
        // The label names the archive read next; after the last there is none to name.
        if (Done < Count && ProgressDue(Count, Done + 1 == Count)) {
            NewRows.Show(); // what the count says is read is in the list when it repaints
            UpdateProgress(tr("Reading %1 of %2 archives").arg(Done + 1).arg(Count), Done);
        }
        Canceled = Progress && Progress->wasCanceled();
    }
    Progress.reset();
    NewRows.Show();
    RecheckNamesOnDisk(RowsBefore);
    SetButtons();
    ReportPassedOver();
}

void TTendrixForm::GetFileSongTitle(const std::string &FileName, QList<QTreeWidgetItem *> &NewRows)
{
    TFileIdentity Identity;
    const std::optional<TSongInfo> Info = SongReader(FileName, &Identity);
    if (!Info)
        return;
    auto *Row = new TSongRow(ProposedNames);
    if (Identity.Inode != 0) // left as it was by a reader that cannot tell; no file has inode 0
        Row->Identity = Identity;
    const std::string_view Folder(FileName.data(), FileName.rfind('/') + 1); // npos + 1: no folder
    // A drop brings many archives of one folder; their rows keep its bytes once.
    const TSongRow *Last =
        AsSongRow(NewRows.empty() ? lsFiles->topLevelItem(lsFiles->topLevelItemCount() - 1) : NewRows.back());
    if (Last && *Last->Folder == Folder) {
        Row->Folder = Last->Folder;
        Row->NameMax = Last->NameMax;
    } else {
        Row->Folder = std::make_shared<const std::string>(Folder);
        Row->NameMax = NameMaxOf(std::string(FolderOf(FileName)));
    }
    Row->Name = FileName.substr(Folder.size());
    Row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    Row->setText(colFilename, DisplayName(Row->Name));
    Row->setText(colSongName, QString::fromStdString(Info->SongName));
    Row->setText(colSongAuthor, QString::fromStdString(Info->SongAuthor));
    Row->setText(colLevelAuthor, QString::fromStdString(Info->LevelAuthor));
    Row->setText(colLevels, QString::fromStdString(Info->Levels));
    Row->setCheckState(colFilename, Qt::Unchecked);
    GenerateNewFilename(Row, &*Info);
    NewRows.push_back(Row);
}
