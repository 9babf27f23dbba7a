# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The timing both Python yardsticks share: passes over the same work, the first to warm up."""

import time


def median_pass(work, passes):
    """Runs work() passes times; returns the median seconds of the passes after the first (the
    first warms the interpreter's own caches) and work's last result."""
    timed = []
    result = None
    for index in range(passes):
        start = time.perf_counter()
        result = work()
        elapsed = time.perf_counter() - start
        if index > 0 or passes == 1:
            timed.append(elapsed)
    return sorted(timed)[len(timed) // 2], result
