// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "installsetting.h"

#include "usersettings.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>

namespace {

const QString InstallFolderKey = QStringLiteral("InstallFolder");

} // namespace

std::optional<std::string> StoredInstallFolder()
{
    const TUserSettings Settings;
    const QVariant Value = Settings.value(InstallFolderKey);
    if (!Value.isValid())
        return std::nullopt;
    const QByteArray Bytes =
        Value.typeId() == QMetaType::QByteArray ? Value.toByteArray() : QFile::encodeName(Value.toString());
    std::string Folder = Bytes.toStdString();
    struct stat St {};
    // A folder gone since (a game uninstalled, a drive not mounted) is no place to offer.
    if (Folder.empty() || ::stat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
        return std::nullopt;
    return Folder;
}

void StoreInstallFolder(const std::string &Folder)
{
    // A file that cannot be written costs only the question next time: the install goes on.
    TUserSettings Settings;
    const QByteArray Bytes = QByteArray::fromStdString(Folder);
    const QString Text = QFile::decodeName(Bytes);
    // Readable in the file where the path is text; its bytes as they are where it is not.
    if (QFile::encodeName(Text) == Bytes)
        Settings.setValue(InstallFolderKey, Text);
    else
        Settings.setValue(InstallFolderKey, Bytes);
}
