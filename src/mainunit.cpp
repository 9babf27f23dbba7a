/*
 * Runs the main window that lists dropped song archives, lets the user edit their song data in
 * four boxes, and shows the file name proposed for each. A drop becomes list rows through
 * FormDropFiles and GetFileSongTitle; GenerateNewFilename then fills the proposed name and
 * UpdateNameWarnings marks it if it is a problem. The list cells are the store of the data: the
 * boxes mirror the selected row, and a changed box writes back into its cell. ProposedNames holds
 * pointers to the rows by proposed name, so it has to be kept in step whenever a row is renamed or
 * deleted.
 */
#include "mainunit.h"
#include "ui_mainunit.h"

#include "cellcollation.h"
#include "songarchive.h"
#include "songinfo.h"
#include "zel_versioninfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include <array>

namespace {

// Widths in pixels for one column: the one it starts with, and the least a user may drag it to.
struct TColumnSpec {
    int Width;
    int MinimumWidth;
};

// Indexed by column number, so the order has to match the col... constants; a new column needs its
// entry at the same position here.
constexpr std::array<TColumnSpec, 7> ColumnSpecs{{
    {200, 50}, // Filename
    {200, 50}, // New Filename
    {200, 50}, // SongName
    {150, 50}, // SongAuthor
    {100, 50}, // LevelAuthor
    {150, 50}, // Levels
    {80, 0},   // fullfilenameholder, never shown
}};

// The sort in progress: one collator serves every comparison of a sort, and each song row's
// text is taken once into Keys, at the row's SortSlot.
struct TActiveSort {
    // Null outside a header-click sort, which sends comparisons down the slow path.
    const TCellCollator *Collator = nullptr;
    int Column = 0;
    // Null too when the list holds some row that is no TSongRow, as such a row has no slot to look
    // up.
    const std::vector<QString> *Keys = nullptr;
} ActiveSort;

// A list row for one song archive. It carries what the cells don't show, registers under its
// proposed name and supplies the sort order.
class TSongRow : public QTreeWidgetItem {
public:
    // Passing UserType is what AsSongRow and operator< later test before they cast a plain item to
    // this class.
    explicit TSongRow(TProposedNames<QTreeWidgetItem *> &Names) : QTreeWidgetItem(UserType), Names(&Names) {}
    // Leaving the registration behind would keep a pointer to a dead row in the names, and a later
    // warning refresh would follow it. For the same reason the names object must outlive its rows.
    ~TSongRow() override
    {
        if (Registered)
            Names->Remove(NameKey, this);
    }
    // A copy would carry Registered along although the names hold the other row's pointer, not its
    // own.
    TSongRow(const TSongRow &) = delete;
    TSongRow &operator=(const TSongRow &) = delete;

    // Where this row's proposed name stands among the others, and whether the disk has it.
    TProposedNames<QTreeWidgetItem *> *Names;
    // The key the row was last added under. Removal needs exactly this key, not one worked out
    // anew from the cells, since the text may have changed since then. It means something only
    // while Registered is true.
    std::string NameKey;
    bool Registered = false;
    // The result of the last look at the disk, kept so that a warning can be redrawn without
    // asking the disk again.
    bool TakenOnDisk = false;
    // An index into the Keys of the running sort; every header click assigns it anew, and between
    // sorts it is stale.
    int SortSlot = -1;

