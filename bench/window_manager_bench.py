#!/usr/bin/python3
"""Start to a viewable main window and Help click to a viewable
instructions window, under each window manager of the window-manager test's
table that is installed, and without one: one Xvfb starts a window manager,
then the program CLICKS times, each closed once its main window is
viewable, then once more for CLICKS Help clicks, the instructions window
closed after each.

Usage: bench/window_manager_bench.py [BUILD_DIR] [CLICKS]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "desktop"))
from session import Session  # noqa: E402
from form1 import Form1Layout  # noqa: E402
from window_manager_test import WINDOW_MANAGERS, Run, installed  # noqa: E402


def help_clicks(build, wm, clicks):
    """Milliseconds from each start to the main window being viewable, and
    from each Help click to the instructions window being viewable."""
    with Session() as session:
        session.start_x()
        session.start_bus()
        from x11 import Screen

        screen = Screen()
        help_button = Form1Layout(os.path.join(build, "tools", "quorvel_dump_form1")).centre("Command103")
        if wm:
            session.start_window_manager(*WINDOW_MANAGERS[wm]["argv"])
            if not screen.wait_window_manager_manages(20):
                raise SystemExit(f"{wm} did not start")
        starts = []
        for _ in range(clicks):
            run = Run(session, screen, os.path.join(build, "quorvel"), help_button)
            starts.append(run.start_to_viewable * 1000)
            run.close(run.main_window, "main")
            run.process.wait(10)
        run = Run(session, screen, os.path.join(build, "quorvel"), help_button)
        times = []
        for _ in range(clicks):
            instructions, took = run.click_help()
            times.append(took * 1000)
            run.close(instructions, "instructions")
            # As a user would click again: not before the window has gone.
            time.sleep(0.1)
        run.close(run.main_window, "main")
        return starts, times


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    clicks = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    bare_starts, bare = help_clicks(build, None, clicks)
    measured = {wm: help_clicks(build, wm, clicks) for wm in WINDOW_MANAGERS if installed(wm)}
    for what, index, bare_times, slowest_name in (("Start to viewable", 0, bare_starts, "at start"),
                                                   ("Help click to viewable", 1, bare, "")):
        print(f"{what}, median of {clicks}:")
        print(f"no window manager: median {statistics.median(bare_times):.1f} ms, worst {max(bare_times):.1f} ms")
        slowest = 0.0
        for wm in WINDOW_MANAGERS:
            if wm not in measured:
                print(f"{wm}: not installed")
                continue
            times = measured[wm][index]
            later = statistics.median(times) - statistics.median(bare_times)
            slowest = max(slowest, later)
            print(f"{wm}: median {statistics.median(times):.1f} ms, worst {max(times):.1f} ms, "
                  f"{later:+.1f} ms against none")
        print(f"slowest window manager{' ' + slowest_name if slowest_name else ''}: {slowest:+.1f} ms against none")


if __name__ == "__main__":
    main()
