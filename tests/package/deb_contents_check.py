#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package with CPack and checks what a terminal user gets from it, without
installing it: the manual page, which `man -l` renders without a warning and which tells the
options, the exit statuses and the settings file; and the bash completion, which bash finds once
sourced, offering nothing after --pattern and the song archives and folders after --print."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--cpack", required=True)
parser.add_argument("--build-dir", required=True)
parser.add_argument("--config", default="")
parser.add_argument("--work-dir", required=True)
args = parser.parse_args()

MANPAGE = "usr/share/man/man1/Tendrixer.1.gz"
COMPLETION = "usr/share/bash-completion/completions/Tendrixer"
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail), flush=True)
    failures += not ok


out = os.path.join(args.work_dir, "deb-contents")
shutil.rmtree(out, ignore_errors=True)
command = [args.cpack, "-G", "DEB", "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", out]
if args.config:
    command += ["-C", args.config]
if subprocess.run(command, capture_output=True).returncode != 0:
    sys.exit("cpack could not build the package")
debs = glob.glob(os.path.join(out, "*.deb"))
if len(debs) != 1:
    sys.exit(f"expected one .deb from cpack, found {debs}")

with tempfile.TemporaryDirectory() as work:
    home = os.path.join(work, "home")
    os.mkdir(home)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
               LC_ALL="C.UTF-8", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    root = os.path.join(work, "root")
    subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
    listed = subprocess.run(["dpkg-deb", "-c", debs[0]], capture_output=True, text=True, check=True).stdout
    for path in (MANPAGE, COMPLETION, "usr/share/doc/tendrixer/copyright", "usr/share/doc/tendrixer/changelog.gz"):
        check(f"the package holds /{path}", f" ./{path}\n" in listed, listed)

    page = os.path.join(root, MANPAGE)
    if os.path.exists(page):
        # The way lintian asks groff for its warnings.
        shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page], env=env,
                               capture_output=True, text=True)
        check("man -l renders the page without a warning", shown.returncode == 0 and not shown.stderr, shown.stderr)
        text = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True).stdout
        text = text.replace("\u2010", "-").replace("\u2212", "-")
        for words in ("Tendrixer - give Beat Saber song archives", "--print", "--rename", "--pattern", "--json",
                      "--hash", "--version", "EXIT STATUS", "Bad use", "Rename Checked Files",
                      "~/.config/tendrixer/tendrixer.conf", "$XDG_CONFIG_HOME/tendrixer/tendrixer.conf"):
            check(f"the page tells {words!r}", words in " ".join(text.split()), text)

    completion = os.path.join(root, COMPLETION)
    if os.path.exists(completion):
        songs = os.path.join(work, "songs")
        os.makedirs(os.path.join(songs, "CustomLevels"))
        for name in ("a.zip", "notes.txt"):
            open(os.path.join(songs, name), "w").close()
        script = f"""source {completion} || exit 1
complete -p Tendrixer || exit 1
offer() {{ COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _Tendrixer; echo "${{COMPREPLY[*]}}"; }}
offer Tendrixer --pattern ''
offer Tendrixer --print ''
offer Tendrixer --re
"""
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=songs, env=env,
                                capture_output=True, text=True)
        lines = result.stdout.splitlines()
        check("bash finds the completion once it is sourced", result.returncode == 0 and len(lines) == 4
              and lines[0] == "complete -F _Tendrixer Tendrixer", result.stdout + result.stderr)
        if len(lines) == 4:
            check("nothing is offered after --pattern", lines[1] == "", repr(lines[1]))
            check("after --print, the folders and the archives", sorted(lines[2].split()) == ["CustomLevels", "a.zip"],
                  repr(lines[2]))
            check("an option is completed", lines[3] == "--rename", repr(lines[3]))

sys.exit(1 if failures else 0)
