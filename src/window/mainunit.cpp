// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainunit.h"
#include "ui_mainunit.h"

#include "coverloader.h"
#include "droppipeline.h"
#include "songarchive.h"
#include "songlist.h"
#include "songlistmodel.h"
#include "texts.h"
#include "zel_versioninfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

// Shows a row's value in its box. A text equal to the shown one is left alone: Qt's setText
// would move the caret of the box being typed in. The text comes from the row, so it is not
// written back: an edit box is no place to change a value the user did not type.
void SetEditText(QLineEdit *Edit, const QString &Text)
{
    if (Edit->text() == Text)
        return;
    const QSignalBlocker NoWriteBack(Edit);
    Edit->setText(Text);
}

} // namespace

TTendrixForm::TTendrixForm(QWidget *Parent) : QWidget(Parent), ui(std::make_unique<Ui::TTendrixForm>())
{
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
    lblNamePattern = ui->lblNamePattern;
    lblPatternProblem = ui->lblPatternProblem;
    cbNamePattern = ui->cbNamePattern;
    lsFiles = ui->lsFiles;
    MenuItemRemoveRow = ui->MenuItemRemoveRow;
    MenuItemToggleCheckbox = ui->MenuItemToggleCheckbox;
    menuitemFlipAuthors = ui->menuitemFlipAuthors;
    MenuItemAddFiles = ui->MenuItemAddFiles;
    MenuItemAddFolder = ui->MenuItemAddFolder;
    MenuItemUndoRename = ui->MenuItemUndoRename;
    MenuItemTrashDuplicates = ui->MenuItemTrashDuplicates;
    MenuItemExportPlaylist = ui->MenuItemExportPlaylist;
    MenuItemInstallSongs = ui->MenuItemInstallSongs;
    // Every box of the layout with a Tag shows the field of its column (the Tag less one), in
    // the columns' order.
    for (QLineEdit *Edit : findChildren<QLineEdit *>()) {
        const QVariant Tag = Edit->property("Tag");
        const int Column = Tag.toInt() + 1;
        if (!Tag.isValid() || Column < 0 || Column >= SongColumnCount)
            continue;
        if (const std::optional<TSongField> Field = SongColumns[static_cast<size_t>(Column)].Field)
            FieldBoxes.emplace_back(Edit, *Field);
    }
    std::sort(FieldBoxes.begin(), FieldBoxes.end(), [](const auto &A, const auto &B) {
        return A.first->property("Tag").toInt() < B.first->property("Tag").toInt();
    });
    Songs = new TSongListModel(ComputeMapHash, this);
    lsFiles->setModel(Songs);

    popupFilesMenu = new QMenu(this);
    popupFilesMenu->setObjectName(QStringLiteral("popupFilesMenu"));
    popupFilesMenu->addAction(menuitemFlipAuthors);
    popupFilesMenu->addAction(MenuItemRemoveRow);
    popupFilesMenu->addAction(MenuItemToggleCheckbox);
    popupFilesMenu->addSeparator();
    popupFilesMenu->addAction(MenuItemAddFiles);
    popupFilesMenu->addAction(MenuItemAddFolder);
    popupFilesMenu->addSeparator();
    popupFilesMenu->addAction(MenuItemUndoRename);
    popupFilesMenu->addSeparator();
    popupFilesMenu->addAction(MenuItemInstallSongs);
    popupFilesMenu->addAction(MenuItemTrashDuplicates);
    popupFilesMenu->addSeparator();
    popupFilesMenu->addAction(MenuItemExportPlaylist);
    // Their shortcuts work anywhere in the window, not only while the menu is open; an edit box
    // takes Ctrl+Z for its own typing first.
    addAction(MenuItemAddFiles);
    addAction(MenuItemAddFolder);
    addAction(MenuItemUndoRename);
    addAction(MenuItemInstallSongs);

    MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
        // File names are shown as written: "<b>x</b>.zip" must not turn the message into markup.
        QMessageBox Box(Kind, MessageCaption(), Text, Buttons, this);
        Box.setTextFormat(Qt::PlainText);
        // Enter means OK, or Yes to a question, in whatever order the desktop puts the buttons:
        // left to itself Qt takes the first in that order, which under GNOME is No. Escape is
        // No, or the only button, as Qt chooses it.
        Box.setDefaultButton(Buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
        for (const TButtonName &Name : MessageButtonNames) {
            if (QAbstractButton *Named = Box.button(Name.Button)) {
                Named->setText(Name.Text);
                Named->setIcon(Name.Icon);
            }
        }
        // A list of files reads best a file a line: Qt would wrap every line at a third of the
        // screen, in the middle of a name, so the box may grow to its longest line first, up to
        // two thirds of the screen.
        if (auto *Label = Box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            const QFontMetrics Metrics(Label->font());
            int Widest = 0;
            for (const QString &Line : Text.split(QLatin1Char('\n')))
                Widest = std::max(Widest, Metrics.horizontalAdvance(Line) + Metrics.averageCharWidth());
            const QScreen *Screen = screen();
            const int Room = Screen ? Screen->availableGeometry().width() * 2 / 3 : Widest;
            Label->setMinimumWidth(std::min(Widest, Room));
        }
        return static_cast<QMessageBox::StandardButton>(Box.exec());
    };
    SongReader = ReadSongArchive;
    FileDlg = [this](TFileDialogKind Kind, const QUrl &StartIn) { return OpenFileDialog(this, Kind, StartIn); };
    InstallQuestionDlg = [this](const QString &Text) { return AskInstallQuestion(this, Text); };
    FolderChoiceDlg = [this](const QStringList &Found, int Current) { return ChooseSongFolder(this, Found, Current); };
    lsFiles->SetEmptyHint(tr("Drop song archives or folders here, or press Ctrl+O to choose them."));
    // Qt's palette has no warning role; this is the "negative text" colour desktop themes use.
    WarningText = QColor(0xDA, 0x44, 0x53);
    Songs->SetLook({style()->standardIcon(QStyle::SP_MessageBoxWarning),
                    QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon)),
                    WarningText});

    // Drops land on the window wherever they are let go, the list included.
    lsFiles->setAcceptDrops(false);
    lsFiles->viewport()->setAcceptDrops(false);
    // A value read from a crafted description may be longer than a line edit's default limit,
    // which would cut it on display and lose the rest with the next keystroke.
    for (const auto &[Edit, Field] : FieldBoxes)
        Edit->setMaxLength(std::numeric_limits<int>::max());

    SetUpColumns();
    SetUpNamePattern();
    SetUpCovers();
    PlaceOnScreen();
    ConnectSignals();
    SetUpKeys();
    FormCreate(this);
}

