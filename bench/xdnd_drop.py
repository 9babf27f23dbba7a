#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a real XDND drop of many song archives from a GTK file source onto Tendrixer.

  xdnd_drop.py --program PATH [--hook SO] [--count N | --archives DIR] [--tmpdir DIR]
               [--rounds R] [--timeout S] [--keep]

Starts Xvfb, a D-Bus session bus and the AT-SPI bus (so Qt's accessibility bridge runs), the
program with bench/loop_watch_hook.cpp preloaded and TMPDIR in a fresh folder inside --tmpdir,
and a GTK 3 window offering the archives as text/uri-list. xdotool presses the mouse on that
window, drags onto the program's window and lets go. Each round uses a fresh program. Prints:

  drop_to_answer_s     button release until the source's drag ends (the target's XdndFinished,
                       or GTK giving up, which is then said)
  drop_to_last_row_s   button release until the list "lsFiles" holds N rows
  drop_to_idle_s       button release until the GUI thread ticks again after the last row
  max_stretch_ms       longest time the GUI thread spent away from any event loop in between
  python_zipfile_s     bench/zipfile_reference.py reading info.dat of the same N archives
  ratio_last_row_to_python

and a machine line. Exits non-zero with a message when a step fails or times out.

  --program PATH   the Tendrixer binary (required)
  --hook SO        built loop_watch_hook (default: built here with g++ and pkg-config Qt6Widgets)
  --count N        archives to make (default 20000)
  --archives DIR   use the *.zip in DIR; made there with --count when DIR holds none (then kept)
  --tmpdir DIR     where the program's TMPDIR goes, e.g. /dev/shm or /var/tmp (default: $TMPDIR
                   or /tmp)
  --rounds R       drops, each onto a fresh program; figures are medians (default 1)
  --timeout S      seconds any one wait may take (default 120)
  --keep           keep archives this run made, and the log folder

"Drop" is the moment GDK reports the drop performed at the source (it sends XdndDrop on the
button release); the program's side is read from the hook, on the same monotonic clock.

  python3 bench/xdnd_drop.py --program build/src/app/Tendrixer --count 5000 --tmpdir /dev/shm --rounds 3
  python3 bench/xdnd_drop.py --program build/src/app/Tendrixer --count 20000 --tmpdir /var/tmp --rounds 3

