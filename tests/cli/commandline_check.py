#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real program with command lines that must be answered on the terminal: exit
status, what it prints, and no window. The display is taken away, so a program that tried to
open its window would fail to start instead of answering. --print runs on archives made here,
and must change none of them; --rename renames archives in a folder of their own, and must never
overwrite a file; --playlist writes a playlist read back as the game's playlist mods read it;
--trash-duplicates moves duplicate downloads into a trash in the test's own data folder.

  commandline_check.py PROGRAM [REAL_MAPS]
"""
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

program = os.path.abspath(sys.argv[1])
real_maps = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
usage = ("Usage: Tendrixer [--help] [--version] [--pattern PATTERN] [--print [--json [--hash]] | --check | --rename | "
         "--playlist FILE [--title TEXT] [--force] | --games | --install FOLDER | --trash-duplicates] [PATH...]")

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


def song(path, title, author="Band", mapper="Kival", beatmap=None, hashable=True):
    """A song archive; with beatmap, its difficulty names a file of those bytes. Without hashable,
    its difficulty names a file below the archive's top, so that it has no map hash."""
    level = {"_difficulty": "Hard"}
    if beatmap is not None:
        level["_beatmapFilename"] = "Hard.dat"
    elif not hashable:
        level["_beatmapFilename"] = "maps/Hard.dat"
    info = {"_version": "2.0.0", "_songName": title, "_songAuthorName": author, "_levelAuthorName": mapper,
            "_difficultyBeatmapSets": [{"_difficultyBeatmaps": [level]}]}
    text = json.dumps(info).encode()
    with open(path, "wb") as file, zipfile.ZipFile(file, "w") as archive:
        archive.writestr("Info.dat", text)
        if beatmap is not None:
            archive.writestr("Hard.dat", beatmap)
    return hashlib.sha1(text + (beatmap or b"")).hexdigest()


