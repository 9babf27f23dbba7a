// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The install's own dialogs, as the window opens them unless a test answers instead: the question
// and the choice of another folder. Both are for the keyboard as much as the mouse: a default
// button, Escape for Cancel, and a mnemonic on every control.
#include "mainunit.h"

#include "texts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TInstallAnswer TTendrixForm::AskInstallQuestion(QWidget *Parent, const QString &Text)
{
    // A folder's name is shown as written, never as markup.
    QMessageBox Box(QMessageBox::Question, MessageCaption(), Text, QMessageBox::NoButton, Parent);
    Box.setTextFormat(Qt::PlainText);
    QPushButton *Install = Box.addButton(tr("&Install"), QMessageBox::AcceptRole);
    QPushButton *Other = Box.addButton(tr("Other &Folder…"), QMessageBox::ActionRole);
    QPushButton *Cancel = Box.addButton(QMessageBox::Cancel);
    Box.setDefaultButton(Install);
    Box.setEscapeButton(Cancel);
    Box.exec();
    if (Box.clickedButton() == Install)
        return TInstallAnswer::Install;
    if (Box.clickedButton() == Other)
        return TInstallAnswer::OtherFolder;
    return TInstallAnswer::Cancel;
}

TFolderChoice TTendrixForm::ChooseSongFolder(QWidget *Parent, const QStringList &Found, int Current)
{
    QDialog Dialog(Parent);
    Dialog.setWindowTitle(tr("Install Checked Songs"));
    auto *Layout = new QVBoxLayout(&Dialog);
    auto *Label = new QLabel(tr("Install into &which folder?"), &Dialog);
    auto *Folders = new QListWidget(&Dialog);
    Folders->addItems(Found);
    // The last item is no folder of its own: it opens the folder dialog.
    Folders->addItem(tr("Any other folder…"));
    Folders->setCurrentRow(Current >= 0 && Current < Found.size() ? Current : 0);
    Label->setBuddy(Folders);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Buttons->button(QDialogButtonBox::Ok)->setText(tr("&Install"));
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    Layout->addWidget(Label);
    Layout->addWidget(Folders);
    Layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    connect(Folders, &QListWidget::itemActivated, &Dialog, &QDialog::accept);
    // As tall as its few rows and wide enough for a Steam library's whole path, so that nothing
    // needs scrolling but a long list.
    Folders->setFixedHeight(std::min(Folders->count(), 10) * Folders->sizeHintForRow(0) + 2 * Folders->frameWidth() +
                            4);
    Dialog.resize(std::max(Dialog.sizeHint().width(), Folders->sizeHintForColumn(0) + 60), Dialog.sizeHint().height());
    Folders->setFocus();
    if (Dialog.exec() != QDialog::Accepted)
        return {};
    const int Row = Folders->currentRow();
    if (Row < 0)
        return {};
    if (Row >= Found.size())
        return {TFolderChoice::AnyFolder, -1};
    return {TFolderChoice::Found, Row};
}
