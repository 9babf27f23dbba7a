#!/usr/bin/env python3
"""Runs the real program with command lines that must be answered on the terminal: exit
status, what it prints, and no window. The display is taken away, so a program that tried to
open its window would fail to start instead of answering. --print runs on archives made here,
and must change none of them.

  commandline_check.py PROGRAM
"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

program = os.path.abspath(sys.argv[1])
usage = "Usage: Tendrixer [--help] [--version] [--print] [PATH...]"

# arguments, exit status, text expected on stdout, text expected on stderr
cases = [
    (["--help"], 0, usage, ""),
    (["-h"], 0, usage, ""),
    (["--version"], 0, "Tendrixer 0.9.0.5\n", ""),
    (["-v"], 0, "Tendrixer 0.9.0.5\n", ""),
    (["a.zip", "--version"], 0, "Tendrixer 0.9.0.5\n", ""),
    (["-platform", "offscreen", "--help"], 0, usage, ""),  # the toolkit's own options pass
    (["--bogus"], 2, "", "Unknown option 'bogus'."),
    (["--bogus", "--help"], 2, "", "Try 'Tendrixer --help' for more information."),
]

work = tempfile.TemporaryDirectory()
os.chdir(work.name)


def song(path, title, author="Band"):
    info = {"_version": "2.0.0", "_songName": title, "_songAuthorName": author,
            "_difficultyBeatmapSets": [{"_difficultyBeatmaps": [{"_difficulty": "Hard"}]}]}
    with open(path, "wb") as file, zipfile.ZipFile(file, "w") as archive:
        archive.writestr("Info.dat", json.dumps(info))


os.mkdir("box")
song("a.zip", "Alpha")
song("box/b.zip", "Beta")
song("box/c.zip", "Beta")  # the same name as b.zip, in the same folder
song(b"caf\xe9.zip", "Latin")
song("-dash.zip", "Dash")
song("blank.zip", "", "")
with open("notes.txt", "w") as text:
    text.write("no archive")
before = {name: os.stat(name).st_mtime_ns for name in os.listdir(".")}

clash = "Another row of the same folder proposes the same name."
cases += [
    (["--print", "a.zip", "notes.txt"], 0, "a.zip\tBand - Alpha (Hard).zip\t\n", ""),
    (["--print", "box"], 1, f"box/b.zip\tBand - Beta (Hard).zip\t{clash}\nbox/c.zip\tBand - Beta (Hard).zip\t{clash}\n",
     ""),
    ([b"--print", b"caf\xe9.zip"], 0, "caf\ufffd.zip\tBand - Latin (Hard).zip\t\n", ""),
    (["--print", "--", "-dash.zip"], 0, "-dash.zip\tBand - Dash (Hard).zip\t\n", ""),
    (["--print", "blank.zip"], 1, "blank.zip\tblank.zip\tNo song name or author in info.dat.\n", ""),
    (["--print", "gone.zip", "a.zip"], 1, "a.zip\tBand - Alpha (Hard).zip\t\n", "gone.zip: no such file or folder"),
    (["--print", "--bogus"], 2, "", "Unknown option 'bogus'."),
]

env = dict(os.environ, QT_QPA_PLATFORM="xcb")
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)
failures = 0
for arguments, status, out, err in cases:
    result = subprocess.run([program] + arguments, env=env, capture_output=True, timeout=60)
    result.stdout = result.stdout.decode("utf-8", "replace")
    result.stderr = result.stderr.decode("utf-8", "replace")
    problems = []
    if result.returncode != status:
        problems.append(f"exit status {result.returncode}, not {status}")
    if out and out not in result.stdout:
        problems.append(f"stdout {result.stdout!r} lacks {out!r}")
    if not out and result.stdout:
        problems.append(f"unexpected stdout {result.stdout!r}")
    if err and err not in result.stderr:
        problems.append(f"stderr {result.stderr!r} lacks {err!r}")
    if not err and result.stderr:
        problems.append(f"unexpected stderr {result.stderr!r}")
    words = " ".join(a if isinstance(a, str) else a.decode("utf-8", "replace") for a in arguments)
    print(("FAIL " if problems else "ok   ") + words + ("" if not problems else ": " + "; ".join(problems)))
    failures += bool(problems)

after = {name: os.stat(name).st_mtime_ns for name in os.listdir(".")}
if after != before:
    print("FAIL --print changed the folder")
    failures += 1
os.chdir("/")
work.cleanup()
sys.exit(1 if failures else 0)
