#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command on an X server of its own, a 1920x1080 screen: on_xvfb.py COMMAND...

Xvfb picks a free display itself (-displayfd) and holds it from the moment it picks it. Picking a
number first and starting the server after, as xvfb-run -a does, leaves a moment in which two
tests started side by side can settle on the same number. The server is ended with SIGTERM and
waited for, so it removes its lock file; a server killed outright leaves one behind for every
later run to step over.

Exits with the command's status; 1 when no server could be started."""
import os
import select
import signal
import subprocess
import sys
import tempfile

START_TIMEOUT = 30
STOP_TIMEOUT = 10


class Stopped(Exception):
    pass


def on_signal(number, _frame):
    raise Stopped(number)


def read_display(read_fd, xvfb):
    """The display number Xvfb writes once it accepts connections, or None when it gives up."""
    text = b""
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([read_fd], [], [], START_TIMEOUT)
        if not ready:
            return None
        chunk = os.read(read_fd, 64)
        if not chunk:
            return None
        text += chunk
    number = text.strip().decode()
    return number if number.isdigit() and xvfb.poll() is None else None


def stop(process, timeout):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main(argv):
    if not argv:
        sys.exit(__doc__)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    xvfb = command = None
    with tempfile.TemporaryFile() as log:
        try:
            read_fd, write_fd = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_fd,))
            os.close(write_fd)
            number = read_display(read_fd, xvfb)
            os.close(read_fd)
            if number is None:
                stop(xvfb, STOP_TIMEOUT)
                log.seek(0)
                sys.stderr.write("Xvfb did not start:\n" + log.read().decode(errors="replace"))
                return 1
            command = subprocess.Popen(argv, env=dict(os.environ, DISPLAY=f":{number}"))
            return command.wait()
        except Stopped as stopped:
            return 128 + stopped.args[0]
        finally:
            stop(command, STOP_TIMEOUT)
            stop(xvfb, STOP_TIMEOUT)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
