// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "printgames.h"

#include "gamefolders.h"
#include "readnames.h"
#include "terminal.h"

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

class TGamesTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintGames)
};

} // namespace

std::string HomeFolder()
{
    if (const char *Home = std::getenv("HOME"); Home && *Home)
        return Home;
    // Started with HOME cleared (by env -i, say): the account still has its home folder.
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd *Found = nullptr;
    if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found && Found->pw_dir)
        return Found->pw_dir;
    return {};
}

int PrintGames(std::string_view Home, std::FILE *Out, std::FILE *Err)
{
    // Without a home folder the search would start at the root's "/.steam": nothing of the user's.
    const std::vector<std::string> Folders = Home.empty() ? std::vector<std::string>() : FindSongFolders(Home);
    for (const std::string &Folder : Folders) {
        WriteBytes(Out, Folder);
        std::fputc('\n', Out);
    }
    std::fflush(Out);
    if (!Folders.empty())
        return 0;
    WriteText(Err, TGamesTexts::tr("No song folder of an installed Beat Saber was found: neither in Steam's "
                                   "libraries nor among a version manager's instances.") +
                       QLatin1Char('\n'));
    return 1;
}
