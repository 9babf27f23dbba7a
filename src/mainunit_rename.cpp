// "Rename Checked Files": the one place where the program changes the user's files.
#include "mainunit.h"

#include <QTreeWidget>

#include <cstdio>
#include <fcntl.h>

void TTendrixForm::btnRenameFilesClick(QObject *)
{
    int RenameCounter = 0;
    const int Count = lsFiles->topLevelItemCount();
    for (int Counter = 0; Counter < Count; ++Counter) {
        QTreeWidgetItem *Row = lsFiles->topLevelItem(Counter);
        if (Row->checkState(colFilename) != Qt::Checked)
            continue;
        const QString OldPath = Row->text(colFullFilename);
        const QString NewName = Row->text(colNewFilename);
        const QString NewPath = OldPath.left(OldPath.lastIndexOf(QLatin1Char('/'))) + QLatin1Char('/') + NewName;
        if (!NewName.contains(QLatin1Char('/')) && NewPath != OldPath)
            ::renameat2(AT_FDCWD, OldPath.toStdString().c_str(), AT_FDCWD, NewPath.toStdString().c_str(),
                        RENAME_NOREPLACE);
        ++RenameCounter;
    }
    if (RenameCounter == 0) {
        MessageDlg(QMessageBox::Information,
                   QStringLiteral("You have not checked any files you would like to rename.\n\n"
                                  "Please check at least one file and try again."),
                   QMessageBox::Ok);
        return;
    }
    const QString Text = QString::number(RenameCounter) +
                         QStringLiteral(" Files have been renamed.\n\n"
                                        "Would you like to clear the selected files from the list?\n"
                                        "(eg. remove the checked files from the lists)");
    if (MessageDlg(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    for (int Counter = lsFiles->topLevelItemCount() - 1; Counter >= 0; --Counter) {
        if (lsFiles->topLevelItem(Counter)->checkState(colFilename) == Qt::Checked)
            delete lsFiles->takeTopLevelItem(Counter);
    }
    SetButtons();
    SetTextFields();
}
