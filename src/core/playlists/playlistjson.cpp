// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistjson.h"

#include "asciicase.h"
#include "jsonstring.h"

#include <string_view>

namespace {

// Standard base64 with padding: each group of three bytes becomes four digits, and empty input
// gives an empty text.
std::string Base64(std::string_view Bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    Text.reserve((Bytes.size() + 2) / 3 * 4);
    for (size_t At = 0; At < Bytes.size(); At += 3) {
        const size_t Count = std::min<size_t>(3, Bytes.size() - At);
        uint32_t Group = 0;
        // Bytes missing from the last group count as zero, so Group holds 24 bits whatever Count
        // is.
        for (size_t i = 0; i < 3; ++i)
            Group = Group << 8 | (i < Count ? static_cast<unsigned char>(Bytes[At + i]) : 0u);
        // Count bytes need Count + 1 digits and the rest is padding: the single byte 0x4D makes
        // Group 0x4D0000, whose top sextets 19 and 16 give "TQ==".
        for (size_t i = 0; i < 4; ++i)
            Text += i <= Count ? Digits[Group >> (18 - 6 * i) & 63] : '=';
    }
    return Text;
}

// Writes no separator of its own, so callers put the comma between members.
void Member(std::string &Out, std::string_view Key, std::string_view Utf8)
{
    AppendJsonString(Out, Key);
    Out += ": ";
    AppendJsonString(Out, Utf8);
}

void AppendSong(std::string &Out, const TPlaylistSong &Song)
{
    // Made once for both members below, so that "hash" and "levelid" cannot differ.
    const std::string Hash = PlaylistHashText(Song.Hash);
    Out += "    {";
    Member(Out, "hash", Hash);
    Out += ", ";
    Member(Out, "levelid", "custom_level_" + Hash);
    Out += ", ";
    Member(Out, "songName", Song.SongName);
    Out += ", ";
    Member(Out, "levelAuthorName", Song.LevelAuthorName);
    if (!Song.Key.empty()) {
        Out += ", ";
        Member(Out, "key", Song.Key);
    }
    // Written even without difficulties, as an empty array.
    Out += ", \"difficulties\": [";
    for (size_t i = 0; i < Song.Difficulties.size(); ++i) {
        Out += i ? ", {" : "{";
        Member(Out, "characteristic", Song.Difficulties[i].Characteristic);
        Out += ", ";
        Member(Out, "name", Song.Difficulties[i].Name);
        Out += '}';
    }
    Out += "]}";
}

} // namespace

std::string PlaylistHashText(const TMapHash &Hash)
{
    return UpperAsciiText(MapHashText(Hash));
}

std::string PlaylistJson(const TPlaylist &Playlist)
{
    std::string Out = "{\n  ";
    Member(Out, "playlistTitle", Playlist.Title);
    Out += ",\n  ";
    Member(Out, "playlistAuthor", Playlist.Author);
    Out += ",\n  ";
    Member(Out, "playlistDescription", Playlist.Description);
    if (Playlist.CoverPng) {
        // Plain base64, no prefix: BeatSaberPlaylistsLib decodes what follows the first comma, or
        // the whole text when there is none, and its older releases took only a leading
        // "base64,", so a "data:image/png;base64," prefix would fail there.
        Out += ",\n  ";
        Member(Out, "image", Base64(*Playlist.CoverPng));
    }
    Out += ",\n  \"songs\": [";
    for (size_t i = 0; i < Playlist.Songs.size(); ++i) {
        // The comma goes before every song but the first, since JSON allows none after the last.
        Out += i ? ",\n" : "\n";
        AppendSong(Out, Playlist.Songs[i]);
    }
    // Without songs the bracket closes on the same line, as "songs": [].
    Out += Playlist.Songs.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return Out;
}
