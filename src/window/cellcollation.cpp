// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cellcollation.h"

// Settles once, from the locale's language, whether Compare folds case by plain string comparison
// or asks the collator, itself set to ignore case.
TCellCollator::TCellCollator(const QLocale &Locale) : PlainLocale(Locale.language() == QLocale::C), Collator(Locale)
{
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TCellCollator::Compare(const QString &A, const QString &B) const
{
    if (PlainLocale)
        return QString::compare(A, B, Qt::CaseInsensitive);
    return Collator.compare(A, B);
}