Needs Xvfb, xdotool, dbus-daemon, /usr/libexec/at-spi-bus-launcher, python3-gi with
gir1.2-gtk-3.0 (for the source; run with /usr/bin/python3 when this interpreter lacks gi).
"""

import argparse
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import queue
import uuid
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCREEN = (1920, 1080)
SOURCE_RECT = (20, 100, 340, 300)  # x, y, width, height
PROGRAM_AT = (400, 100)
MARKER = "XDND_DROP_RUN"


class Failure(Exception):
    pass


def now_ns():
    return time.monotonic_ns()


# ---------------------------------------------------------------------------------------------
# The drag source, run as a child process of the harness.

def run_source(folder, rect):
    import gi
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk

    def say(*words):
        print(*words, flush=True)

    uris = [Path(folder, name).resolve().as_uri() for name in sorted(os.listdir(folder)) if name.endswith(".zip")]
    state = {"dragging": False, "accepted": False}

    window = Gtk.Window(title="xdnd drag source")
    window.set_default_size(rect[2], rect[3])
    window.move(rect[0], rect[1])
    box = Gtk.EventBox()
    box.add(Gtk.Label(label=f"{len(uris)} archives"))
    window.add(box)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                        Gdk.DragAction.COPY)

    def watch_status(context):
        # The target's XdndStatus shows up as the action it accepted.
        if state["dragging"] and not state["accepted"] and context.get_selected_action() != 0:
            state["accepted"] = True
            say("accepted_ns", now_ns())
        return state["dragging"] and not state["accepted"]

    def on_begin(_widget, context):
        state["dragging"] = True
        say("begin_ns", now_ns())
        GLib.timeout_add(5, watch_status, context)
        # GDK runs the drag itself and keeps the button release from GTK; these are its own
        # word for the drop (XdndDrop sent), the answer (XdndFinished) and giving up.
        context.connect("drop-performed", lambda *_: say("release_ns", now_ns()))
        context.connect("dnd-finished", lambda *_: say("finished_ns", now_ns()))
        context.connect("cancel", lambda _c, reason: say("cancel_ns", now_ns(), reason.value_nick))

    def on_data_get(_widget, _context, data, _info, _time):
        start = now_ns()
        data.set_uris(uris)
        say("data_get_ns", start, now_ns())

    def on_failed(_widget, _context, result):
        say("failed_ns", now_ns(), result.value_nick)
        return True  # no snap-back animation to delay drag-end

    def on_end(_widget, _context):
        state["dragging"] = False
        say("end_ns", now_ns())

    box.connect("drag-begin", on_begin)
    box.connect("drag-data-get", on_data_get)
    box.connect("drag-failed", on_failed)
    box.connect("drag-end", on_end)
    box.connect("drag-data-delete", lambda *_: say("delete_ns", now_ns()))
    window.connect("map-event", lambda *_: say("mapped_ns", now_ns()))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    say("uris", len(uris))
    Gtk.main()


# ---------------------------------------------------------------------------------------------
# Processes and their output.

class Processes:
    """Everything started here carries a marker in its environment, so daemons that leave
    their process group (activated D-Bus services) are still found and ended at the end."""

    def __init__(self, log_dir):
        self.marker = uuid.uuid4().hex
        self.log_dir = log_dir
        self.children = []
        self.lines = queue.Queue()

    def env(self, extra=None, drop=()):
        env = {k: v for k, v in os.environ.items() if k not in drop}
        env[MARKER] = self.marker
        env.update(extra or {})
        return env

    def start(self, name, argv, env, read_stdout=False, pass_fds=()):
        err = open(self.log_dir / f"{name}.err", "ab")
        out = subprocess.PIPE if read_stdout else open(self.log_dir / f"{name}.out", "ab")
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                start_new_session=True, pass_fds=pass_fds)
        proc.name = name
        self.children.append(proc)
        if read_stdout:
            threading.Thread(target=self._read, args=(name, proc.stdout), daemon=True).start()
        return proc

    def _read(self, name, stream):
        for raw in stream:
            self.lines.put((name, raw.decode("utf-8", "replace").split(), now_ns()))
        self.lines.put((name, None, now_ns()))

    def stop(self, proc, grace=5.0):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(grace)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        if proc in self.children:
            self.children.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.children)):
            self.stop(proc)
        for pid in self.marked_pids():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def marked_pids(self):
        wanted = f"{MARKER}={self.marker}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if wanted in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def tail(self, name, count=15):
        text = []
        for suffix in ("out", "err"):
            path = self.log_dir / f"{name}.{suffix}"
            if path.exists() and path.stat().st_size:
                lines = path.read_text("utf-8", "replace").splitlines()[-count:]
                text.append(f"--- {path.name} (last {len(lines)} lines)\n" + "\n".join(lines))
        return "\n".join(text)


def run(argv, env, timeout=30):
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout.decode()


def wait_until(what, timeout, check, step=0.05):
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(step)


# ---------------------------------------------------------------------------------------------
# Desktop: Xvfb, session bus, accessibility bus.

def start_desktop(procs, runtime_dir, timeout):
    read_fd, write_fd = os.pipe()
    procs.start("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                "-nolisten", "tcp", "-noreset"], procs.env(), pass_fds=(write_fd,))
    os.close(write_fd)
    number = read_line(read_fd, timeout, "Xvfb to pick a display")
    if not number.isdigit():
        raise Failure("Xvfb did not start:\n" + procs.tail("xvfb"))
    display = f":{number}"

    read_fd, write_fd = os.pipe()
    base = {"DISPLAY": display, "XDG_RUNTIME_DIR": str(runtime_dir)}
    procs.start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_fd}"],
                procs.env(base, drop=("DBUS_SESSION_BUS_ADDRESS",)), pass_fds=(write_fd,))
    os.close(write_fd)
    bus = read_line(read_fd, timeout, "the D-Bus session bus")
    if not bus:
        raise Failure("dbus-daemon did not start:\n" + procs.tail("dbus"))

    env = procs.env(dict(base, DBUS_SESSION_BUS_ADDRESS=bus), drop=("AT_SPI_BUS_ADDRESS",))
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        raise Failure(f"{launcher} missing: install at-spi2-core")
    procs.start("atspi", [launcher, "--launch-immediately"], env)

    def a11y_bus():
        try:
            return "unix:" in run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                   "org.a11y.Bus.GetAddress"], env, timeout=5)
        except (Failure, subprocess.TimeoutExpired):
            return False
    wait_until("the AT-SPI bus", timeout, a11y_bus, step=0.2)
    return env


def read_line(fd, timeout, what):
    with os.fdopen(fd, "rb") as stream:
        result = []
        def reader():
            result.append(stream.readline().decode().strip())
        thread = threading.Thread(target=reader, daemon=True)
        thread.start()
        thread.join(timeout)
        if not result:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        return result[0]


def visible_window(env, pid=None, name=None, size=None):
    argv = ["xdotool", "search", "--onlyvisible"] + (["--pid", str(pid)] if pid else ["--name", name])
    found = subprocess.run(argv, env=env, capture_output=True).stdout.decode().split()
    for window in found:
        geometry = window_geometry(env, window)
        if geometry and (size is None or geometry[2:] == size):
            return window, geometry
    return None


def window_geometry(env, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                         capture_output=True).stdout.decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    try:
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    except (KeyError, ValueError):
        return None


# ---------------------------------------------------------------------------------------------
# Archives and the machine.

def make_archives(folder, count):
    folder.mkdir(parents=True, exist_ok=True)
    easy = json.dumps({"_version": "2.2.0", "_events": [], "_notes": [
        {"_time": t, "_lineIndex": t % 4, "_lineLayer": 0, "_type": t % 2, "_cutDirection": 1} for t in range(16)],
        "_obstacles": []}).encode()
    for index in range(1, count + 1):
        info = {
            "_version": "2.0.0",
            "_songName": f"Song {index}",  # distinct names: no two rows propose the same one
            "_songAuthorName": "Band",
            "_levelAuthorName": "Mapper",
            "_difficultyBeatmapSets": [{
                "_beatmapCharacteristicName": "Standard",
                "_difficultyBeatmaps": [{"_difficulty": "Easy", "_beatmapFilename": "Easy.dat"}],
            }],
        }
        with zipfile.ZipFile(folder / f"{index:06d}.zip", "w", zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("info.dat", json.dumps(info))
            archive.writestr("Easy.dat", easy)


def zip_count(folder):
    return sum(1 for name in os.listdir(folder) if name.endswith(".zip")) if folder.is_dir() else 0


def fs_type(path):
    # stat -f names ext4 "ext2/ext3"; findmnt names the mount's own type.
    for argv in (["findmnt", "-n", "-o", "FSTYPE", "-T", str(path)], ["stat", "-f", "-c", "%T", str(path)]):
        try:
            lines = subprocess.run(argv, capture_output=True).stdout.decode().split()
            name = lines[0] if lines else ""  # stacked mounts list one line each
        except OSError:
            continue
        if name:
            return name
    return "unknown"


def machine_line(tmpdir, archives, qt_version):
    model = "unknown"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return (f"machine: cpu {model}, {os.cpu_count()} cores, kernel {platform.release()}, "
            f"TMPDIR {tmpdir} ({fs_type(tmpdir)}), archives {archives} ({fs_type(archives)}), Qt {qt_version}")


def build_hook(work):
    source = HERE / "loop_watch_hook.cpp"
    target = work / "libloop_watch_hook.so"
    flags = run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], os.environ).split()
    run(["g++", "-std=c++17", "-O2", "-fPIC", "-shared", str(source), "-o", str(target)] + flags, os.environ,
        timeout=300)
    return target


def gtk_python():
    for candidate in (sys.executable, "/usr/bin/python3"):
        if candidate and subprocess.run([candidate, "-c", "import gi; gi.require_version('Gtk', '3.0')"],
                                        capture_output=True).returncode == 0:
            return candidate
    raise Failure("no Python with GTK 3 bindings: install python3-gi and gir1.2-gtk-3.0")


def scratch_left(tmpdir):
    return sorted(p for p in tmpdir.iterdir() if p.name.startswith("tendrixer-"))


# ---------------------------------------------------------------------------------------------
# One drop.

class Events:
    """First value of each key the program's hook and the source print, in arrival order."""

    def __init__(self, procs):
        self.procs = procs
        self.seen = {}
        self.data_gets = 0
        self.rows = None
        self.ended = set()

    def pump(self, timeout):
        try:
            name, words, at = self.procs.lines.get(timeout=timeout)
        except queue.Empty:
            return
        if words is None:
            self.ended.add(name)
            return
        if not words:
            return
        if words[0] == "data_get_ns":
            self.data_gets += 1
        if words[0] == "rows":
            self.rows = words[1]
        self.seen.setdefault(words[0], words[1:])

    def wait(self, keys, timeout, what, alive):
        end = time.monotonic() + timeout
        while not all(k in self.seen for k in keys):
            for proc in alive:
                if proc.poll() is not None:
                    raise Failure(f"{proc.name} exited with status {proc.returncode} while waiting for {what}\n"
                                  + self.procs.tail(proc.name))
            left = end - time.monotonic()
            if left <= 0:
                missing = ", ".join(k for k in keys if k not in self.seen)
                rows = f"; the list last held {self.rows} rows" if self.rows is not None else ""
                raise Failure(f"timed out after {timeout:g} s waiting for {what} (missing: {missing}{rows})")
            self.pump(min(left, 0.2))

    def ns(self, key):
        return int(self.seen[key][0])


