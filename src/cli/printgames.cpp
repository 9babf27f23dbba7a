// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "printgames.h"

#include "gamefolders.h"
#include "readnames.h"
#include "terminal.h"

#include <QCoreApplication>

#include <vector>

namespace {

class TGamesTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintGames)
};

} // namespace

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
