// Building song archives and a window whose message dialogs answer by script.
#pragma once

#include "mainunit.h"
#include "songinfo.h"
#include "ziptestutil.h"

#include <QStringList>

#include <memory>
#include <vector>

struct TShownMessage {
    QMessageBox::Icon Kind;
    QString Text;
    QMessageBox::StandardButtons Buttons;
};

// A window whose dialogs are recorded and answered with Answer instead of opening.
class TScriptedForm {
public:
    TScriptedForm();
    TTendrixForm &operator*() { return *Form; }
    TTendrixForm *operator->() { return Form.get(); }

    std::unique_ptr<TTendrixForm> Form;
    std::vector<TShownMessage> Messages;
    QMessageBox::StandardButton Answer = QMessageBox::No;
};

// The JSON of a song description with the given values; Levels split at ",".
std::string SongJson(const TSongInfo &Info);

// Writes Dir/Name as a song archive holding "info.dat" with Info's values.
QString MakeSongArchive(const TTestDir &Dir, const std::string &Name, const TSongInfo &Info);

// Texts of one column, top to bottom.
QStringList ColumnTexts(QTreeWidget *List, int Column);
QStringList RowTexts(QTreeWidget *List, int Row);