def xdo(env, *args):
    run(["xdotool"] + [str(a) for a in args], env)


def one_round(args, procs, desktop, archives, count, tmpdir, hook, source_python):
    while not procs.lines.empty():
        procs.lines.get_nowait()
    events = Events(procs)
    program_env = procs.env(dict(desktop, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                 TMPDIR=str(tmpdir), LD_PRELOAD=str(hook), TENDRIXER_WATCH_ROWS=str(count)),
                            drop=("TEMP", "TMP", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
    program = procs.start("program", [args.program], program_env, read_stdout=True)
    events.wait(["list_ns"], args.timeout, "the hook to find the list lsFiles (is --hook loop_watch_hook?)",
                [program])
    found = wait_until("the program's window to be mapped", args.timeout,
                       lambda: visible_window(desktop, pid=program.pid))
    window = found[0]
    xdo(desktop, "windowmove", window, *PROGRAM_AT)
    geometry = wait_until("the program's window to move", args.timeout,
                          lambda: (g := window_geometry(desktop, window)) and g[:2] == PROGRAM_AT and g)

    source_env = procs.env(dict(desktop, GDK_BACKEND="x11", NO_AT_BRIDGE="1"))
    source = procs.start("source", [source_python, str(Path(__file__).resolve()), "--gtk-source", str(archives),
                                    "--source-rect", ",".join(map(str, SOURCE_RECT))], source_env, read_stdout=True)
    events.wait(["uris", "mapped_ns"], args.timeout, "the drag source's window", [program, source])
    if int(events.seen["uris"][0]) != count:
        raise Failure(f"drag source offers {events.seen['uris'][0]} archives, expected {count}")
    wait_until("the drag source's window to be visible", args.timeout,
               lambda: visible_window(desktop, name="^xdnd drag source$"))

    # Press on the source, move in steps (GTK starts a drag past its threshold), let the target
    # answer the drag's entry, then let go over the middle of the program's window.
    sx, sy = SOURCE_RECT[0] + SOURCE_RECT[2] // 2, SOURCE_RECT[1] + SOURCE_RECT[3] // 2
    tx, ty = geometry[0] + geometry[2] // 2, geometry[1] + geometry[3] // 2
    xdo(desktop, "mousemove", sx, sy)
    time.sleep(0.2)
    xdo(desktop, "mousedown", 1)
    time.sleep(0.1)
    steps = 25
    for step in range(1, steps + 1):
        xdo(desktop, "mousemove", sx + (tx - sx) * step // steps, sy + (ty - sy) * step // steps)
        time.sleep(0.02)
    events.wait(["begin_ns"], args.timeout, "GTK to start the drag", [program, source])
    events.wait(["accepted_ns"], args.timeout, "the program to accept the drag (XdndStatus)", [program, source])
    xdo(desktop, "mousemove", tx + 1, ty)
    time.sleep(0.3)
    before_up = now_ns()
    xdo(desktop, "mouseup", 1)
    after_up = now_ns()

    events.wait(["end_ns"], args.timeout, "the drag to end at the source (XdndFinished)", [source])
    events.wait(["last_row_ns", "idle_ns", "max_stretch_ms"], args.timeout, f"the list to hold {count} rows",
                [program])
    release = events.ns("release_ns") if "release_ns" in events.seen else before_up
    # XdndFinished as GDK saw it; a drag GTK gave up on has only its end.
    answered = events.ns("finished_ns") if "finished_ns" in events.seen else events.ns("end_ns")
    figures = {
        "answer": (answered - release) / 1e9,
        "last_row": (events.ns("last_row_ns") - release) / 1e9,
        "idle": (events.ns("idle_ns") - release) / 1e9,
        "stretch": float(events.seen["max_stretch_ms"][0]),
        "qt_drop": (events.ns("drop_ns") - release) / 1e3 if "drop_ns" in events.seen else float("nan"),
        "mouseup_cmd_ms": (after_up - before_up) / 1e6,
        "a11y": events.seen.get("a11y_active", ["?"])[0],
        "failed": None,
        "data_gets": events.data_gets,
        "qt": events.seen.get("qt_version", ["?"])[0],
    }
    for key in ("failed_ns", "cancel_ns"):
        if key in events.seen and not figures["failed"]:
            figures["failed"] = (events.seen[key][1], (int(events.seen[key][0]) - release) / 1e9)
    if "release_ns" not in events.seen:
        print("note: GDK did not report the drop; timed from the xdotool mouseup", flush=True)

    time.sleep(0.5)  # whatever the program still does with its scratch folders
    procs.stop(source)
    procs.stop(program)
    return figures


def report_round(index, f):
    answer = f"{f['answer']:.3f} s"
    if f["failed"]:
        answer += f" (GTK drag-failed: {f['failed'][0]} after {f['failed'][1]:.3f} s)"
    print(f"round {index}: drop->answer {answer}, drop->last row {f['last_row']:.3f} s, "
          f"drop->idle {f['idle']:.3f} s, max stretch {f['stretch']:.1f} ms, "
          f"release->Qt drop event {f['qt_drop']:.0f} us, a11y bridge {'on' if f['a11y'] == '1' else 'OFF'}, "
          f"source data requests {f['data_gets']}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program")
    parser.add_argument("--hook")
    parser.add_argument("--count", type=int)
    parser.add_argument("--archives")
    parser.add_argument("--tmpdir", default=tempfile.gettempdir())
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--gtk-source", help=argparse.SUPPRESS)
    parser.add_argument("--source-rect", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.gtk_source:
        run_source(args.gtk_source, [int(v) for v in args.source_rect.split(",")])
        return 0
    if not args.program or not os.access(args.program, os.X_OK):
        parser.error("--program must name the Tendrixer binary")
    args.program = str(Path(args.program).resolve())
    for tool in ("Xvfb", "xdotool", "dbus-daemon", "dbus-send"):
        if not shutil.which(tool):
            print(f"error: {tool} not found", file=sys.stderr)
            return 2

    work = Path(tempfile.mkdtemp(prefix="xdnd-drop-"))
    tmp_parent = Path(args.tmpdir).resolve()
    tmpdir = None
    made = None
    procs = Processes(work)
    failed = False
    try:
        source_python = gtk_python()
        if args.archives:
            archives = Path(args.archives).resolve()
            if zip_count(archives) == 0:
                print(f"making {args.count or 20000} archives in {archives} ...", flush=True)
                make_archives(archives, args.count or 20000)
        else:
            archives = work / "archives"
            made = archives
            print(f"making {args.count or 20000} archives in {archives} ...", flush=True)
            make_archives(archives, args.count or 20000)
        os.sync()  # writeback of fresh archives would land in the first drop
        count = zip_count(archives)
        if args.count and count != args.count:
            raise Failure(f"{archives} holds {count} archives, not --count {args.count}")
        hook = Path(args.hook).resolve() if args.hook else build_hook(work)
        if not hook.exists():
            raise Failure(f"hook {hook} missing: build bench/loop_watch_hook.cpp")
        # A folder of the run's own, so leftovers are the program's and nothing else's.
        tmpdir = Path(tempfile.mkdtemp(prefix="xdnd-tmpdir-", dir=tmp_parent))
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700)

        desktop = start_desktop(procs, runtime, args.timeout)
        rounds = []
        leftovers = 0
        for index in range(1, args.rounds + 1):
            figures = one_round(args, procs, desktop, archives, count, tmpdir, hook, source_python)
            left = scratch_left(tmpdir)
            if left:
                leftovers += len(left)
                print(f"round {index}: {len(left)} scratch folders left in TMPDIR, e.g. {left[0].name}", flush=True)
                for path in left:
                    shutil.rmtree(path, ignore_errors=True)
            report_round(index, figures)
            rounds.append(figures)
        procs.stop_all()

        reference = subprocess.run([sys.executable, str(HERE / "zipfile_reference.py"), str(archives)],
                                   capture_output=True, timeout=max(args.timeout, 600))
        values = dict(line.split(None, 1) for line in reference.stdout.decode().splitlines() if " " in line)
        if reference.returncode != 0 or "us_per_archive" not in values:
            raise Failure("zipfile_reference.py failed: " + reference.stderr.decode(errors="replace"))
        python_s = float(values["us_per_archive"]) * count / 1e6

        def median(key):
            return statistics.median(r[key] for r in rounds)

        def listing(key, fmt):
            return " ".join(format(r[key], fmt) for r in rounds)

        print(machine_line(tmpdir.parent, archives, rounds[0]["qt"]))
        print(f"archives: {count}, rounds: {len(rounds)} (median; every round listed after it)")
        gave_up = [r["failed"] for r in rounds if r["failed"]]
        print(f"drop_to_answer_s {median('answer'):.3f}   ({listing('answer', '.3f')})"
              + (f"   GTK drag-failed in {len(gave_up)} rounds: "
                 + "; ".join(f"{why} after {after:.3f} s" for why, after in gave_up) if gave_up else ""))
        print(f"drop_to_last_row_s {median('last_row'):.3f}   ({listing('last_row', '.3f')})")
        print(f"drop_to_idle_s {median('idle'):.3f}   ({listing('idle', '.3f')})")
        print(f"max_stretch_ms {median('stretch'):.1f}   ({listing('stretch', '.1f')})")
        print(f"python_zipfile_s {python_s:.3f}   ({float(values['us_per_archive']):.2f} us per archive)")
        print(f"ratio_last_row_to_python {median('last_row') / python_s:.2f}")
        print(f"a11y_bridge {'on' if all(r['a11y'] == '1' for r in rounds) else 'OFF in some rounds'}")
        print(f"scratch_folders_left {leftovers}")
        return 0
    except (Failure, subprocess.TimeoutExpired) as error:
        failed = True
        print(f"error: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        failed = True
        print("interrupted", file=sys.stderr)
        return 130
    finally:
        procs.stop_all()
        if tmpdir is not None:
            left = scratch_left(tmpdir) if tmpdir.exists() else []
            if left:
                print(f"removing {len(left)} scratch folders the program left in {tmpdir}", file=sys.stderr)
            shutil.rmtree(tmpdir, ignore_errors=True)
        if args.keep:
            print(f"archives and logs kept in {work}", file=sys.stderr)
        elif failed:
            if made:
                shutil.rmtree(made, ignore_errors=True)
            print(f"logs kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
