// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name pattern: picked or typed in its box, it gives every row its name again at once.
#include "mainunit.h"
#include "mainunit_rows.h"

#include "patternsetting.h"
#include "texts.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

void TTendrixForm::SetUpNamePattern()
{
    PatternHelp = cbNamePattern->toolTip();
    SayWhyPatternFails({});
    QPalette Warning = lblPatternProblem->palette();
    Warning.setColor(QPalette::WindowText, WarningText);
    lblPatternProblem->setPalette(Warning);
    if (const std::optional<TNamePattern> Stored = StoredNamePattern())
        Pattern = *Stored;
    RememberedPattern = Pattern.Text();
    // Completing a half-typed pattern to a preset would put in force a pattern nobody chose.
    cbNamePattern->setCompleter(nullptr);
    // No taller than the buttons beside it, so that the row and the buttons stay where they were.
    cbNamePattern->setFixedHeight(btnRenameFiles->sizeHint().height());
    ShowNamePatterns();
    connect(cbNamePattern, &QComboBox::currentTextChanged, this, [this] { cbNamePatternChange(cbNamePattern); });
    // Once typing is over, a pattern of the user's own joins the presets to pick from, and is kept.
    connect(cbNamePattern->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        ShowNamePatterns();
        RememberNamePattern();
    });
    connect(cbNamePattern, &QComboBox::activated, this, [this] { RememberNamePattern(); });
}

void TTendrixForm::RememberNamePattern()
{
    // Not a keystroke's worth of writing: only a pattern the user settled on, and once.
    if (!PatternChosen || Pattern.Text() == RememberedPattern)
        return;
    StoreNamePattern(Pattern);
    RememberedPattern = Pattern.Text();
}

void TTendrixForm::ShowNamePatterns()
{
    const QSignalBlocker Quiet(cbNamePattern);
    const QString InForce = QString::fromStdString(Pattern.Text());
    const QString Typed = cbNamePattern->currentText();
    QStringList Items;
    for (const std::string_view Preset : NamePatternPresets)
        Items << QString::fromUtf8(Preset.data(), static_cast<qsizetype>(Preset.size()));
    if (!Items.contains(InForce))
        Items << InForce;
    QStringList Shown;
    for (int Index = 0; Index < cbNamePattern->count(); ++Index)
        Shown << cbNamePattern->itemText(Index);
    if (Shown != Items) {
        cbNamePattern->clear();
        cbNamePattern->addItems(Items);
    }
    // The box shows what is in force, unless what is typed there cannot work yet: that stays,
    // to be mended.
    cbNamePattern->setCurrentIndex(static_cast<int>(Items.indexOf(InForce)));
    cbNamePattern->setEditText(lblPatternProblem->isHidden() ? InForce : Typed);
}

// Beside the box, in its tooltip and to screen readers; the reason takes the drop hint's place,
// so that the row, long as some reasons are, never makes the window wider.
void TTendrixForm::SayWhyPatternFails(const QString &Why)
{
    lblPatternProblem->setText(Why);
    lblPatternProblem->setVisible(!Why.isEmpty());
    lblHint->setVisible(Why.isEmpty());
    cbNamePattern->setToolTip(Why.isEmpty() ? PatternHelp : Why);
    cbNamePattern->setAccessibleDescription(Why);
}

void TTendrixForm::UseNamePattern(const TNamePattern &NewPattern)
{
    ApplyNamePattern(NewPattern);
    SayWhyPatternFails({});
    ShowNamePatterns();
}

void TTendrixForm::cbNamePatternChange(QObject *)
{
    TPatternError Error;
    const std::optional<TNamePattern> Typed =
        TNamePattern::TryParse(cbNamePattern->currentText().toStdString(), &Error);
    if (!Typed) {
        // The last pattern that works stays in force; the box says why this one does not.
        SayWhyPatternFails(PatternErrorText(Error));
        return;
    }
    if (!lblPatternProblem->isHidden())
        SayWhyPatternFails({});
    PatternChosen = true;
    if (Typed->Text() != Pattern.Text())
        ApplyNamePattern(*Typed);
}

void TTendrixForm::ApplyNamePattern(const TNamePattern &NewPattern)
{
    Pattern = NewPattern;
    // Rows still on their way from a drop were named by the old pattern, as their drop's
    // remaining results are: those are named again as they come.
    QList<QTreeWidgetItem *> Rows = RowsOnTheirWay();
    for (int Counter = 0; Counter < lsFiles->topLevelItemCount(); ++Counter)
        Rows.push_back(lsFiles->topLevelItem(Counter));
    // The names one after another in one buffer, not a string each.
    auto &[Names, Name, Proposals, Ends] = PatternBuffers;
    Names.clear();
    Proposals.clear();
    Ends.clear();
    Proposals.reserve(static_cast<size_t>(Rows.size()));
    Ends.reserve(static_cast<size_t>(Rows.size()));
    {
        // Every row's name and warning change together: the view hears of it once, not once
        // for each cell of ten thousand rows.
        const QSignalBlocker Quiet(lsFiles->model());
        for (qsizetype At = 0; At < Rows.size(); ++At) {
            if (At + 8 < Rows.size())
                TSongRow::PrefetchRow(Rows[At + 8]);
            if (At + 4 < Rows.size())
                if (const TSongRow *Ahead = AsSongRow(Rows[At + 4]))
                    Ahead->PrefetchNamingData();
            QTreeWidgetItem *Item = Rows[At];
            TSongRow *Row = AsSongRow(Item);
            if (!Row)
                continue;
            bool NoValues = false;
            NameFromCells(Item, NoValues, Name);
            Row->SetCellUntold(colNewFilename, Name);
            Names += Name;
            Ends.push_back(Names.size());
            Proposals.push_back({Row->Id(), {}, NoValues});
        }
        for (size_t i = 0, Start = 0; i < Proposals.size(); Start = Ends[i++])
            Proposals[i].Name = std::string_view(Names).substr(Start, Ends[i] - Start);
        NameBook.ProposeAll(Proposals);
        ShowChangedWarnings();
    }
    // The view keeps nothing of the rows it does not show, and walks every row of a range it is
    // told of: it is told of the rows on screen.
    const int Count = lsFiles->topLevelItemCount();
    const QModelIndex Top = lsFiles->indexAt(QPoint(0, 0));
    if (Count > 0 && Top.isValid()) {
        const QModelIndex Bottom = lsFiles->indexAt(QPoint(0, lsFiles->viewport()->height() - 1));
        const int Last = Bottom.isValid() ? Bottom.row() : Count - 1;
        QAbstractItemModel *Model = lsFiles->model();
        emit Model->dataChanged(Model->index(Top.row(), colNewFilename), Model->index(Last, colNewFilename));
    }
}
