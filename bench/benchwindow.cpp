#include "benchwindow.h"

#include "droptestutil.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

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

void TBenchWindow::Select(int Row)
{
    Form.lsFiles->setCurrentItem(Form.lsFiles->topLevelItem(Row));
    Settle();
}
