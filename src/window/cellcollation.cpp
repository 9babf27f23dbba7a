#include "cellcollation.h"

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
