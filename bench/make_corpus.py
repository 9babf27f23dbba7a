#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds song archives that look like real custom-song downloads.

  make_corpus.py songs DIR COUNT   archives of about 64 KB: info.dat, 3 to 5 difficulty files,
                                   cover.png (a 512-pixel image) and song.egg; info.dat first
                                   in half of them, last
                                   in the other half
  make_corpus.py rows DIR COUNT    small archives (info.dat and one difficulty) whose proposed
                                   names all differ, for list and rename figures
  make_corpus.py folders DIR COUNT song folders as the game's CustomLevels holds them: the files
                                   of a songs archive unpacked, named by hash or by key
  make_corpus.py install DIR COUNT archives as downloaded, to be installed: as songs, but the
                                   audio an Ogg file of 2 to 4 MB
  make_corpus.py levels DIR COUNT  DIR/CustomLevels: COUNT song folders as folders makes them,
                                   but healthy as the game would take them but for a few (one in
                                   50 lacks a difficulty file, one in 20 has its audio's name in
                                   another case); DIR/arrivals: COUNT/50 new song archives, one
                                   in ten of the same song and author as a folder there, but
                                   another map

Output is the same for the same arguments, so runs on one machine compare.
"""

import json
import os
import random
import struct
import sys
import zipfile
import zlib

DIFFICULTIES = ["Easy", "Normal", "Hard", "Expert", "ExpertPlus"]
WORDS = (
    "love night star fire dream heart light rain city blue ghost neon summer angel storm"
    " echo wild gold crystal shadow river paradise dance speed riot electric cherry moon"
    " sakura yoru kimi no hana sora tokyo hikari rhythm bass drop pulse zero infinity"
).split()
ACCENTED = ["Café", "Déjà Vu", "Über", "Niño", "Señorita", "Ångström", "夜に駆ける", "紅蓮華", "Ярость"]
ARTISTS = (
    "Camellia|Rogue|Kuba Oms|Pegboard Nerds|TheFatRat|YOASOBI|LiSA|Porter Robinson|Tokyovania"
    "|DJ Noriken|Laur|Nanahira|t+pazolite|Muse|Daft Punk|Linkin Park|Imagine Dragons|Aether Lab"
).split("|")
MAPPERS = "Joetastic|Nolan121405|Hexagonial|Skeelie|Freeek|Timbo|Rustic|Fatbeanzoop|muffn|ExUnReal|Teuflum".split("|")


def words(rnd, low, high):
    return " ".join(rnd.choice(WORDS).capitalize() for _ in range(rnd.randint(low, high)))


def song_values(rnd, index, unique):
    name = words(rnd, 1, 4)
    if rnd.random() < 0.08:
        name = rnd.choice(ACCENTED) + " " + name
    if unique:
        name += f" {index:05d}"
    artist = rnd.choice(ARTISTS)
    if rnd.random() < 0.2:
        artist += " & " + rnd.choice(ARTISTS)
    mapper = rnd.choice(MAPPERS)
    if rnd.random() < 0.15:
        mapper += " & " + rnd.choice(MAPPERS)
    first = rnd.randint(0, 2)
    count = rnd.randint(3, 5)
    levels = DIFFICULTIES[first:first + count] if first + count <= 5 else DIFFICULTIES[5 - count:]
    return name, artist, mapper, levels


def info_dat(rnd, name, artist, mapper, levels):
    beatmaps = []
    for rank, level in enumerate(levels):
        beatmaps.append({
            "_difficulty": level,
            "_difficultyRank": 2 * rank + 1,
            "_beatmapFilename": f"{level}Standard.dat",
            "_noteJumpMovementSpeed": rnd.choice([10, 12, 16, 18, 20]),
            "_noteJumpStartBeatOffset": 0,
            "_customData": {"_difficultyLabel": "", "_editorOffset": 0, "_editorOldOffset": 0,
                            "_warnings": [], "_information": [], "_suggestions": [], "_requirements": []},
        })
    info = {
        "_version": "2.0.0",
        "_songName": name,
        "_songSubName": words(rnd, 0, 2),
        "_songAuthorName": artist,
        "_levelAuthorName": mapper,
        "_beatsPerMinute": rnd.choice([120, 128, 140, 150, 174, 180, 200]),
        "_shuffle": 0,
        "_shufflePeriod": 0.5,
        "_previewStartTime": rnd.randint(10, 60),
        "_previewDuration": 10,
        "_songFilename": "song.egg",
        "_coverImageFilename": "cover.png",
        "_environmentName": rnd.choice(["DefaultEnvironment", "BigMirrorEnvironment", "NiceEnvironment"]),
        "_songTimeOffset": 0,
        "_customData": {"_contributors": [], "_editors": {"_lastEditedBy": "ChroMapper"}},
        "_difficultyBeatmapSets": [{
            "_beatmapCharacteristicName": "Standard",
            "_difficultyBeatmaps": beatmaps,
        }],
    }
    # Mapping tools write pretty-printed JSON; some on Windows with CR LF.
    text = json.dumps(info, indent=rnd.choice([2, 4]), ensure_ascii=False)
    if rnd.random() < 0.3:
        text = text.replace("\n", "\r\n")
    return text.encode("utf-8")


def difficulty_dat(rnd, note_count):
    notes = []
    time = 0.0
    for _ in range(note_count):
        time += rnd.choice([0.25, 0.5, 0.5, 1.0])
        notes.append({"_time": round(time, 3), "_lineIndex": rnd.randint(0, 3), "_lineLayer": rnd.randint(0, 2),
                      "_type": rnd.randint(0, 1), "_cutDirection": rnd.randint(0, 8)})
    events = [{"_time": n["_time"], "_type": rnd.randint(0, 4), "_value": rnd.randint(0, 7)} for n in notes[::3]]
    return json.dumps({"_version": "2.2.0", "_events": events, "_notes": notes, "_obstacles": [],
                       "_waypoints": []}, separators=(",", ":")).encode()


# Covers are real images, so that reading them costs what a real one does; a few looks shared by
# all songs keep making thousands of archives quick.
COVER_SIDE = 512
COVER_TINTS = [(17 * n % 256, 71 * n % 256, 131 * n % 256) for n in range(8)]
_covers = {}


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def cover_png(look):
    if look not in _covers:
        rnd = random.Random(f"cover-{look}")
        red, green, blue = COVER_TINTS[look]
        # Each row filtered by its left neighbour ("Sub"): flat colour with a step up or down at
        # one byte in 32, about 40 KB packed, as a real 512-pixel cover.
        grain = bytes(0 if n % 32 else (1 if n // 32 % 2 else 255) for n in range(256))
        rows = []
        for y in range(COVER_SIDE):
            first = bytes(((red + y) % 256, (green + y // 2) % 256, blue))
            rows.append(b"\x01" + first + rnd.randbytes(3 * (COVER_SIDE - 1)).translate(grain))
        header = struct.pack(">IIBBBBB", COVER_SIDE, COVER_SIDE, 8, 2, 0, 0, 0)
        _covers[look] = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
                         + png_chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + png_chunk(b"IEND", b""))
    return _covers[look]


def ogg_audio(rnd, low, high):
    # What the game checks is the signature; the rest is as incompressible as real Vorbis.
    return b"OggS" + rnd.randbytes(rnd.randint(low, high) - 4)


def song_files(index, rnd, unique, small, audio=None, values=None):
    name, artist, mapper, levels = song_values(rnd, index, unique)
    if values:
        name, artist = values
    info = ("info.dat" if rnd.random() < 0.5 else "Info.dat", info_dat(rnd, name, artist, mapper, levels))
    others = []
    if small:
        others.append((f"{levels[0]}Standard.dat", difficulty_dat(rnd, 40)))
    else:
        for level in levels:
            others.append((f"{level}Standard.dat", difficulty_dat(rnd, rnd.randint(120, 260))))
        others.append(("cover.png", cover_png(rnd.randrange(len(COVER_TINTS)))))
        others.append(("song.egg", audio(rnd) if audio else rnd.randbytes(rnd.randint(37000, 47000))))
    return [info] + others if index % 2 == 0 else others + [info]


def song_archive(path, index, rnd, unique, small, audio=None, values=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for member, data in song_files(index, rnd, unique, small, audio, values):
            # Deflating what does not shrink only costs the making: packed as fast as zlib goes.
            archive.writestr(member, data, compresslevel=1 if audio and member == "song.egg" else None)


def song_folder(path, index, rnd, audio=None, rename=None, lose_difficulty=False):
    os.mkdir(path)
    files = song_files(index, rnd, True, False, audio)
    # The name and author, read back from the description, for the arrivals that share them.
    info = json.loads(next(data for member, data in files if member.lower() == "info.dat"))
    lost = next(member for member, data in files if member.endswith("Standard.dat")) if lose_difficulty else None
    for member, data in files:
        if member == lost:
            continue
        with open(os.path.join(path, rename.get(member, member) if rename else member), "wb") as file:
            file.write(data)
    return info["_songName"], info["_songAuthorName"]


def folder_name(rnd, index):
    # Mod managers name a folder by the map's hash, old downloads by its key.
    bits = rnd.getrandbits(160)
    return f"{bits:040x}" if index % 2 else f"{0x10000 + index:x}"


def levels(folder, count, rnd):
    top = os.path.join(folder, "CustomLevels")
    os.makedirs(top, exist_ok=True)
    small_ogg = lambda rnd: ogg_audio(rnd, 37000, 47000)
    shared = []
    for index in range(count):
        rename = {"song.egg": "Song.egg"} if index % 20 == 7 else None
        values = song_folder(os.path.join(top, folder_name(rnd, index)), index, rnd, small_ogg, rename, index % 50 == 11)
        if len(shared) < count // 500 + 1:
            shared.append(values)
    arrivals = os.path.join(folder, "arrivals")
    os.makedirs(arrivals, exist_ok=True)
    for index in range(max(1, count // 50)):
        values = shared[index // 10 % len(shared)] if index % 10 == 0 else None
        song_archive(os.path.join(arrivals, f"{rnd.getrandbits(40):010x}.zip"), count + index, rnd, True, False,
                     small_ogg, values)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("songs", "rows", "folders", "install", "levels"):
        sys.exit(__doc__)
    kind, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    rnd = random.Random(f"{kind}-{count}")
    if kind == "levels":
        levels(folder, count, rnd)
        return
    for index in range(count):
        if kind == "folders":
            song_folder(os.path.join(folder, folder_name(rnd, index)), index, rnd)
            continue
        if kind == "install":
            song_archive(os.path.join(folder, f"{rnd.getrandbits(40):010x}.zip"), index, rnd, True, False,
                         lambda rnd: ogg_audio(rnd, 2000000, 4000000))
            continue
        # Download names say nothing about the song.
        file_name = f"{rnd.getrandbits(40):010x}.zip"
        # Every proposed name distinct: rows that share one are read again for their map hash,
        # which the clashing-pairs figure measures on its own.
        song_archive(os.path.join(folder, file_name), index, rnd, True, kind == "rows")


if __name__ == "__main__":
    main()
