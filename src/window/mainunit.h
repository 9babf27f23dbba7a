// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the list of song rows, the edit boxes, the buttons and the context menu.
#pragma once

#include "namepattern.h"
#include "playlistsongs.h"
#include "songcolumns.h"
#include "songlist.h"
#include "songinstallrun.h"
#include "songreader.h"
#include "songrows.h"
#include "workerpool.h"

#include <QColor>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QAction;
class TCoverLoader;
class TSongListModel;
struct TCoverJob;
class QComboBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QPushButton;

struct TDropResult;
struct TInstallUndoResult;
struct TPlaylistExportResult;

namespace Ui {
class TTendrixForm;
}

// A modal message with the program's caption; returns the button that closed it. Tests swap it
// for one that answers without a modal loop.
using TMessageDialog = std::function<QMessageBox::StandardButton(QMessageBox::Icon Kind, const QString &Text,
                                                                 QMessageBox::StandardButtons)>;

// Which of Qt's file dialogs to open, and where; returns what was chosen, nothing when the user
// cancelled. Tests swap it for one that answers without a modal loop. SavePlaylist asks for one
// file to write, and asks before replacing one; InstallFolder for a folder to install songs into.
enum class TFileDialogKind { Files, Folder, SavePlaylist, InstallFolder };
using TFileDialog = std::function<QList<QUrl>(TFileDialogKind Kind, const QUrl &StartIn)>;

// The install's question, "Install N songs into FOLDER?", and its answer. Tests swap it for one
// that answers without a modal loop.
enum class TInstallAnswer { Install, OtherFolder, Cancel };
using TInstallQuestion = std::function<TInstallAnswer(const QString &Text)>;

// Where to install instead: one of the game's song folders found (as shown, Current among them
// or -1), any folder (asked with FileDlg), or nowhere. Tests swap it too.
struct TFolderChoice {
    enum TKind { Cancel, Found, AnyFolder } Kind = Cancel;
    int Index = -1; // into the folders found, for Found
};
using TFolderChoiceDialog = std::function<TFolderChoice(const QStringList &Found, int Current)>;

// An install pass as far as Undo can take it back: the folders it made in Target, each as it was
// right after.
struct TInstallUndo {
    struct TFolder {
        std::string Name;
        TTreeIdentity Tree;
    };
    std::string Target;
    std::vector<TFolder> Folders;
    bool Empty() const { return Folders.empty(); }
};

class TTendrixForm : public QWidget {
    Q_OBJECT

public:
    explicit TTendrixForm(QWidget *Parent = nullptr);
    ~TTendrixForm() override;

    // Controls, named as in the layout description.
    QPushButton *btnClearList;
    QPushButton *btnRenameFiles;
    QPushButton *btnRemoveRow;
    QPushButton *btnToggleCheckboxes;
    QPushButton *btnFlipAuthors;
    QLineEdit *edSongName;
    QLineEdit *edSongAuthor;
    QLineEdit *edLevelAuthor;
    QLineEdit *edLevels;
    QLabel *lblSongName;
    QLabel *lblHint;
    QLabel *lblSongAuthor;
    QLabel *lblLevelAuthor;
    QLabel *lblLevels;
    QLabel *lblNamePattern;
    QLabel *lblPatternProblem;
    QComboBox *cbNamePattern;
    TSongList *lsFiles;
    QAction *MenuItemRemoveRow;
    QAction *MenuItemToggleCheckbox;
    QAction *menuitemFlipAuthors;
    QAction *MenuItemAddFiles;
    QAction *MenuItemAddFolder;
    QAction *MenuItemUndoRename;
    QAction *MenuItemTrashDuplicates;
    QAction *MenuItemExportPlaylist;
    QAction *MenuItemInstallSongs;
    QMenu *popupFilesMenu;

    TMessageDialog MessageDlg;
    // What MessageDlg calls the buttons of the message it is showing where Qt's standard names
    // would not say what they do ("Move to Trash" for Yes), with an icon for what they do;
    // empty for every other message.
    struct TButtonName {
        QMessageBox::StandardButton Button;
        QString Text;
        QIcon Icon;
    };
    std::vector<TButtonName> MessageButtonNames;
    TSongReader SongReader;
    TFileDialog FileDlg;
    TInstallQuestion InstallQuestionDlg;
    TFolderChoiceDialog FolderChoiceDlg;
    // Called on the install's thread after each chunk it writes; tests slow it down.
    TInstallPace InstallPace;
    // What a playlist's songs are read with, on the export's thread; tests slow it down.
    TPlaylistReaders PlaylistReaders;