os.mkdir("box")
hashed = song("a.zip", "Alpha", beatmap=b'{"_notes":[]}')
song("box/b.zip", "Beta", hashable=False)
song("box/c.zip", "Beta", hashable=False)  # the same name as b.zip, in the same folder
song(b"caf\xe9.zip", "Latin", hashable=False)
song("-dash.zip", "Dash")
song("blank.zip", "", "")
song("3f9a1c.zip", "Sail", "AWOLNATION")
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
    (["--print", "/no/such/path"], 1, "", "Some of the paths given could not be looked through; the song archives in "
     "them were not read:\n/no/such/path: no such file or folder\n"),
    (["--rename", "/no/such/path"], 1, "", "Some of the paths given could not be looked through"),
    # An empty path list from a script is bad use, not a quiet success.
    (["--print"], 2, "", f"--print needs at least one PATH.\n{usage}\nTry 'Tendrixer --help' for more information.\n"),
    (["--rename"], 2, "", f"--rename needs at least one PATH.\n{usage}\n"),
    (["--print", "--json", "--pattern", "{song}"], 2, "", "--print needs at least one PATH."),
    (["--rename", "--"], 2, "", "--rename needs at least one PATH."),
    (["--print", "--bogus"], 2, "", "Unknown option 'bogus'."),
    (["--print", "--pattern", "{key} ({song} - {mapper})", "3f9a1c.zip", "a.zip"], 0,
     "3f9a1c.zip\t3f9a1c (Sail - Kival).zip\t\na.zip\ta (Alpha - Kival).zip\t\n", ""),  # "a" is hex too
    (["--pattern", "{artist}", "--print", "a.zip"], 2, "",
     "The name pattern \"{artist}\" cannot work: There is no field {artist}"),
    (["--pattern", "{artist}", "a.zip"], 2, "", "cannot work"),  # answered before a window would open
    (["--print", "--rename", "a.zip"], 2, "", "--print and --rename cannot be given together."),
    (["--json", "a.zip"], 2, "", "--json goes with --print."),
    (["--print", "--hash", "a.zip"], 2, "", "--hash goes with --print --json."),
    (["--playlist", "p.bplist"], 2, "", f"--playlist needs at least one PATH.\n{usage}\n"),
    (["--playlist"], 2, "", "Missing value after '--playlist'."),
    (["--playlist", "p.bplist", "--print", "a.zip"], 2, "", "--playlist goes with neither --print nor --rename."),
    (["--force", "a.zip"], 2, "", "--force goes with --playlist."),
    (["--print", "--title", "T", "a.zip"], 2, "", "--title goes with --playlist."),
    (["--check"], 2, "", "--check needs at least one PATH."),
    (["--check", "--print", "a.zip"], 2, "", "--check goes with none of --print, --rename, --playlist and --games."),
    (["--check", "--json", "a.zip"], 2, "", "--json goes with --print."),
    (["--playlist", "notes.txt", "a.zip"], 2, "", "notes.txt: exists; --force replaces it."),
    (["--games", "a.zip"], 2, "", "--games takes no PATH"),
    (["--games", "--", "a.zip"], 2, "", "--games takes no PATH"),
    (["--games", "--print", "a.zip"], 2, "", "--games goes with none of --print, --rename and --playlist."),
    (["--rename", "--games"], 2, "", "--games goes with none of"),
    (["--games", "--playlist", "p.bplist"], 2, "", "--games goes with none of"),
    (["--install", "nowhere", "a.zip"], 2, "", "--install needs a FOLDER that exists: nowhere"),
    (["--install", "."], 2, "", f"--install needs at least one PATH.\n{usage}\n"),
    (["--install", ".", "--print", "a.zip"], 2, "", "--install goes with none of"),
    (["--games", "--install", "."], 2, "", "goes with none of"),
    (["--trash-duplicates"], 2, "", f"--trash-duplicates needs at least one PATH.\n{usage}\n"),
    (["--trash-duplicates", "--rename", "a.zip"], 2, "",
     "--trash-duplicates goes with none of --print, --check, --rename, --playlist, --games and --install."),
    (["--trash-duplicates", "--install", ".", "a.zip"], 2, "", "--trash-duplicates goes with none of"),
    (["--trash-duplicates", "--title", "T", "a.zip"], 2, "", "--title goes with --playlist."),
    # The test's own empty home folder holds no game.
    (["--games"], 1, "", "No song folder of an installed Beat Saber was found"),
]

home = tempfile.TemporaryDirectory()
env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, ".config"),
           XDG_CACHE_HOME=os.path.join(home.name, ".cache"), XDG_DATA_HOME=os.path.join(home.name, ".local/share"))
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
    # Nothing was dropped on the terminal: its words are its own, not the window's.
    if "drop" in (result.stdout + result.stderr).lower():
        problems.append(f"it speaks of dropping: {result.stdout + result.stderr!r}")
    words = " ".join(a if isinstance(a, str) else a.decode("utf-8", "replace") for a in arguments)
    print(("FAIL " if problems else "ok   ") + words + ("" if not problems else ": " + "; ".join(problems)))
    failures += bool(problems)



def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    failures += not ok


# --print --json: a JSON object per line, paths that are no UTF-8 included, and the map hash.
result = subprocess.run([program, "--print", "--json", "--hash", "a.zip", b"caf\xe9.zip", "box"], env=env,
                        capture_output=True, timeout=60)
lines = [json.loads(line) for line in result.stdout.decode("ascii").splitlines()]
check("--print --json: one object per archive", [os.fsencode(line["path"]) for line in lines] ==
      [b"a.zip", b"caf\xe9.zip", b"box/b.zip", b"box/c.zip"], repr(lines))
check("--print --json: the values and the name", lines[0] | {"hash": None} == {
    "path": "a.zip", "kind": "archive", "name": "Band - Alpha (Hard).zip", "songName": "Alpha", "songAuthor": "Band",
    "levelAuthor": "Kival", "levels": "Hard", "key": "a", "warnings": [], "problems": [], "hash": None},
      repr(lines[0]))