TTendrixForm::~TTendrixForm()
{
    RememberNamePattern();  // typed, and the window closed before the box was left
    StopDrops();            // its workers call back into the window
    PlaylistRun.reset();    // so does the playlist's thread
    InstallRun.reset();     // and the install's
    InstallUndoRun.reset(); // and its undo's
    // Its covers go with the window's members, before the list that draws them.
    lsFiles->setItemDelegateForColumn(colFilename, nullptr);
    // Qt's own teardown below this body moves the focus and ends edits; those signals must not
    // reach a window that is no longer one.
    qApp->disconnect(this);
    for (QObject *Child : findChildren<QObject *>())
        Child->disconnect(this);
}

void TTendrixForm::SetUpColumns()
{
    QHeaderView *Header = lsFiles->header();
    Header->setSectionsClickable(true);
    // A header click sorts; a header drag must not put the columns in another order.
    Header->setSectionsMovable(false);
    Header->setFirstSectionMovable(false);
    Header->setSortIndicatorShown(false);
    for (const TSongColumnInfo &Column : SongColumns)
        Header->resizeSection(Column.Column, Column.Width);
}

void TTendrixForm::KeepColumnMinimum(int Column, int NewSize)
{
    if (Column < 0 || Column >= SongColumnCount)
        return;
    const int Minimum = SongColumns[static_cast<size_t>(Column)].MinimumWidth;
    if (NewSize < Minimum)
        lsFiles->header()->resizeSection(Column, Minimum);
}

