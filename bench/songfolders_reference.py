#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user could run instead: a plain Python walk that reads and parses each song folder's info.dat.

  songfolders_reference.py FOLDER [PASSES]

Walks FOLDER PASSES times (default 2); a folder holding info.dat (any letter case) is a song: its
description is read and parsed with json, and nothing beneath it is looked at. Prints the
microseconds per song folder of the median pass after the first, as "us_per_folder N", and how
many were parsed, as "found N". Interpreter start-up is not counted.
"""

import json
import os
import sys

from reference_timing import median_pass


def read_songs(top):
    found = 0
    for root, dirs, files in os.walk(top):
        info = next((name for name in files if name.lower() == "info.dat"), None)
        if info is None:
            continue
        dirs[:] = []
        try:
            with open(os.path.join(root, info), "rb") as file:
                json.loads(file.read().decode("utf-8-sig"))
            found += 1
        except (OSError, ValueError):
            pass
    return found


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    passes = int(sys.argv[2]) if len(sys.argv) == 3 else 2
    median, found = median_pass(lambda: read_songs(folder), passes)
    print(f"us_per_folder {median * 1e6 / max(found, 1):.2f}")
    print(f"found {found}")


if __name__ == "__main__":
    main()
