#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs `cmake --install` into a staging folder and checks that what lands there is a desktop
program a menu and a software centre can find: the program, its desktop entry, its AppStream
metadata and its icon, all naming each other consistently."""
import argparse
import os
import stat
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from desktopentry import entry_problems

parser = argparse.ArgumentParser()
parser.add_argument("--build-dir", required=True)
parser.add_argument("--config", default="")
parser.add_argument("--source-dir", required=True)
parser.add_argument("--app-id", required=True)
args = parser.parse_args()

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def png_header(data):
    """(width, height, bit depth, colour type) from the IHDR chunk, which PNG puts first."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">IIBB", data[16:26])


icon_name = "tendrixer"
source_icon = os.path.join(args.source_dir, "packaging", f"{icon_name}.png")
expected = {
    "usr/bin/Tendrixer",
    f"usr/share/applications/{args.app_id}.desktop",
    f"usr/share/metainfo/{args.app_id}.metainfo.xml",
    f"usr/share/icons/hicolor/128x128/apps/{icon_name}.png",
    "usr/share/man/man1/Tendrixer.1.gz",
    "usr/share/bash-completion/completions/Tendrixer",
    "usr/share/doc/tendrixer/copyright",
    "usr/share/doc/tendrixer/changelog.gz",
}

with tempfile.TemporaryDirectory(prefix="stage-", dir=os.getcwd()) as stage:
    command = ["cmake", "--install", args.build_dir, "--prefix", "/usr"]
    if args.config:
        command += ["--config", args.config]
    result = subprocess.run(command, env=dict(os.environ, DESTDIR=stage), capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"cmake --install failed:\n{result.stdout}{result.stderr}")

    installed = set()
    for folder, _, files in os.walk(stage):
        for name in files:
            installed.add(os.path.relpath(os.path.join(folder, name), stage))
    for missing in sorted(expected - installed):
        fail(f"not installed: /{missing}")
    # Anything else would end up in the Debian package too.
    for extra in sorted(installed - expected):
        fail(f"installed but not expected: /{extra}")

    program = os.path.join(stage, "usr/bin/Tendrixer")
    if os.path.exists(program) and not os.stat(program).st_mode & stat.S_IXOTH:
        fail("/usr/bin/Tendrixer is not executable for every user")

    icon = os.path.join(stage, f"usr/share/icons/hicolor/128x128/apps/{icon_name}.png")
    if os.path.exists(icon):
        data = read(icon)
        header = png_header(data)
        if header != (128, 128, 8, 6):
            fail(f"the icon is not a 128x128 8-bit RGBA PNG: (width, height, depth, colour type) = {header}")
        if data != read(source_icon):
            fail("the installed icon differs from packaging/tendrixer.png")
        # Qt's resource compiler stores an already compressed PNG as it is.
        if os.path.exists(program) and data not in read(program):
            fail("the program does not embed the installed icon as its window icon")

    desktop_path = os.path.join(stage, f"usr/share/applications/{args.app_id}.desktop")
    if os.path.exists(desktop_path):
        for problem in entry_problems(desktop_path, icon_name):
            fail(problem)

    metainfo_path = os.path.join(stage, f"usr/share/metainfo/{args.app_id}.metainfo.xml")
    if os.path.exists(metainfo_path):
        root = ET.parse(metainfo_path).getroot()
        if root.findtext("id") != args.app_id:
            fail(f"the metadata's id {root.findtext('id')!r} is not {args.app_id!r}")
        launchables = [e.text for e in root.findall("launchable[@type='desktop-id']")]
        if launchables != [f"{args.app_id}.desktop"]:
            fail(f"the metadata launches {launchables}, not the installed {args.app_id}.desktop")
        binaries = [e.text for e in root.findall("provides/binary")]
        if binaries != ["Tendrixer"]:
            fail(f"the metadata provides the binaries {binaries}, not Tendrixer")
        media_types = [e.text for e in root.findall("provides/mediatype")]
        if "application/zip" not in media_types:
            fail(f"the metadata provides the media types {media_types}, not application/zip")

if failures:
    sys.exit(f"{len(failures)} problem(s) with the installed files")
print("the staged install is complete and consistent")
