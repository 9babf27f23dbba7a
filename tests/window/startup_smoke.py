#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the program on the X server in DISPLAY, waits for its window to be mapped, asks it
to close the way a window manager does (WM_DELETE_WINDOW) and expects exit status 0."""
import ctypes
import ctypes.util
import subprocess
import sys
import time

program = sys.argv[1]
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def find_window(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True)
    ids = out.stdout.split()
    return int(ids[0]) if ids else None


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.data[0] = delete
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


proc = subprocess.Popen([program])
window = None
deadline = time.monotonic() + 60
while window is None and time.monotonic() < deadline and proc.poll() is None:
    time.sleep(0.2)
    window = find_window(proc.pid)
if window is None:
    proc.kill()
    sys.exit("the window was never mapped")
name = subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True, text=True).stdout.strip()
print(f"window {window:#x} mapped: {name!r}")
if not name.startswith("Tendrixer v0.9.0 build 5 - \u00a92020"):
    proc.kill()
    sys.exit(f"unexpected window title {name!r}")
close_window(window)
try:
    status = proc.wait(timeout=30)
except subprocess.TimeoutExpired:
    proc.kill()
    sys.exit("the program did not end after its window was closed")
print(f"exit status {status}")
sys.exit(0 if status == 0 else 1)
