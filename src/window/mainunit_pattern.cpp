// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name pattern: picked or typed in its box, it gives every row its name again at once.
#include "mainunit.h"

#include "patternsetting.h"
#include "songlistmodel.h"
#include "texts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

void TTendrixForm::SetUpNamePattern()
{
    PatternHelp = cbNamePattern->toolTip();
    SayWhyPatternFails({});
    QPalette Warning = lblPatternProblem->palette();
    Warning.setColor(QPalette::WindowText, WarningText);
    lblPatternProblem->setPalette(Warning);
    if (const std::optional<TNamePattern> Stored = StoredNamePattern())
        Songs->SetPattern(*Stored);
    RememberedPattern = NamePattern().Text();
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
    if (!PatternChosen || NamePattern().Text() == RememberedPattern)
        return;
    StoreNamePattern(NamePattern());
    RememberedPattern = NamePattern().Text();
}

void TTendrixForm::ShowNamePatterns()
{
    const QSignalBlocker Quiet(cbNamePattern);
    const QString InForce = QString::fromStdString(NamePattern().Text());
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
    if (Typed->Text() != NamePattern().Text())
        ApplyNamePattern(*Typed);
}

void TTendrixForm::ApplyNamePattern(const TNamePattern &NewPattern)
{
    // Rows still on their way from a drop were named by the old pattern, as their drop's
    // remaining results are: those are named again as they join the list.
    Songs->SetPattern(NewPattern);
}
