#!/usr/bin/env python3
"""Runs the real program with command lines that must be answered on the terminal: exit
status, what it prints, and no window. The display is taken away, so a program that tried to
open its window would fail to start instead of answering.

  commandline_check.py PROGRAM
"""
import os
import subprocess
import sys

program = sys.argv[1]
usage = "Usage: Tendrixer [--help] [--version] [PATH...]"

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

env = dict(os.environ, QT_QPA_PLATFORM="xcb")
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)
failures = 0
for arguments, status, out, err in cases:
    result = subprocess.run([program] + arguments, env=env, capture_output=True, text=True, timeout=60)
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
    print(("FAIL " if problems else "ok   ") + " ".join(arguments) + ("" if not problems else ": " + "; ".join(problems)))
    failures += bool(problems)
sys.exit(1 if failures else 0)