    // Has three ways to compare, fastest first: prepared keys, the running sort's collator with
    // texts read from the cells, and a fresh collator.
    bool operator<(const QTreeWidgetItem &Other) const override
    {
        // The type check makes the cast below valid, and Keys being set means both rows were given
        // a slot before sorting began.
        if (ActiveSort.Keys && Other.type() == UserType) {
            const int OtherSlot = static_cast<const TSongRow &>(Other).SortSlot;
            return ActiveSort.Collator->Compare((*ActiveSort.Keys)[SortSlot], (*ActiveSort.Keys)[OtherSlot]) < 0;
        }
        if (ActiveSort.Collator)
            return ActiveSort.Collator->Compare(text(ActiveSort.Column), Other.text(ActiveSort.Column)) < 0;
        // Reached when Qt compares rows outside lsFilesColumnClick. A row in no list has no sort
        // column to ask for, so column 0 stands in.
        const int Column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return TCellCollator().Compare(text(Column), Other.text(Column)) < 0;
    }
};

// A program-set text that equals the shown one must not disturb the caret or selection of the
// box being typed in, and Qt's setText would move the caret to the end.
void SetEditText(QLineEdit *Edit, const QString &Text)
{
    if (Edit->text() != Text)
        Edit->setText(Text);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text. For "/a/b.zip" the last
// slash is at 2 and mid(3) gives "b.zip".
QString FileNamePart(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Gives null both for a null item and for a row of another type, so callers need a single test.
TSongRow *AsSongRow(QTreeWidgetItem *Item)
{
    return Item && Item->type() == QTreeWidgetItem::UserType ? static_cast<TSongRow *>(Item) : nullptr;
}

void ToggleCheck(QTreeWidgetItem *Row)
{
    // Anything but Checked, a partial mark included, turns into Checked.
    Row->setCheckState(colFilename, Row->checkState(colFilename) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

// Keeps the order of the drop and leaves out URLs that are not local files, such as web links. The
// result may be empty, which the drag and drop handlers test for.
QStringList LocalFilePaths(const QList<QUrl> &Urls)
{
    QStringList Paths;
    for (const QUrl &Url : Urls) {
        if (Url.isLocalFile())
            Paths << Url.toLocalFile();
    }
    return Paths;
}

TTendrixForm::TTendrixForm(QWidget *Parent) : QWidget(Parent), ui(std::make_unique<Ui::TTendrixForm>())
{
    // Creates the widgets, so it has to come before the pointers below are copied from ui.
    ui->setupUi(this);
    btnClearList = ui->btnClearList;
    btnRenameFiles = ui->btnRenameFiles;
    btnRemoveRow = ui->btnRemoveRow;
    btnToggleCheckboxes = ui->btnToggleCheckboxes;
    btnFlipAuthors = ui->btnFlipAuthors;
    edSongName = ui->edSongName;
    edSongAuthor = ui->edSongAuthor;
    edLevelAuthor = ui->edLevelAuthor;
    edLevels = ui->edLevels;
    lblSongName = ui->lblSongName;
    lblHint = ui->lblHint;
    lblSongAuthor = ui->lblSongAuthor;
    lblLevelAuthor = ui->lblLevelAuthor;
    lblLevels = ui->lblLevels;
    lsFiles = ui->lsFiles;
    MenuItemRemoveRow = ui->MenuItemRemoveRow;
    MenuItemToggleCheckbox = ui->MenuItemToggleCheckbox;
    menuitemFlipAuthors = ui->menuitemFlipAuthors;

    popupFilesMenu = new QMenu(this);
    popupFilesMenu->setObjectName(QStringLiteral("popupFilesMenu"));
    popupFilesMenu->addAction(menuitemFlipAuthors);
    popupFilesMenu->addAction(MenuItemRemoveRow);
    popupFilesMenu->addAction(MenuItemToggleCheckbox);

    // Messages go through this member, so another function can take the place of the modal box.
    // The default blocks until the user answers and returns the button chosen.
    MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
        QMessageBox Box(Kind, QStringLiteral("TendrixRenamer"), Text, Buttons, this);
        return static_cast<QMessageBox::StandardButton>(Box.exec());
    };
    // Archives are likewise read through a member, which GetFileSongTitle calls; assigning another
    // function changes where song data comes from.
    SongReader = ReadSongArchive;
    WarningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Qt's palette has no warning role; this is the "negative text" colour desktop themes use.
    WarningText = QColor(0xDA, 0x44, 0x53);

    // Drops land on the window wherever they are let go, the list included.
    lsFiles->setAcceptDrops(false);
    // A scroll area's drag events arrive at its viewport, so the flag on the list alone would not
    // be enough.
    lsFiles->viewport()->setAcceptDrops(false);

    // Widths are set before the signals are connected, so these first resizes don't run
    // KeepColumnMinimum. FormCreate comes last because it needs the widgets ready and the size
    // settled.
    SetUpColumns();
    PlaceOnScreen();
    ConnectSignals();
    FormCreate(this);
}

TTendrixForm::~TTendrixForm()
{
    // The rows belong to the list, which Qt destroys only after our members; they must be gone
    // before the names they are registered under.
    ProposedNames.Clear();
    // Deletes the rows while ProposedNames still exists, as each registered row's destructor calls
    // into it.
    lsFiles->clear();
}

void TTendrixForm::SetUpColumns()
{
    QHeaderView *Header = lsFiles->header();
    Header->setSectionsClickable(true);
    Header->setSortIndicatorShown(false);
    for (int Column = 0; Column < static_cast<int>(ColumnSpecs.size()); ++Column)
        Header->resizeSection(Column, ColumnSpecs[Column].Width);
    lsFiles->setColumnHidden(colFullFilename, true);
}

// Pushes a column that was dragged too narrow back to its minimum: 30 pixels for the first column
// becomes 50. The correction raises sectionResized again, but with 50, which is not below the
// minimum, so it ends there.
void TTendrixForm::KeepColumnMinimum(int Column, int NewSize)
{
    // Hiding a column also reports a new size of 0; without the hidden check that would count as a
    // drag.
    if (Column < 0 || Column >= static_cast<int>(ColumnSpecs.size()) || lsFiles->isColumnHidden(Column))
        return;
    if (NewSize < ColumnSpecs[Column].MinimumWidth)
        lsFiles->header()->resizeSection(Column, ColumnSpecs[Column].MinimumWidth);
}

void TTendrixForm::PlaceOnScreen()
{
    // The designed place suits one particular desk; off any screen, centre on the primary one.
    const QRect Designed(QPoint(2138, 510), size());
    for (const QScreen *Screen : QGuiApplication::screens()) {
        if (Screen->availableGeometry().contains(Designed)) {
            move(Designed.topLeft());
            return;
        }
    }
    if (const QScreen *Primary = QGuiApplication::primaryScreen()) {
        QRect Centred(QPoint(0, 0), size());
        Centred.moveCenter(Primary->availableGeometry().center());
        move(Centred.topLeft());
    }
}

void TTendrixForm::ConnectSignals()
{
    connect(lsFiles, &QTreeWidget::itemSelectionChanged, this, [this] { lsFilesSelectItem(lsFiles); });
    connect(lsFiles->header(), &QHeaderView::sectionClicked, this, &TTendrixForm::lsFilesColumnClick);
    connect(lsFiles->header(), &QHeaderView::sectionResized, this,
            [this](int Column, int, int NewSize) { KeepColumnMinimum(Column, NewSize); });
    // For a scroll area the position comes in viewport coordinates, so mapping it through the list
    // itself would shift the menu by the header's height.
    connect(lsFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { popupFilesMenu->popup(lsFiles->viewport()->mapToGlobal(Pos)); });
    connect(popupFilesMenu, &QMenu::aboutToShow, this, [this] { popupFilesMenuPopup(popupFilesMenu); });

    for (QLineEdit *Edit : {edSongName, edSongAuthor, edLevelAuthor, edLevels})
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit] { edChangeEditbox(Edit); });

    connect(btnRenameFiles, &QPushButton::clicked, this, [this] { btnRenameFilesClick(btnRenameFiles); });
    connect(btnClearList, &QPushButton::clicked, this, [this] { btnClearListClick(btnClearList); });
    connect(btnToggleCheckboxes, &QPushButton::clicked, this,
            [this] { btnToggleCheckboxesClick(btnToggleCheckboxes); });
    connect(btnRemoveRow, &QPushButton::clicked, this, [this] { btnRemoveRowClick(btnRemoveRow); });
    connect(btnFlipAuthors, &QPushButton::clicked, this, [this] { btnFlipAuthorsClick(btnFlipAuthors); });
    connect(menuitemFlipAuthors, &QAction::triggered, this,
            [this] { menuitemFlipAuthorsClick(menuitemFlipAuthors); });
    connect(MenuItemRemoveRow, &QAction::triggered, this, [this] { MenuItemRemoveRowClick(MenuItemRemoveRow); });
    connect(MenuItemToggleCheckbox, &QAction::triggered, this,
            [this] { MenuItemToggleCheckboxClick(MenuItemToggleCheckbox); });

    // The list gets key presses before the window does, hence a filter rather than a keyPressEvent
    // of the form.
    lsFiles->installEventFilter(this);
}

bool TTendrixForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Keys in the list: Delete removes the selected row; Space toggles the current row's mark.
    if (Watched == lsFiles && Event->type() == QEvent::KeyPress) {
        const auto *Key = static_cast<QKeyEvent *>(Event);
        if (Key->matches(QKeySequence::Delete)) {
            btnRemoveRowClick(lsFiles);
            return true;
        }
        // Space with a modifier, such as Ctrl+Space, is left to the list.
        if (Key->key() == Qt::Key_Space && Key->modifiers() == Qt::NoModifier) {
            if (QTreeWidgetItem *Row = lsFiles->currentItem())
                ToggleCheck(Row);
            // Swallows the key. The list's own handling of Space toggles the check box too, and
            // two toggles would cancel out.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Gives the first selected row, or null when there is none. Handlers ask again each time instead
// of keeping the pointer, because setting texts or deleting rows can run other handlers in
// between.
QTreeWidgetItem *TTendrixForm::SelectedRow() const
{
    const QList<QTreeWidgetItem *> Selected = lsFiles->selectedItems();
    return Selected.isEmpty() ? nullptr : Selected.first();
}

void TTendrixForm::FormCreate(QObject *Sender)
{
    setWindowTitle(QString::fromStdString(GetWindowAppCaption(2020, "", true, true)));
    FormResize(Sender);
    SetTextFields();
    SetButtons();
}

void TTendrixForm::FormResize(QObject *)
{
    // Four boxes share the width left after 16 pixels: 816 gives 200 each. A window narrower than
    // 16 would give a negative width, which is raised to 0.
    const int BoxWidth = std::max(0, (width() - 16) / 4);
    edSongName->setFixedWidth(BoxWidth);
    for (QLineEdit *Edit : {edSongAuthor, edLevelAuthor, edLevels})
        Edit->setFixedWidth(edSongName->width());
}

void TTendrixForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FormResize(this);
}

void TTendrixForm::SetButtons()
{
    if (!SelectedRow()) {
        for (int Counter = 0; Counter < lsFiles->topLevelItemCount(); ++Counter) {
            QTreeWidgetItem *Row = lsFiles->topLevelItem(Counter);
            if (Row->isSelected()) {
                lsFiles->setCurrentItem(Row);
                break;
            }
        }
    }
    const bool HasSelection = SelectedRow() != nullptr;
    btnRemoveRow->setEnabled(HasSelection);

    bool SomethingChecked = false;
    for (int Counter = 0; Counter < lsFiles->topLevelItemCount(); ++Counter) {
        if (lsFiles->topLevelItem(Counter)->checkState(colFilename) == Qt::Checked) {
            SomethingChecked = true;
            break;
        }
    }
    btnRenameFiles->setEnabled(SomethingChecked);
    btnClearList->setEnabled(lsFiles->topLevelItemCount() > 0);
    btnToggleCheckboxes->setEnabled(lsFiles->topLevelItemCount() > 0);
    btnFlipAuthors->setEnabled(HasSelection);
}

// Copies the selected row into the boxes, or empties and disables them when nothing is selected.
// Emptying them harms no row, since edChangeEditbox returns early without a selection.
void TTendrixForm::SetTextFields()
{
    // Each text set here may run edChangeEditbox nested inside; re-read the selection per box.
    const std::array<std::pair<QLineEdit *, int>, 4> Boxes{
        {{edSongName, colSongName}, {edSongAuthor, colSongAuthor}, {edLevelAuthor, colLevelAuthor}, {edLevels, colLevels}}};
    for (const auto &[Edit, Column] : Boxes) {
        const QTreeWidgetItem *Row = SelectedRow();
        // Right after a change of selection the later boxes still show the previous row. That text
        // can't leak into the new row, because a box writes to its cell only when its own text
        // changes, and by then it holds the new row's text.
        SetEditText(Edit, Row ? Row->text(Column) : QString());
    }
    edSongName->setEnabled(SelectedRow() != nullptr);
    for (QLineEdit *Edit : {edSongAuthor, edLevelAuthor, edLevels})
        Edit->setEnabled(edSongName->isEnabled());
}

void TTendrixForm::lsFilesSelectItem(QObject *)
{
    SetButtons();
    SetTextFields();
}

// A second click on the same column reverses the order; another column starts ascending. The texts
// are collected once before sorting, so comparisons look them up by slot.
void TTendrixForm::lsFilesColumnClick(int Column)
{
    if (Column == SortColumn) {
        SortDirection = SortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        SortColumn = Column;
        SortDirection = Qt::AscendingOrder;
    }
    const TCellCollator Collator;
    // Fetching both cells' texts in every comparison cost several times the comparison itself.
    std::vector<QString> Keys;
    bool AllSongRows = true;
    Keys.reserve(static_cast<size_t>(lsFiles->topLevelItemCount()));
    for (int Counter = 0; Counter < lsFiles->topLevelItemCount(); ++Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        // One foreign row is enough to give up the keys: the loop stops, Keys stays incomplete and
        // is not handed to the sort, which then reads the cells.
        AllSongRows = AllSongRows && Row;
        if (!Row)
            break;
        // The slot equals the position in Keys, since one text is pushed per row from 0 on. It
        // stays with the row while sorting moves it about.
        Row->SortSlot = Counter;
        Keys.push_back(Row->text(SortColumn));
    }
    ActiveSort = {&Collator, SortColumn, AllSongRows ? &Keys : nullptr};
    lsFiles->sortItems(SortColumn, SortDirection);
    // Collator and Keys are locals; without this reset ActiveSort would point at them after they
    // are gone.
    ActiveSort = {};
    lsFiles->header()->setSortIndicatorShown(true);
    lsFiles->header()->setSortIndicator(SortColumn, SortDirection);
}

void TTendrixForm::popupFilesMenuPopup(QObject *)
{
    menuitemFlipAuthors->setEnabled(SelectedRow() != nullptr);
}

void TTendrixForm::dragEnterEvent(QDragEnterEvent *Event)
{
    // Accepting the enter event is what makes Qt deliver the later move and drop, so a drag with
    // no local file is turned away here.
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

// Reads the files one after another on the GUI thread and adds a row for each that yields song
// data. A progress dialog appears once the drop has lasted ProgressDelayMs.
void TTendrixForm::FormDropFiles(QObject *, const QStringList &FileNames)
{
    // New rows are appended behind these and have their names checked as they are added, so
    // afterwards only the first RowsBefore rows need another look at the disk.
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
        // No dialog is opened after the last file, when nothing is left to wait for or cancel.
        if (!Progress && Done < FileNames.size() && Clock.elapsed() >= ProgressDelayMs) {
            Progress = std::make_unique<QProgressDialog>(QString(), tr("Cancel"), 0, FileNames.size(), this);
            Progress->setWindowTitle(QStringLiteral("TendrixRenamer"));
            Progress->setWindowModality(Qt::WindowModal);
            Progress->setMinimumDuration(0);
            // With these on, the dialog would reset and hide itself on reaching its maximum; here
            // it lives until Progress.reset().
            Progress->setAutoClose(false);
            Progress->setAutoReset(false);
        }
        if (Progress) {
            // A new dialog's value is -1 until the first setValue, so it gets its label and count
            // at once, without waiting out the interval.
            const bool Fresh = Progress->value() < 0;
            if (Fresh || Done + 1 >= FileNames.size() || Clock.elapsed() - LastUpdateMs >= ProgressEveryMs) {
                Progress->setLabelText(tr("Reading %1 of %2 archives").arg(Done + 1).arg(FileNames.size()));
                Progress->setValue(Done); // a window-modal dialog handles its events here, Cancel included
                LastUpdateMs = Clock.elapsed();
            }
            // Cancelling ends the reading but undoes nothing: the rows added so far stay, and the
            // steps after the loop still run.
            if (Progress->wasCanceled())
                break;
        }
    }
    Progress.reset();
    RecheckNamesOnDisk(RowsBefore);
    SetButtons();
}

// A file that yields no song data adds no row and raises no message here. Whatever the reader
// throws passes through before a row is created.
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
    Row->setText(colFullFilename, FileName);
    Row->setCheckState(colFilename, Qt::Unchecked);
    // Needs the cells above filled, as it reads the name parts, the file name and the full path
    // from them. Doing it before the row joins the list spares the view these updates.
    GenerateNewFilename(Row);
    // From here on the list owns the row.
    lsFiles->addTopLevelItem(Row);
}

// Composes the proposed name from the row's cells. It has to run after any change to the song
// author, song name or levels, or the proposed name and its warnings go stale.
void TTendrixForm::GenerateNewFilename(QTreeWidgetItem *SelectedItem)
{
    if (!SelectedItem)
        return;
    const std::string Name = ComposeNewFilename(
        SelectedItem->text(colSongAuthor).toStdString(), SelectedItem->text(colSongName).toStdString(),
        SelectedItem->text(colLevels).toStdString(), SelectedItem->text(colFilename).toStdString());
    // Must precede UpdateNameWarnings, which reads the name back from this cell.
    SelectedItem->setText(colNewFilename, QString::fromStdString(Name));
    UpdateNameWarnings(SelectedItem);
}

// Moves the row's registration from its old name to its new one and refreshes the warnings of the
// rows this affects, its former and its new namesakes.
void TTendrixForm::UpdateNameWarnings(QTreeWidgetItem *Item)
{
    TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    const std::string FullPath = Row->text(colFullFilename).toStdString();
    const std::string Name = Row->text(colNewFilename).toStdString();
    const std::string_view Folder = FolderOf(FullPath);
    std::string Key = ProposedNames.Key(Folder, Name);
    Row->TakenOnDisk = NameTakenOnDisk(Folder, Name, Row->text(colFilename).toStdString());
    // Same key, so no other row is affected; just the disk result or the name's own problems can
    // have changed.
    if (Row->Registered && Key == Row->NameKey) {
        ShowNameWarning(Row);
        return;
    }
    if (Row->Registered) {
        ProposedNames.Remove(Row->NameKey, Row);
        // Runs after the removal, so the count is already without this row, and before NameKey is
        // overwritten, while it still holds the old name.
        ShowLoneRowWarning(Row->NameKey);
    }
    Row->NameKey = std::move(Key);
    Row->Registered = true;
    ProposedNames.Add(Row->NameKey, Row);
    // The others under this name change only when this row makes them two: a drop of many
    // archives that propose the same name must not refresh the whole group for each of them.
    const std::vector<QTreeWidgetItem *> &Same = ProposedNames.RowsWith(Row->NameKey);
    // Say A, B and C take the same name in turn. B makes the count 2, so A needs its first
    // warning; C makes it 3, and A and B already show theirs.
    if (Same.size() == 2)
        ShowNameWarning(Same.front() == Row ? Same.back() : Same.front());
    ShowNameWarning(Row);
}

void TTendrixForm::ShowLoneRowWarning(const std::string &NameKey)
{
    // A row that no longer shares its name loses that warning; two or more keep theirs.
    const std::vector<QTreeWidgetItem *> &Left = ProposedNames.RowsWith(NameKey);
    if (Left.size() == 1)
        ShowNameWarning(Left.front());
}

// Puts together the problems of the name itself, the stored disk result and the number of rows
// sharing the name, then sets or clears icon, tooltip and colour as one. It doesn't look at the
// disk.
void TTendrixForm::ShowNameWarning(QTreeWidgetItem *Item)
{
    const TSongRow *Row = AsSongRow(Item);
    if (!Row)
        return;
    unsigned Problems = IntrinsicNameProblems(Row->text(colNewFilename).toStdString());
    if (Row->TakenOnDisk)
        Problems |= npTakenOnDisk;
    if (Row->Registered && ProposedNames.RowsWith(Row->NameKey).size() > 1)
        Problems |= npSameAsOtherRow;
    const bool Warn = Problems != npNone;
    if (!Warn && Item->icon(colNewFilename).isNull())
        return; // nothing shown and nothing to show: spare the view an update
    Item->setIcon(colNewFilename, Warn ? WarningIcon : QIcon());
    Item->setToolTip(colNewFilename, Warn ? QString::fromStdString(DescribeNameProblems(Problems)) : QString());
    // An empty QVariant drops the row's own colour, so the cell goes back to the palette's.
    Item->setData(colNewFilename, Qt::ForegroundRole,
                  Warn ? QVariant(WarningText) : QVariant());
}

// Asks the disk again for the first RowCount rows; a negative count means all of them, and one
// beyond the end is cut to the list's length. Rows whose answer is unchanged are not redrawn.
void TTendrixForm::RecheckNamesOnDisk(int RowCount)
{
    // Files come and go between drops and renames; a keystroke re-checks only its own row.
    RowCount = RowCount < 0 ? lsFiles->topLevelItemCount() : std::min(RowCount, lsFiles->topLevelItemCount());
    for (int Counter = 0; Counter < RowCount; ++Counter) {
        TSongRow *Row = AsSongRow(lsFiles->topLevelItem(Counter));
        if (!Row)
            continue;
        const std::string FullPath = Row->text(colFullFilename).toStdString();
        const bool Taken = NameTakenOnDisk(FolderOf(FullPath), Row->text(colNewFilename).toStdString(),
                                           Row->text(colFilename).toStdString());
        if (Taken != Row->TakenOnDisk) {
            Row->TakenOnDisk = Taken;
            ShowNameWarning(Row);
        }
    }
}

// Writes the box's text into the selected row, then brings the boxes and the proposed name up to
// date. SetTextFields may set further boxes and so come back here; this ends because SetEditText
// skips a box whose text already matches.
void TTendrixForm::edChangeEditbox(QObject *Sender)
{
    auto *Edit = qobject_cast<QLineEdit *>(Sender);
    QTreeWidgetItem *Row = SelectedRow();
    if (!Row || !Edit)
        return;
    // Tag is the sub-item index; sub-item n is column n + 1.
    Row->setText(Edit->property("Tag").toInt() + 1, Edit->text());
    SetTextFields();
    GenerateNewFilename(SelectedRow());
}

void TTendrixForm::menuitemFlipAuthorsClick(QObject *)
{
    QTreeWidgetItem *Row = SelectedRow();
    if (!Row)
        return;
    // Kept aside because the next line overwrites the cell; without it both cells would end up
    // with the level author.
    const QString TmpAuthor = Row->text(colSongAuthor);
    Row->setText(colSongAuthor, Row->text(colLevelAuthor));
    Row->setText(colLevelAuthor, TmpAuthor);
    SetTextFields();
    // The song author is part of the proposed name, so a swap changes it.
    GenerateNewFilename(SelectedRow());
}

void TTendrixForm::btnFlipAuthorsClick(QObject *Sender)
{
    menuitemFlipAuthorsClick(Sender);
}

void TTendrixForm::btnToggleCheckboxesClick(QObject *)
{
    const int Count = lsFiles->topLevelItemCount();
    for (int Counter = 0; Counter < Count; ++Counter)
        ToggleCheck(lsFiles->topLevelItem(Counter));
}

void TTendrixForm::MenuItemToggleCheckboxClick(QObject *)
{
    if (QTreeWidgetItem *Row = SelectedRow())
        ToggleCheck(Row);
}

void TTendrixForm::btnRemoveRowClick(QObject *)
{
    if (QTreeWidgetItem *Row = SelectedRow())
        DeleteRow(Row);
    SetButtons();
    SetTextFields();
}

void TTendrixForm::DeleteRow(QTreeWidgetItem *Row)
{
    // With the focus in the list, Qt would make a neighbour current and selected; a removed row
    // leaves no selection behind.
    if (lsFiles->currentItem() == Row)
        lsFiles->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const TSongRow *Song = AsSongRow(Row);
    // Copied before the delete, since the row's NameKey dies with it. An empty key means there was
    // no registration and no namesake to refresh.
    const std::string Key = Song && Song->Registered ? Song->NameKey : std::string();
    delete Row;
    // The row's destructor has unregistered it by now, so when two rows shared the name, one is
    // left and loses its warning.
    if (!Key.empty())
        ShowLoneRowWarning(Key);
}

void TTendrixForm::MenuItemRemoveRowClick(QObject *Sender)
{
    btnRemoveRowClick(Sender);
}

void TTendrixForm::btnClearListClick(QObject *)
{
    // Every row goes: forgetting the names first spares each row a search through the rows
    // that share its name, which is quadratic when many propose the same one.
    ProposedNames.Clear();
    // Clearing the selection empties the boxes, but no row is selected then, so the empty texts
    // are not written into any cell.
    lsFiles->clear();
    SetButtons();
    SetTextFields();
}