void TTendrixForm::PlaceOnScreen()
{
    // The window opens at its preferred place where a screen shows it whole; anywhere else that
    // place would be off every screen, so it is centred on the primary one.
    const QRect Preferred(QPoint(2138, 510), size());
    for (const QScreen *Screen : QGuiApplication::screens()) {
        if (Screen->availableGeometry().contains(Preferred)) {
            move(Preferred.topLeft());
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
    connect(lsFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { lsFilesSelectItem(lsFiles); });
    connect(lsFiles->header(), &QHeaderView::sectionClicked, this, &TTendrixForm::lsFilesColumnClick);
    connect(lsFiles->header(), &QHeaderView::sectionResized, this,
            [this](int Column, int, int NewSize) { KeepColumnMinimum(Column, NewSize); });
    connect(lsFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { popupFilesMenu->popup(lsFiles->viewport()->mapToGlobal(Pos)); });
    connect(popupFilesMenu, &QMenu::aboutToShow, this, [this] { popupFilesMenuPopup(popupFilesMenu); });

    for (const auto &[Edit, Field] : FieldBoxes)
        connect(Edit, &QLineEdit::textChanged, this, [this, Box = Edit] { edChangeEditbox(Box); });

    connect(btnRenameFiles, &QPushButton::clicked, this, [this] { btnRenameFilesClick(btnRenameFiles); });
    connect(btnClearList, &QPushButton::clicked, this, [this] { btnClearListClick(btnClearList); });
    connect(btnToggleCheckboxes, &QPushButton::clicked, this,
            [this] { btnToggleCheckboxesClick(btnToggleCheckboxes); });
    connect(btnRemoveRow, &QPushButton::clicked, this, [this] { btnRemoveRowClick(btnRemoveRow); });
    connect(btnFlipAuthors, &QPushButton::clicked, this, [this] { btnFlipAuthorsClick(btnFlipAuthors); });
    connect(menuitemFlipAuthors, &QAction::triggered, this, [this] { menuitemFlipAuthorsClick(menuitemFlipAuthors); });
    connect(MenuItemRemoveRow, &QAction::triggered, this, [this] { MenuItemRemoveRowClick(MenuItemRemoveRow); });
    connect(MenuItemToggleCheckbox, &QAction::triggered, this,
            [this] { MenuItemToggleCheckboxClick(MenuItemToggleCheckbox); });
    connect(MenuItemAddFiles, &QAction::triggered, this, [this] { MenuItemAddFilesClick(MenuItemAddFiles); });
    connect(MenuItemAddFolder, &QAction::triggered, this, [this] { MenuItemAddFolderClick(MenuItemAddFolder); });
    connect(MenuItemUndoRename, &QAction::triggered, this, [this] { MenuItemUndoRenameClick(MenuItemUndoRename); });
    connect(MenuItemTrashDuplicates, &QAction::triggered, this,
            [this] { MenuItemTrashDuplicatesClick(MenuItemTrashDuplicates); });
    connect(MenuItemExportPlaylist, &QAction::triggered, this,
            [this] { MenuItemExportPlaylistClick(MenuItemExportPlaylist); });
    connect(MenuItemInstallSongs, &QAction::triggered, this,
            [this] { MenuItemInstallSongsClick(MenuItemInstallSongs); });
    // Ctrl+I works only while its item is enabled, so the item follows every tick as it is set,
    // however it is set, and not only as the menu opens.
    for (const auto Changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(Songs, Changed, this, &TTendrixForm::UpdateInstallAction);
    connect(Songs, &QAbstractItemModel::modelReset, this, &TTendrixForm::UpdateInstallAction);
    connect(Songs, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &Roles) {
                if (Roles.isEmpty() || Roles.contains(Qt::CheckStateRole))
                    UpdateInstallAction();
            });

    lsFiles->installEventFilter(this);
}

const TSongRows &TTendrixForm::Rows() const
{
    return Songs->Rows();
}

std::optional<TSongRowId> TTendrixForm::SelectedRow() const
{
    const QModelIndexList Selected = lsFiles->selectionModel()->selectedRows();
    return Selected.isEmpty() ? std::nullopt : Songs->IdOf(Selected.first());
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
    const int BoxWidth = std::max(0, (width() - 16) / static_cast<int>(FieldBoxes.size()));
    for (const auto &[Edit, Field] : FieldBoxes)
        Edit->setFixedWidth(BoxWidth);
}

void TTendrixForm::closeEvent(QCloseEvent *Event)
{
    // Nothing is saved, so nothing is asked: a drop still being read simply ends.
    StopDrops();
    CancelPlaylistExport();
    StopInstall();
    StopInstallUndo();
    QWidget::closeEvent(Event);
}

void TTendrixForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FormResize(this);
}

void TTendrixForm::SetButtons()
{
    const bool HasSelection = SelectedRow().has_value();
    btnRemoveRow->setEnabled(HasSelection);
    btnRenameFiles->setEnabled(Rows().AnyChecked());
    btnClearList->setEnabled(Rows().RowCount() > 0);
    btnToggleCheckboxes->setEnabled(Rows().RowCount() > 0);
    btnFlipAuthors->setEnabled(HasSelection);
}

void TTendrixForm::SetTextFields()
{
    const std::optional<TSongRowId> Row = SelectedRow();
    for (const auto &[Edit, Field] : FieldBoxes) {
        const std::string_view Value = Row ? Rows().Value(*Row, Field) : std::string_view();
        SetEditText(Edit, QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size())));
        Edit->setEnabled(Row.has_value());
    }
}