    // A drop that takes longer than this shows a progress dialog.
    int ProgressDelayMs = 1000;
    // Threads that read a drop's archives; 0: DefaultDropWorkers().
    unsigned DropWorkers = 0;

    // The rows' covers as read so far.
    const TCoverLoader &CoverLoader() const { return *Covers; }
    TCoverLoader &CoverLoader() { return *Covers; }

    // The list's rows, as the window shows them.
    const TSongRows &Rows() const;
    // The row the list reports as selected, if any.
    std::optional<TSongRowId> SelectedRow() const;

    // Dropped paths as the file system's bytes, which need not be valid UTF-8; a drop brings
    // these, and they are what the rows read and rename. The drop is read after any before it,
    // from the event loop: this returns at once, and DropsDone() follows once all are read.
    void FormDropFiles(QObject *Sender, std::vector<std::string> FilePaths);
    // Paths given on the command line: read like one drop, and those that do not exist named.
    void OpenCommandLinePaths(std::vector<std::string> FilePaths);
    // The pattern the proposed names follow, and a pattern for this run only, as the command
    // line gives it: it is kept only if the user then chooses one in the window.
    const TNamePattern &NamePattern() const { return Rows().Pattern(); }
    void UseNamePattern(const TNamePattern &Pattern);
    // A drop is being read or waits to be.
    bool DropInProgress() const;
    // Where Add Files and Add Folder open next.
    QUrl DialogFolder() const;
    // Where Export Checked as Playlist opens next: where the last export went in this run.
    QUrl PlaylistFolder() const;
    // A playlist is being read or written.
    bool PlaylistExportInProgress() const { return PlaylistRun != nullptr; }
    // Songs are being installed.
    bool InstallInProgress() const { return InstallRun != nullptr; }
    // An undo is moving folders to the trash.
    bool UndoInProgress() const { return InstallUndoRun != nullptr; }
    // Qt's file dialog as FileDlg opens it by default.
    static QList<QUrl> OpenFileDialog(QWidget *Parent, TFileDialogKind Kind, const QUrl &StartIn);
    // The install's question and the folder choice as InstallQuestionDlg and FolderChoiceDlg
    // open them by default (installdialogs.cpp).
    static TInstallAnswer AskInstallQuestion(QWidget *Parent, const QString &Text);
    static TFolderChoice ChooseSongFolder(QWidget *Parent, const QStringList &Found, int Current);

signals:
    // Every drop given so far has been read, or the window closed before.
    void DropsDone();
    // An export has been reported, or cancelled.
    void PlaylistExportDone();
    // An install has been reported, or stopped with the window.
    void InstallDone();
    // An undo has been reported, or stopped with the window.
    void UndoDone();

public slots:
    void FormCreate(QObject *Sender);
    void FormResize(QObject *Sender);
    // File names as text, stored as the file system's bytes with QFile::encodeName.
    void FormDropFiles(QObject *Sender, const QStringList &FileNames);
    void lsFilesSelectItem(QObject *Sender);
    void lsFilesColumnClick(int Column);
    void popupFilesMenuPopup(QObject *Sender);
    void edChangeEditbox(QObject *Sender);
    void btnRenameFilesClick(QObject *Sender);
    void btnClearListClick(QObject *Sender);
    void btnToggleCheckboxesClick(QObject *Sender);
    void btnRemoveRowClick(QObject *Sender);
    void btnFlipAuthorsClick(QObject *Sender);
    void menuitemFlipAuthorsClick(QObject *Sender);
    void MenuItemRemoveRowClick(QObject *Sender);
    void MenuItemToggleCheckboxClick(QObject *Sender);
    void MenuItemAddFilesClick(QObject *Sender);
    void MenuItemAddFolderClick(QObject *Sender);
    // Undoes the last pass, a rename, an install or a move to the trash, whichever came last
    // (mainunit_undo.cpp).
    void MenuItemUndoRenameClick(QObject *Sender);
    // Asks, then moves the duplicate downloads in the list to the trash (mainunit_duplicates.cpp).
    void MenuItemTrashDuplicatesClick(QObject *Sender);
    // The checked rows, in the list's order, as a playlist file (mainunit_playlist.cpp).
    void MenuItemExportPlaylistClick(QObject *Sender);
    // The checked rows' songs unpacked into the game's song folder (mainunit_install.cpp).
    void MenuItemInstallSongsClick(QObject *Sender);
    // The name pattern typed or picked (mainunit_pattern.cpp).
    void cbNamePatternChange(QObject *Sender);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool focusNextPrevChild(bool Next) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // Read files become rows at the end of the list, shown with the next rows shown; ReadWith
    // is the pattern their drop named them by. The new rows' ids.
    std::vector<TSongRowId> GetFileSongTitle(std::vector<TDropResult> &Read, const TNamePattern &ReadWith);
    // A value typed for a row: the value, and the name the row proposes, follow.
    void GenerateNewFilename(TSongRowId Row, TSongField Field, const QString &Value);
    void SetTextFields();
    void SetButtons();

