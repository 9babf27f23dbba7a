// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "patternsetting.h"

#include "usersettings.h"

namespace {

const QString PatternKey = QStringLiteral("NamePattern");

} // namespace

std::optional<TNamePattern> StoredNamePattern()
{
    const TUserSettings Settings;
    if (!Settings.contains(PatternKey))
        return std::nullopt;
    // A pattern kept by a later version, or edited by hand, may not work here: it is ignored.
    return TNamePattern::TryParse(Settings.value(PatternKey).toString().toStdString());
}

void StoreNamePattern(const TNamePattern &Pattern)
{
    TUserSettings Settings;
    if (Pattern.IsDefault()) {
        if (Settings.contains(PatternKey))
            Settings.remove(PatternKey);
        return;
    }
    Settings.setValue(PatternKey, QString::fromStdString(Pattern.Text()));
}