void TTendrixForm::lsFilesSelectItem(QObject *)
{
    SetButtons();
    SetTextFields();
}

void TTendrixForm::popupFilesMenuPopup(QObject *)
{
    menuitemFlipAuthors->setEnabled(SelectedRow().has_value());
    MenuItemExportPlaylist->setEnabled(Rows().AnyChecked() && !PlaylistRun);
    UpdateInstallAction();
    MenuItemTrashDuplicates->setEnabled(Rows().HasDuplicates());
}

void TTendrixForm::edChangeEditbox(QObject *Sender)
{
    const std::optional<TSongRowId> Row = SelectedRow();
    const auto Box =
        std::find_if(FieldBoxes.begin(), FieldBoxes.end(), [Sender](const auto &Each) { return Each.first == Sender; });
    if (!Row || Box == FieldBoxes.end())
        return;
    GenerateNewFilename(*Row, Box->second, Box->first->text());
    SetTextFields();
}

void TTendrixForm::menuitemFlipAuthorsClick(QObject *)
{
    const std::optional<TSongRowId> Row = SelectedRow();
    if (!Row)
        return;
    Songs->FlipAuthors(*Row);
    SetTextFields();
}

void TTendrixForm::btnFlipAuthorsClick(QObject *Sender)
{
    menuitemFlipAuthorsClick(Sender);
}

void TTendrixForm::btnToggleCheckboxesClick(QObject *)
{
    Songs->ToggleAll();
}

void TTendrixForm::MenuItemToggleCheckboxClick(QObject *)
{
    if (const std::optional<TSongRowId> Row = SelectedRow())
        Songs->Toggle(*Row);
}

void TTendrixForm::btnRemoveRowClick(QObject *)
{
    if (const std::optional<TSongRowId> Row = SelectedRow())
        DeleteRows({*Row});
    SetButtons();
    SetTextFields();
}

void TTendrixForm::DeleteRows(const std::vector<TSongRowId> &Gone)
{
    // With the focus in the list, Qt would make a neighbour current and selected; a removed row
    // leaves no selection behind.
    if (const std::optional<TSongRowId> Current = Songs->IdOf(lsFiles->currentIndex());
        Current && std::find(Gone.begin(), Gone.end(), *Current) != Gone.end())
        lsFiles->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    Songs->Remove(Gone); // the rows that shared a name with them are told
}

void TTendrixForm::MenuItemRemoveRowClick(QObject *Sender)
{
    btnRemoveRowClick(Sender);
}

void TTendrixForm::btnClearListClick(QObject *)
{
    Songs->Clear();
    SetButtons();
    SetTextFields();
}