check("--print --json --hash: the hash as the map sites compute it", lines[0]["hash"] == hashed, repr(lines[0]))
check("--print --json --hash: null where it cannot be computed", lines[1]["hash"] is None, repr(lines[1]))
check("--print --json: warnings with a code and their text", lines[2]["warnings"] ==
      [{"code": "same-name-in-folder", "text": clash}], repr(lines[2]))
check("--print --json: exit status 1 with a warning", result.returncode == 1, str(result.returncode))

# --check: a line for each song the game would not take, nothing for a healthy one; --print --json
# gives the same problems with their codes.
os.mkdir("checks")
folder_missing = "The difficulty file maps/Hard.dat is missing: the game leaves that difficulty out, and the map's " \
                 "hash differs from the map site's."
def checked(path, info, members):
    with open(path, "wb") as file, zipfile.ZipFile(file, "w") as archive:
        archive.writestr("info.dat", json.dumps(info))
        for name, data in members.items():
            archive.writestr(name, data)
level = {"_difficulty": "Hard", "_beatmapFilename": "Hard.dat"}
old = {"_version": "2.0.0", "_songName": "Fine", "_songAuthorName": "Band", "_songFilename": "song.egg",
       "_difficultyBeatmapSets": [{"_difficultyBeatmaps": [level]}]}
checked("checks/fine.zip", old, {"song.egg": b"OggS\0\2" + bytes(20), "Hard.dat": b"{}"})
checked("checks/wav.zip", old, {"SONG.EGG": b"RIFF\0\0\0\0WAVEfmt ", "Hard.dat": b"{}"})
mods = dict(level, _customData={"_requirements": ["Noodle Extensions", "Chroma"]})
checked("checks/odd.zip", dict(old, _difficultyBeatmapSets=[{"_difficultyBeatmaps": [mods, dict(mods, _difficulty="Easy")]}]),
        {"song.egg": b"ID3\3\0", "Hard.dat": b"{}"})
song("checks/nested.zip", "Nested", hashable=False)
expected = ("checks/odd.zip\tThe song's audio file song.egg is not Ogg or WAV audio: the game will not play it.; "
            "Needs the mods: Noodle Extensions, Chroma.\n"
            f"checks/nested.zip\t{folder_missing}\n")
result = subprocess.run([program, "--check", "checks/fine.zip", "checks/wav.zip", "checks/odd.zip", "checks/nested.zip"],
                        env=env, capture_output=True, timeout=60)
check("--check: a line for each song with a problem, exit status 1",
      (result.returncode, result.stdout.decode(), result.stderr) == (1, expected, b""), repr(result))
result = subprocess.run([program, "--check", "checks/fine.zip", "checks/wav.zip"], env=env, capture_output=True,
                        timeout=60)
check("--check: healthy songs, no line and exit status 0", (result.returncode, result.stdout, result.stderr) ==
      (0, b"", b""), repr(result))
result = subprocess.run([program, "--print", "--json", "checks/odd.zip", "checks/fine.zip"], env=env,
                        capture_output=True, timeout=60)
lines = [json.loads(line) for line in result.stdout.decode().splitlines()]
check("--print --json: problems with a code and their text", [line["problems"] for line in lines] == [[
    {"code": "audio-not-ogg", "text": "The song's audio file song.egg is not Ogg or WAV audio: the game will not play it."},
    {"code": "needs-mods", "text": "Needs the mods: Noodle Extensions, Chroma."}], []], repr(lines))
shutil.rmtree("checks")

# Three downloads of one song, two of them the same map: the terminal words each file's warnings
# as the window does, the same with --json as without, naming the files they speak of.
os.mkdir("three")
song("three/x.zip", "Gamma", beatmap=b'{"_notes":[1]}')
song("three/y.zip", "Gamma", beatmap=b'{"_notes":[1]}')
song("three/z.zip", "Gamma", beatmap=b'{"_notes":[2]}')
plain = subprocess.run([program, "--print", "three"], env=env, capture_output=True, timeout=60)
as_json = subprocess.run([program, "--print", "--json", "three"], env=env, capture_output=True, timeout=60)
said = {line.split("\t")[0]: line.split("\t")[2] for line in plain.stdout.decode().splitlines()}
lines = {line["path"]: line for line in map(json.loads, as_json.stdout.decode("ascii").splitlines())}
check("--print and --print --json say the same of each file",
      {path: " ".join(warning["text"] for warning in line["warnings"]) for path, line in lines.items()} == said,
      repr(said) + " / " + repr(lines))
