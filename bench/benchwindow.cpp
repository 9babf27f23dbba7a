// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchwindow.h"

#include "droptestutil.h"
#include "listtestutil.h"

#include <QCoreApplication>
#include <QPushButton>

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TBenchWindow::TBenchWindow()
{
    Form.MessageDlg = [this](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        ++Dialogs;
        return Answer;
    };
    Form.show();
    Settle();
}

void TBenchWindow::Drop(const QStringList &Paths)
{
    DropAndWait(Form, Paths);
    Settle();
}

void TBenchWindow::Clear()
{
    Form.btnClearListClick(Form.btnClearList);
    Settle();
}

int TBenchWindow::RowCount() const
{
    return ::RowCount(Form.lsFiles);
}

void TBenchWindow::Select(int Row)
{
    SetCurrentRow(Form.lsFiles, Row);
    Settle();
}
