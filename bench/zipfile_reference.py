#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user could run instead: Python's zipfile reading each archive's info.dat in memory.

  zipfile_reference.py FOLDER [PASSES]

Reads every *.zip in FOLDER (sorted by name) PASSES times (default 2) and prints the
microseconds per archive of the median pass after the first, as "us_per_archive N", and how
many archives held the member, as "found N". Interpreter start-up is not counted.
"""

import os
import sys
import zipfile

from reference_timing import median_pass


def read_info(path):
    try:
        with zipfile.ZipFile(path) as archive:
            try:
                return archive.read("info.dat")
            except KeyError:
                # Most downloads store "Info.dat"; only the top level counts.
                for name in archive.namelist():
                    if name.lower() == "info.dat":
                        return archive.read(name)
    except (OSError, zipfile.BadZipFile):
        pass
    return None


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    passes = int(sys.argv[2]) if len(sys.argv) == 3 else 2
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".zip"))
    median, found = median_pass(lambda: sum(1 for path in paths if read_info(path) is not None), passes)
    print(f"us_per_archive {median * 1e6 / len(paths):.2f}")
    print(f"found {found}")


if __name__ == "__main__":
    main()