namesake = [w["text"] for w in lines["three/x.zip"]["warnings"] if w["code"] == "different-map-same-name"]
check("--print --json: beside a duplicate, the namesake is named",
      namesake == ["three/z.zip is a different map with the same name: change a value to tell them apart."],
      repr(lines["three/x.zip"]["warnings"]))
before["three"] = os.stat("three").st_mtime_ns

# Song folders: a folder holding info.dat is one song, named without an extension, its key its
# whole name; nothing inside it is looked for.
os.makedirs("levels/3f9a1c/inner")
with open("levels/3f9a1c/Info.dat", "wb") as info:
    info.write(json.dumps({"_version": "2.0.0", "_songName": "Sail", "_songAuthorName": "AWOLNATION",
                           "_levelAuthorName": "Kival", "_difficultyBeatmapSets": []}).encode())
song("levels/3f9a1c/inner/x.zip", "Inside")
song("levels/5d02.zip", "Zip")
result = subprocess.run([program, "--print", "--json", "--pattern", "{key} ({song} - {mapper})", "levels"], env=env,
                        capture_output=True, timeout=60)
lines = [json.loads(line) for line in result.stdout.decode("ascii").splitlines()]
check("--print --json: a song folder is one song of its own kind",
      [(line["path"], line["kind"], line["name"], line["key"]) for line in lines] ==
      [("levels/5d02.zip", "archive", "5d02 (Zip - Kival).zip", "5d02"),
       ("levels/3f9a1c", "folder", "3f9a1c (Sail - Kival)", "3f9a1c")], repr(lines))
before["levels"] = os.stat("levels").st_mtime_ns


# --playlist: the fields BeatSaberPlaylistsLib reads, each map once, in the paths' order.
os.mkdir("lists")


def v4song(path, title, cover=None):
    """A version-4 song archive with one difficulty, and a cover when given."""
    info = {"version": "4.0.0", "song": {"title": title, "author": "Band"}, "audio": {"audioDataFilename": "A.dat"},
            "coverImageFilename": "cover.png",
            "difficultyBeatmaps": [{"characteristic": "Lawless", "difficulty": "Expert", "beatmapDataFilename": "E.dat",
                                    "beatmapAuthors": {"mappers": ["Kival"]}}]}
    text = json.dumps(info).encode()
    with open(path, "wb") as file, zipfile.ZipFile(file, "w") as archive:
        archive.writestr("info.dat", text)
        archive.writestr("A.dat", b"{}")
        archive.writestr("E.dat", b'{"colorNotes":[]}')
        if cover is not None:
            archive.writestr("cover.png", cover)
    return hashlib.sha1(text + b"{}" + b'{"colorNotes":[]}').hexdigest().upper()


def png(width, height):
    """The start of a PNG whose header claims the size: the terminal reads no further."""
    ihdr = b"IHDR" + width.to_bytes(4, "big") + height.to_bytes(4, "big") + b"\x08\x02\x00\x00\x00"
    return b"\x89PNG\r\n\x1a\n" + (13).to_bytes(4, "big") + ihdr + b"\0\0\0\0"


small = png(256, 256)
newer = v4song("lists/2cd (New - Kival).zip", "New", small)
sources = ["a.zip", "lists/2cd (New - Kival).zip", "box/b.zip", "three/x.zip", "three/y.zip"]
title = 'Mix "one" caf\u00e9 \u266a'
result = subprocess.run([program, "--playlist", "lists/mix.bplist", "--title", title] + sources, env=env,
                        capture_output=True, timeout=60)
