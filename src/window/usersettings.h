// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one file the program keeps its settings in, opened here alone.
#pragma once

#include <QSettings>

// In the user's configuration folder: $XDG_CONFIG_HOME/tendrixer/tendrixer.conf.
class TUserSettings : public QSettings {
public:
    TUserSettings()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tendrixer"),
                    QStringLiteral("tendrixer"))
    {
    }
};