    // The rows leave the list, not the disk; a current row among them leaves no selection.
    void DeleteRows(const std::vector<TSongRowId> &Rows);
    void ConnectSignals();
    void SetUpKeys();
    void SetUpColumns();
    void PlaceOnScreen();
    void KeepColumnMinimum(int Column, int NewSize);


    // Name patterns (mainunit_pattern.cpp): the one in force gives every row its name again.
    void SetUpNamePattern();
    void ApplyNamePattern(const TNamePattern &NewPattern);
    void ShowNamePatterns();
    void SayWhyPatternFails(const QString &Why);
    void RememberNamePattern();
    // Covers (mainunit_covers.cpp): read on the drop's threads while no drop is read.
    void SetUpCovers();
    std::vector<TCoverJob> CoversWanted() const;
    // The current row's cover, large, as hovering shows it: Ctrl+F1, the desktops' key for the
    // focused thing's tooltip.
    void ShowCurrentCover();

    // The keyboard (mainunit_keys.cpp): F6 between the list and the controls, the list's menu
    // keys, Escape and Enter in an edit box. The list is a pane of its own, which Tab passes by.
    bool PaneKey(QObject *Watched, QEvent *Event);
    bool ListKey(QObject *Watched, QEvent *Event);
    void SwitchPane();
    // Row, when valid, becomes current and selected; then the list takes the focus.
    void FocusList(const QModelIndex &Row);
    void ShowListMenu();
    QPointer<QWidget> LastControl; // outside the list, where F6 from the list goes back to

    // Drops: the one being read and those waiting for it, in order (mainunit_drop.cpp).
    struct TDropRun;
    struct TDropRunDeleter {
        void operator()(TDropRun *Run) const;
    };
    struct TWaitingDrop {
        std::vector<std::string> Paths;
        bool ReportMissing = false;
        bool FocusNewRows = false; // the list takes the focus once they are read
    };
    void QueueDrop(std::vector<std::string> Paths, bool ReportMissing, bool FocusNewRows = false);
    void StartNextDrop();
    void BeginReading();
    void DrainDrop();
    void ShowNewRows();
    // A progress dialog with the program's caption and Cancel, shown by the caller; 0 for a
    // Maximum not known yet.
    std::unique_ptr<QProgressDialog> NewProgressDialog(int Maximum);
    void ShowDropProgress();
    void UpdateDropProgress();
    void CancelDrop();
    // The last rows join the list and the reading ends; the rows from before then look on the
    // disk again, a slice at a time, and the drop is reported.
    void EndReadingDrop(const QString &Stopped);
    void RecheckSlice();
    // Says how the drop ended and what it passed over, then starts the next drop waiting.
    void ReportDropAndGoOn();
    void StopDrops();
    // Once no drop is left to read: what reading them took and freed goes back to the system.
    void GiveBackReadingMemory();
    // The drop's threads, which read covers between drops: as many as a drop has workers.
    TWorkerPool *WorkerPool();