out = result.stdout.decode("utf-8", "replace").splitlines()
check("--playlist: exit status 1 with songs left out", result.returncode == 1, str(result.returncode))
check("--playlist: a line for each song left out, and one for the file", out == [
    "box/b.zip: left out: its map hash cannot be computed, and the game finds a playlist's songs by it",
    "three/y.zip: left out: the same map as three/x.zip",
    "lists/mix.bplist: a playlist of 3 songs"], repr(out))
raw = open("lists/mix.bplist", "rb").read()
check("--playlist: UTF-8 without a byte-order mark", not raw.startswith(b"\xef\xbb\xbf"), repr(raw[:8]))
playlist = json.loads(raw.decode("utf-8"))
songs = playlist["songs"]
check("--playlist: title, author, description", playlist["playlistTitle"] == title and playlist["playlistAuthor"]
      and playlist["playlistDescription"].endswith(", 3 songs")
      and playlist["playlistDescription"][:10].count("-") == 2, repr(playlist | {"songs": None}))
check("--playlist: the cover as the library decodes it: base64 of the PNG",
      base64.b64decode(playlist["image"][playlist["image"].find(",") + 1:]) == small, repr(playlist.get("image")))
gamma = hashlib.sha1(json.dumps({"_version": "2.0.0", "_songName": "Gamma", "_songAuthorName": "Band",
                                 "_levelAuthorName": "Kival", "_difficultyBeatmapSets": [{"_difficultyBeatmaps": [
                                     {"_difficulty": "Hard", "_beatmapFilename": "Hard.dat"}]}]}).encode()
                     + b'{"_notes":[1]}').hexdigest().upper()
check("--playlist: one song per map, with hash, level id, names and key where there is one",
      [{k: v for k, v in song.items() if k != "difficulties"} for song in songs] == [
          {"hash": hashed.upper(), "levelid": "custom_level_" + hashed.upper(), "songName": "Alpha",
           "levelAuthorName": "Kival", "key": "a"},
          {"hash": newer, "levelid": "custom_level_" + newer, "songName": "New", "levelAuthorName": "Kival",
           "key": "2cd"},
          {"hash": gamma, "levelid": "custom_level_" + gamma, "songName": "Gamma", "levelAuthorName": "Kival"}],
      repr(songs))
check("--playlist: difficulties of both formats", [song["difficulties"] for song in songs] == [
    [], [{"characteristic": "Lawless", "name": "Expert"}], []], repr(songs))

# An existing playlist is kept without --force, replaced with it, and kept when writing fails.
result = subprocess.run([program, "--playlist", "lists/mix.bplist", "a.zip"], env=env, capture_output=True,
                        timeout=60)
check("--playlist: an existing file is bad use without --force", result.returncode == 2
      and open("lists/mix.bplist", "rb").read() == raw, str(result.returncode))
big = v4song("lists/big.zip", "Big", png(1024, 1024))
result = subprocess.run([program, "--playlist", "lists/mix.bplist", "--force", "lists/big.zip"], env=env,
                        capture_output=True, timeout=60)
replaced = json.loads(open("lists/mix.bplist", "rb").read())
check("--playlist --force: replaced, its title from the file name, no cover too large",
      result.returncode == 0 and replaced["playlistTitle"] == "mix" and "image" not in replaced
      and [song["hash"] for song in replaced["songs"]] == [big] and sorted(os.listdir("lists")) ==
      ["2cd (New - Kival).zip", "big.zip", "mix.bplist"], f"{result.returncode} {replaced} {os.listdir('lists')}")
kept = open("lists/mix.bplist", "rb").read()
os.chmod("lists", 0o555)
# Root writes in a read-only folder; without its power to override permissions it cannot.
as_user = ["setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search"] if os.geteuid() == 0 else []
result = subprocess.run(as_user + [program, "--playlist", "lists/mix.bplist", "--force", "a.zip"], env=env,
                        capture_output=True, timeout=60)
os.chmod("lists", 0o755)
check("--playlist: a failed write leaves the old file and nothing beside it", result.returncode == 1
      and open("lists/mix.bplist", "rb").read() == kept and "not written" in result.stderr.decode()
      and sorted(os.listdir("lists")) == ["2cd (New - Kival).zip", "big.zip", "mix.bplist"],
      f"{result.returncode} {result.stderr!r} {os.listdir('lists')}")
