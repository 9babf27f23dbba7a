#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user could run instead of --check: a plain Python walk that parses each song folder's
info.dat and looks up the files it names.

  check_reference.py FOLDER [PASSES]

Walks FOLDER PASSES times (default 2); a folder holding info.dat (any letter case) is a song: its
description is parsed with json, and the audio, the cover and each difficulty file it names are
looked up beside it as the game looks (the exact name, else one that differs in ASCII case only);
the audio's first bytes must be Ogg's or WAV's. Prints the microseconds per song folder of the
median pass after the first, as "us_per_folder N", how many were parsed, as "found N", and how
many lack a file or hold other audio, as "problems N". Interpreter start-up is not counted.
"""

import json
import os
import sys

from reference_timing import median_pass

ASCII_LOWER = str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz")


def look_up(name, files):
    if name in files:
        return name
    folded = name.translate(ASCII_LOWER)
    return min((each for each in files if each.translate(ASCII_LOWER) == folded), default=None)


def named_files(info):
    if str(info.get("version", "")).startswith("4"):
        audio = (info.get("audio") or {}).get("songFilename")
        cover = info.get("coverImageFilename")
        levels = [each.get("beatmapDataFilename") for each in info.get("difficultyBeatmaps", [])]
    else:
        audio = info.get("_songFilename")
        cover = info.get("_coverImageFilename")
        levels = [level.get("_beatmapFilename") for each in info.get("_difficultyBeatmapSets", [])
                  for level in each.get("_difficultyBeatmaps", [])]
    return audio, cover, [level for level in levels if level]


def check_song(root, files, info):
    audio, cover, levels = named_files(info)
    healthy = True
    if audio:
        found = look_up(audio, files)
        if found is None:
            healthy = False
        else:
            with open(os.path.join(root, found), "rb") as file:
                start = file.read(12)
            healthy = start.startswith(b"OggS") or (start.startswith(b"RIFF") and start[8:12] == b"WAVE")
    for name in ([cover] if cover else []) + levels:
        healthy = look_up(name, files) is not None and healthy
    return healthy


def check_songs(top):
    found = problems = 0
    for root, dirs, files in os.walk(top):
        info = look_up("info.dat", files)
        if info is None:
            continue
        dirs[:] = []
        try:
            with open(os.path.join(root, info), "rb") as file:
                description = json.loads(file.read().decode("utf-8-sig"))
            found += 1
            problems += not check_song(root, set(files), description)
        except (OSError, ValueError, AttributeError):
            pass
    return found, problems


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    passes = int(sys.argv[2]) if len(sys.argv) == 3 else 2
    median, (found, problems) = median_pass(lambda: check_songs(folder), passes)
    print(f"us_per_folder {median * 1e6 / max(found, 1):.2f}")
    print(f"found {found}")
    print(f"problems {problems}")


if __name__ == "__main__":
    main()