    // The rename pass's report and question, and its renamed rows out of the list on Yes.
    void ReportRenamePass(const TRenamePass &Pass);
    void TakeOutRenamedRows(const TRenamePass &Pass);
    // The last pass that changed the disk, of whichever kind, as far as it can be undone; a new
    // pass of any kind takes its place. Nothing of it outlives the program, which writes no log.
    // Each kind has its undo in a file of its own; MenuItemUndoRenameClick picks it.
    using TLastPass = std::variant<std::monostate, TUndoPass, TInstallUndo, TTrashPass>;
    void KeepForUndo(TLastPass Pass);
    void UpdateUndoAction();
    void UndoRenamePass(TUndoPass &Pass); // mainunit_undo.cpp
    // The install's folders go to the trash on a thread of their own (mainunit_installundo.cpp).
    void UndoInstallPass(TInstallUndo Pass);
    struct TInstallUndoRun;
    struct TInstallUndoRunDeleter {
        void operator()(TInstallUndoRun *Run) const;
    };
    void ShowInstallUndoProgress();
    void CancelInstallUndo();
    void StopInstallUndo();
    void ReportInstallUndo(const TInstallUndoResult &Result);
    std::unique_ptr<TInstallUndoRun, TInstallUndoRunDeleter> InstallUndoRun;
    // Duplicates to the trash (mainunit_duplicates.cpp) and back (mainunit_trashundo.cpp).
    bool AskToTrashDuplicates(const TDuplicatePlan &Plan);
    void ReportTrashPass(const TDuplicatesPass &Pass);
    void UndoTrashPass(TTrashPass &Pass);
    TLastPass LastPass;

    // Playlists (mainunit_playlist.cpp): the songs are read on a thread of their own.
    struct TPlaylistRun;
    struct TPlaylistRunDeleter {
        void operator()(TPlaylistRun *Run) const;
    };
    void ShowPlaylistProgress();
    void CancelPlaylistExport();
    void ReportPlaylistExport(const TPlaylistExportResult &Result);
    std::unique_ptr<TPlaylistRun, TPlaylistRunDeleter> PlaylistRun;
    QUrl LastPlaylistFolder; // in memory only

    // Installing (mainunit_install.cpp): the songs are installed on a thread of their own.
    struct TInstallRun;
    struct TInstallRunDeleter {
        void operator()(TInstallRun *Run) const;
    };
    // Where the checked rows go: the folder kept, else the game's first; asked, or chosen.
    std::optional<std::string> AskInstallFolder(size_t SongCount);
    std::optional<std::string> ChooseInstallFolder(const std::vector<std::string> &Found,
                                                   const std::optional<std::string> &Current);
    // The songs' plain data to the install's thread.
    void StartInstall(const std::string &Target, const std::vector<TSongRowId> &Songs);
    void ShowInstallProgress();
    // Cancel in the progress dialog: the song being installed stops, and what was done is reported.
    void CancelInstall();
    // With the window: the install stops, and nothing is reported.
    void StopInstall();
    // Ends the run: its installed folders become the pass to undo, and it is reported.
    void ReportInstall(const TSongInstallResult &Result);
    void UpdateInstallAction();
    std::unique_ptr<TInstallRun, TInstallRunDeleter> InstallRun;
    static QUrl DefaultDialogFolder();

    std::unique_ptr<Ui::TTendrixForm> ui;
    std::unique_ptr<TWorkerPool> DropPool; // made for the first drop, kept for the next ones
    std::unique_ptr<TDropRun, TDropRunDeleter> Drop;
    std::unique_ptr<TCoverLoader> Covers; // on DropPool's threads
    std::deque<TWaitingDrop> WaitingDrops;
    QUrl LastDialogFolder;
    TSongListModel *Songs; // the list's rows, its names and their warnings; the form's child
    // The edit boxes, each with the field it shows (its Tag is its column less one).
    std::vector<std::pair<QLineEdit *, TSongField>> FieldBoxes;
    QString PatternHelp;           // the pattern box's tooltip while what is typed there works
    bool PatternChosen = false;    // in the box, by the user: a pattern for this run only is not
    std::string RememberedPattern; // as the settings have it
    QColor WarningText;
    int SortColumn = colFilename;
    Qt::SortOrder SortDirection = Qt::AscendingOrder;
};
