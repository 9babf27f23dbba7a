#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the real program for its window where no window can open: no display at all, an X
server that is not there, a platform plugin that is not installed. Each must end with exit
status 2 and one line on standard error that says what to do, never with Qt's abort: the core
size limit is raised so that an abort would leave a core file, and the status must be an exit's,
not a signal's.

  nodisplay_check.py PROGRAM
"""
import os
import resource
import subprocess
import sys
import tempfile

program = os.path.abspath(sys.argv[1])
no_display = "No display to open the window on; without a window use --print PATH… or --rename PATH…\n"
no_plugin = ('The window cannot open: Qt has no platform plugin "{}"; without a window use --print PATH… or '
             '--rename PATH…\n')


def free_display():
    """A display number no X server listens on here."""
    number = 987
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


# what the case is, environment changes (None takes a variable away), arguments, expected stderr
cases = [
    ("no DISPLAY and no WAYLAND_DISPLAY", {}, [], no_display),
    ("no display, songs named", {}, ["a.zip", "songs"], no_display),
    ("a DISPLAY whose server is not there", {"DISPLAY": free_display()}, [], no_display),
    ("QT_QPA_PLATFORM=xcb and no DISPLAY", {"QT_QPA_PLATFORM": "xcb"}, [], no_display),
    ("a Wayland session whose compositor is not there",
     {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-gone"}, [], no_display),
    ("QT_QPA_PLATFORM naming a missing plugin", {"QT_QPA_PLATFORM": "nosuchplugin"}, [],
     no_plugin.format("nosuchplugin")),
    ("-platform naming a missing plugin", {"DISPLAY": free_display()}, ["-platform", "nosuchplugin:x=1"],
     no_plugin.format("nosuchplugin")),
]

work = tempfile.TemporaryDirectory()
base = {name: value for name, value in os.environ.items()
        if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_PLUGIN_PATH",
                        "QT_QPA_PLATFORM_PLUGIN_PATH")}
base.update(HOME=work.name, XDG_CONFIG_HOME=os.path.join(work.name, "config"),
            XDG_RUNTIME_DIR=os.path.join(work.name, "run"), XDG_CACHE_HOME=os.path.join(work.name, "cache"),
            XDG_DATA_HOME=os.path.join(work.name, "data"), LC_ALL="C.UTF-8")
os.mkdir(os.path.join(work.name, "run"), 0o700)


def allow_cores():
    _, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


failures = 0
for what, changes, arguments, expected in cases:
    env = dict(base)
    env.update(changes)
    folder = tempfile.mkdtemp(dir=work.name)
    result = subprocess.run([program] + arguments, env=env, cwd=folder, capture_output=True, timeout=60,
                            preexec_fn=allow_cores)
    err = result.stderr.decode("utf-8", "replace")
    problems = []
    if result.returncode != 2:
        problems.append(f"exit status {result.returncode}, not 2" +
                        (" (killed by a signal)" if result.returncode < 0 else ""))
    if err != expected:
        problems.append(f"stderr {err!r}, not {expected!r}")
    if result.stdout:
        problems.append(f"unexpected stdout {result.stdout!r}")
    cores = [name for name in os.listdir(folder) if name.startswith("core")]
    if cores:
        problems.append(f"left {cores}")
    print(("FAIL " if problems else "ok   ") + what + ("" if not problems else ": " + "; ".join(problems)))
    failures += bool(problems)

work.cleanup()
sys.exit(1 if failures else 0)
