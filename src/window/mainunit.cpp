// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainunit.h"
#include "ui_mainunit.h"
#include "mainunit_rows.h"

#include "coverloader.h"
#include "droppipeline.h"
#include "songarchive.h"
#include "songlist.h"
#include "texts.h"
#include "zel_versioninfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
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
#include <QTreeWidget>

#include <array>
#include <limits>

namespace {

struct TColumnWidths {
    int Width;
    int MinimumWidth;
};

constexpr std::array<TColumnWidths, 6> ColumnWidths{{
    {200, 50}, // Filename
    {200, 50}, // New Filename
    {200, 50}, // SongName
    {150, 50}, // SongAuthor
    {100, 50}, // LevelAuthor
    {150, 50}, // Levels
}};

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
    // Their shortcuts work anywhere in the window, not only while the menu is open; an edit box
    // takes Ctrl+Z for its own typing first.
    addAction(MenuItemAddFiles);
    addAction(MenuItemAddFolder);
    addAction(MenuItemUndoRename);

    MessageDlg = [this](QMessageBox::Icon Kind, const QString &Text, QMessageBox::StandardButtons Buttons) {
        // File names are shown as written: "<b>x</b>.zip" must not turn the message into markup.
        QMessageBox Box(Kind, MessageCaption(), Text, Buttons, this);
        Box.setTextFormat(Qt::PlainText);
        // Enter means OK, or Yes to a question, in whatever order the desktop puts the buttons:
        // left to itself Qt takes the first in that order, which under GNOME is No. Escape is
        // No, or the only button, as Qt chooses it.
        Box.setDefaultButton(Buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
        return static_cast<QMessageBox::StandardButton>(Box.exec());
    };
    SongReader = ReadSongArchive;
    FileDlg = [this](TFileDialogKind Kind, const QUrl &StartIn) { return OpenFileDialog(this, Kind, StartIn); };
    lsFiles->SetEmptyHint(tr("Drop song archives or folders here, or press Ctrl+O to choose them."));
    WarningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    FolderIcon = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
    // Qt's palette has no warning role; this is the "negative text" colour desktop themes use.
    WarningText = QColor(0xDA, 0x44, 0x53);

    // Drops land on the window wherever they are let go, the list included.
    lsFiles->setAcceptDrops(false);
    lsFiles->viewport()->setAcceptDrops(false);
    // A value read from a crafted description may be longer than a line edit's default limit,
    // which would cut it on display and lose the rest with the next keystroke.
    for (QLineEdit *Edit : {edSongName, edSongAuthor, edLevelAuthor, edLevels})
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
    RememberNamePattern(); // typed, and the window closed before the box was left
    StopDrops();           // its workers call back into the window
    // Its covers go with the window's members, before the list that draws them.
    lsFiles->setItemDelegateForColumn(colFilename, nullptr);
    // Qt's own teardown below this body moves the focus and ends edits; those signals must not
    // reach a window that is no longer one.
    qApp->disconnect(this);
    for (QObject *Child : findChildren<QObject *>())
        Child->disconnect(this);
    // The rows belong to the list, which Qt destroys only after our members; they must be gone
    // before the names they are registered under.
    NameBook.Clear();
    lsFiles->clear();
}

void TTendrixForm::SetUpColumns()
{
    QHeaderView *Header = lsFiles->header();
    Header->setSectionsClickable(true);
    // A header click sorts; a header drag must not put the columns in another order.
    Header->setSectionsMovable(false);
    Header->setFirstSectionMovable(false);
    Header->setSortIndicatorShown(false);
    for (int Column = 0; Column < static_cast<int>(ColumnWidths.size()); ++Column)
        Header->resizeSection(Column, ColumnWidths[Column].Width);
}

void TTendrixForm::KeepColumnMinimum(int Column, int NewSize)
{
    if (Column < 0 || Column >= static_cast<int>(ColumnWidths.size()))
        return;
    if (NewSize < ColumnWidths[Column].MinimumWidth)
        lsFiles->header()->resizeSection(Column, ColumnWidths[Column].MinimumWidth);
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
    connect(lsFiles, &QTreeWidget::itemSelectionChanged, this, [this] { lsFilesSelectItem(lsFiles); });
    connect(lsFiles->header(), &QHeaderView::sectionClicked, this, &TTendrixForm::lsFilesColumnClick);
    connect(lsFiles->header(), &QHeaderView::sectionResized, this,
            [this](int Column, int, int NewSize) { KeepColumnMinimum(Column, NewSize); });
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
    connect(menuitemFlipAuthors, &QAction::triggered, this, [this] { menuitemFlipAuthorsClick(menuitemFlipAuthors); });
    connect(MenuItemRemoveRow, &QAction::triggered, this, [this] { MenuItemRemoveRowClick(MenuItemRemoveRow); });
    connect(MenuItemToggleCheckbox, &QAction::triggered, this,
            [this] { MenuItemToggleCheckboxClick(MenuItemToggleCheckbox); });
    connect(MenuItemAddFiles, &QAction::triggered, this, [this] { MenuItemAddFilesClick(MenuItemAddFiles); });
    connect(MenuItemAddFolder, &QAction::triggered, this, [this] { MenuItemAddFolderClick(MenuItemAddFolder); });
    connect(MenuItemUndoRename, &QAction::triggered, this, [this] { MenuItemUndoRenameClick(MenuItemUndoRename); });

    lsFiles->installEventFilter(this);
}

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
    const int BoxWidth = std::max(0, (width() - 16) / 4);
    edSongName->setFixedWidth(BoxWidth);
    for (QLineEdit *Edit : {edSongAuthor, edLevelAuthor, edLevels})
        Edit->setFixedWidth(edSongName->width());
}

void TTendrixForm::closeEvent(QCloseEvent *Event)
{
    // Nothing is saved, so nothing is asked: a drop still being read simply ends.
    StopDrops();
    QWidget::closeEvent(Event);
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

void TTendrixForm::SetTextFields()
{
    const std::array<std::pair<QLineEdit *, int>, 4> Boxes{{{edSongName, colSongName},
                                                            {edSongAuthor, colSongAuthor},
                                                            {edLevelAuthor, colLevelAuthor},
                                                            {edLevels, colLevels}}};
    const QTreeWidgetItem *Row = SelectedRow();
    for (const auto &[Edit, Column] : Boxes)
        SetEditText(Edit, Row ? Row->text(Column) : QString());
    edSongName->setEnabled(SelectedRow() != nullptr);
    for (QLineEdit *Edit : {edSongAuthor, edLevelAuthor, edLevels})
        Edit->setEnabled(edSongName->isEnabled());
}

void TTendrixForm::lsFilesSelectItem(QObject *)
{
    SetButtons();
    SetTextFields();
}

void TTendrixForm::popupFilesMenuPopup(QObject *)
{
    menuitemFlipAuthors->setEnabled(SelectedRow() != nullptr);
}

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
    const QString TmpAuthor = Row->text(colSongAuthor);
    Row->setText(colSongAuthor, Row->text(colLevelAuthor));
    Row->setText(colLevelAuthor, TmpAuthor);
    SetTextFields();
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
    delete Row; // leaves the name book, which tells of the rows that shared its name
    ShowChangedWarnings();
}

void TTendrixForm::MenuItemRemoveRowClick(QObject *Sender)
{
    btnRemoveRowClick(Sender);
}

void TTendrixForm::btnClearListClick(QObject *)
{
    // Every row goes: forgetting the names first spares each row a search through the rows
    // that share its name, which is quadratic when many propose the same one.
    NameBook.Clear();
    lsFiles->clear();
    SetButtons();
    SetTextFields();
}
