// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where an installed Beat Saber keeps its custom songs on a Linux player's machine. No Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The song folders under the home folder Home, each once however many ways lead to it: for each
// Steam root (~/.steam/steam, ~/.steam/root, ~/.local/share/Steam, then the Flatpak Steam's), each
// of its libraries in steamapps/libraryfolders.vdf's order and the root itself, where the game's
// manifest names its folder, that folder's Beat Saber_Data/CustomLevels, made when the game has
// none yet; then each version manager instance's CustomLevels under ~/BSManager/BSInstances, by
// name, and its shared ~/BSManager/SharedContent/SharedMaps/CustomLevels, where they are.
// Whatever cannot be read is passed over: it holds no game to offer.
std::vector<std::string> FindSongFolders(std::string_view Home);

// The user's home folder: HOME, else the account's own, else empty.
std::string HomeFolder();
