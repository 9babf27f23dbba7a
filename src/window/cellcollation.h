// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the list compares cell texts when a header click sorts it.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

// Ignores letter case and follows the locale's collation. Under the C locale Qt's collator
// compares code points only, so case is folded here instead.
class TCellCollator {
public:
    explicit TCellCollator(const QLocale &Locale = QLocale());
    int Compare(const QString &A, const QString &B) const;

private:
    bool PlainLocale;
    QCollator Collator;
};