shutil.rmtree("lists")

# Real maps: the hashes and difficulties the map sites give.
if real_maps:
    result = subprocess.run([program, "--playlist", "real.bplist", os.path.join(real_maps, "venom.zip"),
                             os.path.join(real_maps, "six60-never-enough")], env=env, capture_output=True, timeout=60)
    songs = json.loads(open("real.bplist", "rb").read())["songs"]
    check("--playlist: real maps' hashes and difficulties", result.returncode == 0 and [
        (song["hash"], song["difficulties"]) for song in songs] == [
        ("61A4FEF0070EF3240A97C15DEAE52AB9ADDCEAA5", [{"characteristic": "Standard", "name": "Hard"}]),
        ("40D49DB6965FA2599ABCB313E4426FE0699D1D94", [{"characteristic": "Standard", "name": "ExpertPlus"}])],
          repr(songs))
    os.remove("real.bplist")
else:
    print("skip --playlist on real maps: no folder of them given")

after = {name: os.stat(name).st_mtime_ns for name in os.listdir(".")}
if after != before:
    print("FAIL --print changed the folder")
    failures += 1

# --rename: what has a warning is left, nothing is overwritten, and every line says what became
# of its archive.
os.mkdir("rename")
os.chdir("rename")
song("b.zip", "Same", hashable=False)
song("c.zip", "Same", hashable=False)  # a clash: both are left
song("taken.zip", "Taken")
with open("Band - Taken (Hard).zip", "wb") as other:
    other.write(b"someone else's file")
song(b"caf\xe9.zip", "Latin")
song("Band - Done (Hard).zip", "Done")
os.mkdir("c1c8e2b9")
with open("c1c8e2b9/info.dat", "wb") as info:
    info.write(json.dumps({"_songName": "Folder", "_songAuthorName": "Band", "_difficultyBeatmapSets": []}).encode())
contents = {name: open(name, "rb").read() for name in os.listdir(b".") if os.path.isfile(name)}
result = subprocess.run([program, "--rename", "."], env=env, capture_output=True, timeout=60)
out = result.stdout.decode("utf-8", "replace").splitlines()
check("--rename: exit status 1 when some are left", result.returncode == 1, str(result.returncode))
check("--rename: a line for each archive", out == [
    "./Band - Done (Hard).zip: already has its name",
    f"./b.zip: left as it is: {clash}",
    f"./c.zip: left as it is: {clash}",
    "./caf\ufffd.zip \u2192 Band - Latin (Hard).zip",
    "./taken.zip: left as it is: A file with this name already exists in the folder.",
    "./c1c8e2b9 \u2192 Band - Folder",
], repr(out))
renamed = {name: open(name, "rb").read() for name in os.listdir(b".") if os.path.isfile(name)}
expected = dict(contents)
expected[b"Band - Latin (Hard).zip"] = expected.pop(b"caf\xe9.zip")
check("--rename: a song folder renamed with what it holds", sorted(os.listdir("Band - Folder")) == ["info.dat"]
      and not os.path.exists("c1c8e2b9"), repr(sorted(os.listdir("."))))
check("--rename: nothing overwritten, only the archive without a warning renamed", renamed == expected,
      repr(sorted(renamed)))
result = subprocess.run([program, "--rename", "Band - Done (Hard).zip", "Band - Latin (Hard).zip"], env=env,
                        capture_output=True, timeout=60)
check("--rename: exit status 0 when every archive has its name", result.returncode == 0,
      str(result.returncode) + " " + result.stdout.decode("utf-8", "replace"))

