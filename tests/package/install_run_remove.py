#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package with CPack, installs it on this machine, starts the installed
/usr/bin/Tendrixer on an X server and removes the package again, whatever happened in between.

Exits 77 (skipped) when it may not install packages, or when Tendrixer is already installed:
the test must neither replace nor remove a copy that someone installed on purpose."""
import argparse
import errno
import fcntl
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

from desktopentry import entry_problems

SKIPPED = 77
PACKAGE = "tendrixer"
PROGRAM = "/usr/bin/Tendrixer"
# Other build folders on the same machine run this test too; they share one dpkg database.
LOCK_FILE = "/tmp/tendrixer-package-test.lock"

parser = argparse.ArgumentParser()
parser.add_argument("--cpack", required=True)
parser.add_argument("--build-dir", required=True)
parser.add_argument("--config", default="")
parser.add_argument("--work-dir", required=True)
parser.add_argument("--on-xvfb", required=True, help="on_xvfb.py")
parser.add_argument("--smoke", required=True, help="startup_smoke.py")
parser.add_argument("--app-id", required=True)
args = parser.parse_args()


def run(command, timeout, **kwargs):
    print("$ " + " ".join(command), flush=True)
    return subprocess.run(command, timeout=timeout, **kwargs)


def privileged_prefix():
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode == 0:
        return ["sudo", "-n"]
    return None


def package_present():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True, text=True)
    # Removed-but-not-purged ("config-files") leaves no files of a package without conffiles.
    return result.returncode == 0 and result.stdout.split()[-1:] not in (["not-installed"], ["config-files"])


def take_machine_lock():
    try:
        fd = os.open(LOCK_FILE, os.O_RDONLY)
    except FileNotFoundError:
        fd = os.open(LOCK_FILE, os.O_RDONLY | os.O_CREAT, 0o644)
    deadline = time.monotonic() + 600
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return fd
        except OSError as error:
            if error.errno not in (errno.EWOULDBLOCK, errno.EAGAIN):
                raise
        if time.monotonic() > deadline:
            sys.exit(f"another run of this test kept {LOCK_FILE} locked for 10 minutes")
        time.sleep(1)


def build_package():
    out = os.path.join(args.work_dir, "deb")
    shutil.rmtree(out, ignore_errors=True)
    command = [args.cpack, "-G", "DEB", "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", out]
    if args.config:
        command += ["-C", args.config]
    if run(command, timeout=300).returncode != 0:
        sys.exit("cpack could not build the package")
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        sys.exit(f"expected one .deb from cpack, found {debs}")
    return os.path.abspath(debs[0])


def check_control(deb):
    fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Depends"], capture_output=True, text=True,
                            check=True).stdout
    print(fields, flush=True)
    depends = next((line.split(":", 1)[1] for line in fields.splitlines() if line.startswith("Depends:")), "")
    # dpkg-shlibdeps derives these from the linked libraries; a hand-kept list would not follow a rebuild.
    for library_package in ("libqt6widgets6", "libzip", "libssl", "libc6"):
        if library_package not in depends:
            sys.exit(f"the package does not depend on {library_package}*; Depends: {depends.strip()!r}")


def run_smoke():
    command = [sys.executable, args.on_xvfb, sys.executable, args.smoke, PROGRAM]
    print("$ " + " ".join(command), flush=True)
    # Its own process group, so that Xvfb and the program go too when this run is cut short.
    smoke = subprocess.Popen(command, env=dict(os.environ, QT_QPA_PLATFORM="xcb"), start_new_session=True)
    try:
        return smoke.wait(timeout=240)
    finally:
        if smoke.poll() is None:
            print("the start-up check did not finish; ending it", flush=True)
            # Asked first, so that Xvfb removes its lock file; killed only when it does not listen.
            end_group(smoke, signal.SIGTERM)
            try:
                smoke.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass
        end_group(smoke, signal.SIGKILL)  # whatever is left of the group
        smoke.wait()


def end_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass


def apt(prefix, *arguments, timeout):
    return run(prefix + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-o", "DPkg::Lock::Timeout=300",
                         *arguments], timeout=timeout)


def remove(prefix):
    if not package_present():
        return
    try:
        apt(prefix, "purge", "-y", PACKAGE, timeout=400)
    except subprocess.TimeoutExpired:
        print("apt-get purge did not finish", flush=True)
    if package_present():
        run(prefix + ["dpkg", "--purge", PACKAGE], timeout=300)


def main():
    lock = take_machine_lock()
    deb = build_package()
    check_control(deb)

    prefix = privileged_prefix()
    if prefix is None:
        print("SKIPPED: installing a package needs root or passwordless sudo; the package was built and its "
              "dependencies checked, but it was not installed", flush=True)
        return SKIPPED
    if package_present():
        print(f"SKIPPED: {PACKAGE} is already installed on this machine; remove it "
              f"(apt-get purge {PACKAGE}) to let this test install and remove its own copy", flush=True)
        return SKIPPED

    # A terminating signal must still reach the removal below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit("hung up"))
    problems = []
    try:
        if apt(prefix, "install", "-y", "--no-install-recommends", deb, timeout=400).returncode != 0:
            sys.exit("apt-get could not install the package")
        for path in (PROGRAM, f"/usr/share/applications/{args.app_id}.desktop",
                     f"/usr/share/metainfo/{args.app_id}.metainfo.xml",
                     "/usr/share/icons/hicolor/128x128/apps/tendrixer.png"):
            if not os.path.isfile(path):
                problems.append(f"the package did not install {path}")
        installed_entry = f"/usr/share/applications/{args.app_id}.desktop"
        if os.path.isfile(installed_entry):
            problems += [f"the installed desktop entry: {p}" for p in entry_problems(installed_entry)]
        if run_smoke() != 0:
            problems.append("the installed program did not start, show its window and exit 0 when closed")
    finally:
        remove(prefix)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        signal.signal(signal.SIGHUP, signal.SIG_DFL)
    if package_present():
        problems.append(f"{PACKAGE} is still installed after apt-get purge")
    if os.path.exists(PROGRAM):
        problems.append(f"{PROGRAM} is still there after the package was removed")
    os.close(lock)
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
