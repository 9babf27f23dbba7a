# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What an installed desktop entry must say: it starts the program with the chosen files, so
that file managers offer "Open With Tendrixer" for ZIP archives."""
import configparser


def entry_problems(path, icon_name="tendrixer"):
    """The problems of the desktop entry at path, as plain sentences; none when it is right."""
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    if not entry.has_section("Desktop Entry"):
        return [f"{path} has no [Desktop Entry] group"]
    section = entry["Desktop Entry"]
    problems = []
    exec_line = section.get("Exec", "")
    if exec_line != "Tendrixer %F":
        problems.append(f"Exec={exec_line!r} is not 'Tendrixer %F', which starts the program with the files chosen")
    mime_types = [t for t in section.get("MimeType", "").split(";") if t]
    if "application/zip" not in mime_types:
        problems.append(f"MimeType={section.get('MimeType')!r} does not offer the program for ZIP archives")
    if section.get("Icon") != icon_name:
        problems.append(f"Icon={section.get('Icon')!r} does not name the installed icon {icon_name!r}")
    if section.get("Name") != "Tendrixer":
        problems.append(f"Name={section.get('Name')!r} is not Tendrixer")
    return problems
