#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The keyboard path on a real X server, where focus is the X server's and the Menu key comes as
a context menu event: the program is started on a folder of three song archives, and one is
corrected, renamed and given its name back with xdotool's keys alone. What it checks is what can
be seen from outside: the files on the disk, and the windows the program shows.

There is no window manager on the test X server, so nobody gives the main window the keyboard back
when a message closes; the script does that, as a window manager would."""
import json
import os
import subprocess
import sys
import tempfile
import time
import zipfile

program = sys.argv[1]
MESSAGE_CAPTION = "TendrixRenamer"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
    time.sleep(0.3)  # the program handles the keys before anything is looked at


def wait_for(what, check, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


def fail(message):
    print(message, file=sys.stderr)
    if proc.poll() is None:
        proc.kill()
    sys.exit(1)


def windows():
    return xdotool("search", "--onlyvisible", "--pid", str(proc.pid))


def message_window():
    found = xdotool("search", "--onlyvisible", "--name", f"^{MESSAGE_CAPTION}$")
    return found[0] if found else None


def geometry(window):
    values = dict(line.split("=", 1) for line in
                  subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                 capture_output=True, text=True).stdout.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def give_main_window_the_keyboard():
    subprocess.run(["xdotool", "windowfocus", "--sync", main], check=True)
    time.sleep(0.3)


def answer_message(answer_key):
    box = wait_for("a message", message_window)
    key(answer_key)
    wait_for("the message to close", lambda: message_window() != box or None)
    give_main_window_the_keyboard()


def archives():
    return sorted(os.listdir(songs))


def song(name):
    return json.dumps({"_version": "2.0.0", "_songName": name, "_songAuthorName": "Band", "_levelAuthorName": "",
                       "_difficultyBeatmapSets": [{"_beatmapCharacteristicName": "Standard", "_difficultyBeatmaps": [
                           {"_difficulty": "Hard", "_difficultyRank": 5}]}]})


with tempfile.TemporaryDirectory() as scratch:
    songs = os.path.join(scratch, "songs")
    os.mkdir(songs)
    for name in ("a", "b", "c"):
        with zipfile.ZipFile(os.path.join(songs, name + ".zip"), "w") as archive:
            archive.writestr("Info.dat", song("Song " + name))
    env = dict(os.environ, TEMP=scratch)
    proc = subprocess.Popen([program, songs], env=env)
    main = wait_for("the window", lambda: (windows() or [None])[0])
    give_main_window_the_keyboard()
    time.sleep(3)  # the three songs are read by then; the list has the focus, on the first

    # The second row ticked, its song name corrected in its box, and back to the list.
    key("Down", "space")
    key("Tab", "Tab", "Tab", "Tab")  # Rename Checked Files, Remove Row, Clear List, the song name
    subprocess.run(["xdotool", "type", "--delay", "60", "Delta"], check=True)
    key("Return")

    # The list's menu from the Menu key and from Shift+F10, at the row rather than at the
    # pointer, which is put in a corner away from the window.
    x, y, width, height = geometry(main)
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    for menu_key in ("Menu", "shift+F10"):
        before = set(windows())
        key(menu_key)
        opened = wait_for(f"the menu from {menu_key}", lambda: list(set(windows()) - before))
        mx, my, _, _ = geometry(opened[0])
        if not (x < mx < x + width // 2 and y < my < y + height // 2):
            fail(f"the menu from {menu_key} opened at {mx},{my}, the window being at {x},{y} {width}x{height}")
        key("Escape")
        wait_for(f"the menu from {menu_key} to close", lambda: set(windows()) <= before or None)

    # F6 out of the list and back in, Tab to Rename Checked Files, Space, and Enter says Yes.
    key("F6", "F6", "Tab", "space")
    answer_message("Return")
    if archives() != ["Band - Delta (Hard).zip", "a.zip", "c.zip"]:
        fail(f"after the rename: {archives()}")

    # Ctrl+Z, and Enter closes the report.
    key("ctrl+z")
    answer_message("Return")
    if archives() != ["a.zip", "b.zip", "c.zip"]:
        fail(f"after the undo: {archives()}")

    proc.terminate()
    proc.wait(timeout=30)
    print("renamed and given back with keys alone")