# --games: a fake home folder with Steam, a library elsewhere whose name is no UTF-8 (listed in
# libraryfolders.vdf as the file system's bytes), a link as Steam makes it, and a version manager.
games_home = tempfile.mkdtemp(dir=work.name)
steam = os.path.join(games_home, ".local/share/Steam")
library = os.path.join(games_home.encode(), b"Caf\xe9 Library")
os.makedirs(os.path.join(steam, "steamapps"))
os.makedirs(os.path.join(games_home, ".steam"))
os.symlink(steam, os.path.join(games_home, ".steam/steam"))
with open(os.path.join(steam, "steamapps/libraryfolders.vdf"), "wb") as vdf:
    vdf.write(b'"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"' + steam.encode() + b'"\n\t}\n\t"1"\n\t{\n'
              b'\t\t"path"\t\t"' + library + b'"\n\t}\n}\n')
os.makedirs(os.path.join(library, b"steamapps/common/Beat Saber/Beat Saber_Data"))
with open(os.path.join(library, b"steamapps/appmanifest_620980.acf"), "wb") as manifest:
    manifest.write(b'"AppState"\n{\n\t"appid"\t\t"620980"\n\t"installdir"\t\t"Beat Saber"\n}\n')
instance = os.path.join(games_home, "BSManager/BSInstances/1.29.1/Beat Saber_Data/CustomLevels")
os.makedirs(instance)
games_env = dict(env, HOME=games_home)
result = subprocess.run([program, "--games"], env=games_env, capture_output=True, timeout=60)
made = os.path.join(library, b"steamapps/common/Beat Saber/Beat Saber_Data/CustomLevels")
check("--games: each song folder once, one a line, as the file system's bytes", result.returncode == 0
      and result.stdout.split(b"\n") == [made, instance.encode(), b""] and not result.stderr,
      f"{result.returncode} {result.stdout!r} {result.stderr!r}")
check("--games: a Steam game's CustomLevels is made", os.path.isdir(made), repr(made))
result = subprocess.run([program, "--games", "-platform", "offscreen"], env=games_env, capture_output=True, timeout=60)
check("--games: the toolkit's options pass", result.returncode == 0, f"{result.returncode} {result.stderr!r}")

# --install: a line for each song, the same map not twice, a name taken by something else left alone.
os.chdir(work.name)
check("--install: a FOLDER that does not exist is not made", not os.path.exists("nowhere"))
os.makedirs("install/Levels")
os.chdir("install")
song("one.zip", "One")
song("two.zip", "Two")
with open("Levels/Band - Two (Hard)", "wb") as file:
    file.write(b"mine")
result = subprocess.run([program, "--install", "Levels", "one.zip", "two.zip"], env=env, capture_output=True,
                        timeout=60)
check("--install: one installed, one whose name is taken, exit 1", result.returncode == 1 and result.stdout.split(
    b"\n") == ["one.zip \u2192 Levels/Band - One (Hard)".encode(), b"two.zip: not installed: Band - Two (Hard) holds something else",
               b""], f"{result.returncode} {result.stdout!r} {result.stderr!r}")
check("--install: the song's folder holds its info.dat", os.path.isfile("Levels/Band - One (Hard)/Info.dat"))
with open("Levels/Band - Two (Hard)", "rb") as file:
    check("--install: a file of the name is left as it was", file.read() == b"mine")
result = subprocess.run([program, "--install", "Levels", "one.zip"], env=env, capture_output=True, timeout=60)
check("--install: the same map again is already installed, exit 0", result.returncode == 0
      and result.stdout == b"one.zip: Already installed as Band - One (Hard)\n", f"{result.returncode} {result.stdout!r}")
check("--install: nothing hidden left", sorted(os.listdir("Levels")) == ["Band - One (Hard)", "Band - Two (Hard)"],
      repr(os.listdir("Levels")))

# --trash-duplicates: of each map under one name one stays, the one already named so, else the
# first; the others go to the trash of the test's own data folder, and a path that cannot be read
# makes it exit 1 all the same.
os.chdir(work.name)
os.makedirs("dups/folders")
os.chdir("dups")
trash = os.path.join(home.name, ".local/share/Trash")
song("a.zip", "Gamma")
shutil.copy("a.zip", "b.zip")
shutil.copy("a.zip", b"caf\xe9.zip")
song("c.zip", "Delta")
shutil.copy("c.zip", "Band - Delta (Hard).zip")
song("d.zip", "Delta", beatmap=b"another map")  # the same name, another map
for name in ("folders/3f9a", "folders/3f9a (1)"):
    os.mkdir(name)
    with open(name + "/Info.dat", "w") as info:
        json.dump({"_version": "2.0.0", "_songName": "Epsilon", "_songAuthorName": "Band", "_levelAuthorName": "K",
                   "_difficultyBeatmapSets": []}, info)
