#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user could run instead: Python's zipfile unpacking each archive into a song folder, as
safely as the program puts a song in place.

  install_reference.py FOLDER TARGET [PASSES]

Unpacks every *.zip in FOLDER (sorted by name) into TARGET, on one thread, with the program's
calls: a hidden folder in TARGET, each member written, given its time and synced, each folder
made synced (the deepest first), then the hidden folder, then the move to the song's name (the
archive's) and the sync of TARGET. TARGET must be empty, and is emptied between PASSES (default
1; the time of emptying not counted). Prints the microseconds per archive of the median pass after
the first, as "us_per_archive N", and how many archives were installed, as "installed N".
Interpreter start-up is not counted.
"""

import os
import random
import shutil
import string
import sys
import time
import zipfile

CHUNK = 256 * 1024
LETTERS = string.ascii_letters + string.digits
DIR_FLAGS = os.O_RDONLY | os.O_DIRECTORY


def sync_folder(path):
    fd = os.open(path, DIR_FLAGS)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def member_parts(name):
    parts = [part for part in name.replace("\\", "/").split("/") if part not in ("", ".")]
    if name.startswith(("/", "\\")) or (len(name) > 1 and name[1] == ":") or ".." in parts:
        raise ValueError(f"unsafe member {name!r}")
    return parts


def install(path, target, target_fd):
    with zipfile.ZipFile(path) as archive:
        hidden = os.path.join(target, ".tendrixer-" + "".join(random.choices(LETTERS, k=6)))
        os.mkdir(hidden)
        made = []
        for info in archive.infolist():
            parts = member_parts(info.filename)
            if not parts or parts[0] == "__MACOSX" or parts[-1] == ".DS_Store" or parts[-1].startswith("._"):
                continue
            folders = parts if info.is_dir() else parts[:-1]
            for depth in range(1, len(folders) + 1):
                folder = os.path.join(hidden, *folders[:depth])
                if not os.path.isdir(folder):
                    os.mkdir(folder)
                    made.append(folder)
            if info.is_dir():
                continue
            stamp = time.mktime(info.date_time + (0, 0, -1))
            with archive.open(info) as source, open(os.path.join(hidden, *parts), "xb") as sink:
                shutil.copyfileobj(source, sink, CHUNK)
                sink.flush()
                os.utime(sink.fileno(), (stamp, stamp))
                os.fsync(sink.fileno())
        for folder in sorted(made, key=len, reverse=True):
            sync_folder(folder)
        sync_folder(hidden)
        os.rename(hidden, os.path.join(target, os.path.splitext(os.path.basename(path))[0]))
        os.fsync(target_fd)


def empty(target):
    for name in os.listdir(target):
        shutil.rmtree(os.path.join(target, name))
    os.sync()


def install_all(paths, target):
    target_fd = os.open(target, DIR_FLAGS)
    try:
        for path in paths:
            install(path, target, target_fd)
    finally:
        os.close(target_fd)
    return len(os.listdir(target))


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    folder, target = sys.argv[1], sys.argv[2]
    passes = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".zip"))
    installed = 0
    timed = []
    for _ in range(passes):
        empty(target)
        start = time.perf_counter()
        installed = install_all(paths, target)
        timed.append(time.perf_counter() - start)
    # As reference_timing.median_pass: the first of several passes only warms up.
    kept = sorted(timed[1:] if len(timed) > 1 else timed)
    print(f"us_per_archive {kept[len(kept) // 2] * 1e6 / max(len(paths), 1):.2f}")
    print(f"installed {installed}")


if __name__ == "__main__":
    main()