result = subprocess.run([program, "--trash-duplicates", "--pattern", "{author} - {song} ({levels})", ".", "gone.zip"],
                        env=env, capture_output=True, timeout=60)
lines = sorted(result.stdout.split(b"\n"))
check("--trash-duplicates: a line for each duplicate that went, naming the one that stays, exit 1 for the path",
      result.returncode == 1 and lines == sorted([
          b"", b"./b.zip \xe2\x86\x92 trash (the same map as ./a.zip)",
          b"./caf\xe9.zip \xe2\x86\x92 trash (the same map as ./a.zip)",
          b"./c.zip \xe2\x86\x92 trash (the same map as ./Band - Delta (Hard).zip)",
          b"./folders/3f9a (1) \xe2\x86\x92 trash (the same map as ./folders/3f9a)"])
      and b"gone.zip: no such file or folder" in result.stderr, f"{result.returncode} {result.stdout!r} {result.stderr!r}")
check("--trash-duplicates: the ones that stay stay", sorted(os.listdir(".")) == ["Band - Delta (Hard).zip", "a.zip",
      "d.zip", "folders"] and os.listdir("folders") == ["3f9a"], repr(os.listdir(".")))
check("--trash-duplicates: the others are in the trash with their records",
      sorted(os.listdir(os.path.join(trash, "files"))) == ["3f9a (1)", "b.zip", "c.zip", "caf\udce9.zip"]
      and sorted(os.listdir(os.path.join(trash, "info"))) == ["3f9a (1).trashinfo", "b.zip.trashinfo",
                                                               "c.zip.trashinfo", "caf\udce9.zip.trashinfo"],
      repr(os.listdir(trash)))
with open(os.path.join(trash, "info/b.zip.trashinfo")) as info:
    check("--trash-duplicates: the record names the file's old path",
          info.read().startswith(f"[Trash Info]\nPath={os.getcwd()}/b.zip\n"), os.getcwd())
result = subprocess.run([program, "--trash-duplicates", "."], env=env, capture_output=True, timeout=60)
check("--trash-duplicates: with none left, nothing to say, exit 0", result.returncode == 0 and not result.stdout
      and not result.stderr, f"{result.returncode} {result.stdout!r} {result.stderr!r}")

# A drive whose trash is no folder of the user's: the duplicate stays, and the line says why.
drive = os.path.join(work.name, "drive")
os.mkdir(drive)
mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tendrixer-test", drive],
                         capture_output=True).returncode == 0
if not mounted:
    print("skip --trash-duplicates on a drive without a trash: cannot mount a tmpfs here")
else:
    try:
        with open(os.path.join(drive, f".Trash-{os.getuid()}"), "w") as blocker:
            blocker.write("not a folder")
        song(os.path.join(drive, "a.zip"), "Zeta")
        shutil.copy(os.path.join(drive, "a.zip"), os.path.join(drive, "b.zip"))
        result = subprocess.run([program, "--trash-duplicates", drive], env=env, capture_output=True, timeout=60)
        check("--trash-duplicates: on a drive without a trash it stays, exit 1", result.returncode == 1
              and result.stdout == f"{drive}/b.zip: its drive has no trash of yours, so it stays where it is\n".encode()
              and sorted(os.listdir(drive)) == [f".Trash-{os.getuid()}", "a.zip", "b.zip"],
              f"{result.returncode} {result.stdout!r} {result.stderr!r} {os.listdir(drive)}")
    finally:
        subprocess.run(["umount", "-l", drive])

os.chdir("/")
work.cleanup()
home.cleanup()
sys.exit(1 if failures else 0)
