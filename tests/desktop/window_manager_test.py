#!/usr/bin/python3
"""The program under a real window manager on Xvfb, one row of the table
below a run: both windows are centred frame and all, and where the window
manager answers the frame request, never moved after their first map; the
program holds neither window back, from its creation to its map, for
longer under the window manager than on the same display without one;
resizing the main window moves no control; where the window manager
honours the missing maximize button it offers no maximize at all; and
closing both windows ends the program.

    window_manager_test.py WM PROGRAM DUMP_FORM1

Exits 77 (skipped) for a window manager that is not installed and that
scripts/setup.sh leaves out, naming why.
"""

import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from form1 import Form1Layout  # noqa: E402
from session import Session, fail, wait_for  # noqa: E402

# How each window manager is started as a desktop session starts it,
# whether it answers _NET_REQUEST_FRAME_EXTENTS before the map (fluxbox
# lists the request and never answers it; fvwm and KWin do not list it), and
# whether it honours a window without a maximize button by offering no
# maximize action. mutter runs as the X11 window manager and compositor;
# xfwm4 without its compositor, as Xvfb has no vertical blank to sync to.
WINDOW_MANAGERS = {
    "openbox": {"argv": ["openbox"], "answers": True},
    "metacity": {"argv": ["metacity"], "answers": True, "no_maximize": True},
    "xfwm4": {"argv": ["xfwm4", "--compositor=off"], "answers": True},
    "icewm": {"argv": ["icewm"], "answers": True},
    "fluxbox": {"argv": ["fluxbox"]},
    # Debian's default configuration, without the banner it lays over the
    # middle of the screen for its first three seconds.
    "fvwm": {"argv": ["fvwm", "-c", "Read /usr/share/fvwm2/default-config/config", "-c", "DestroyFunc StartFunction"]},
    "mutter": {"argv": ["mutter", "--x11", "--sm-disable"], "answers": True, "no_maximize": True},
    # Plasma's window manager draws no frame without its Breeze decoration,
    # a package of its own: the row runs where both are installed.
    "kwin_x11": {"argv": ["kwin_x11"],
                 "needs": ["/usr/bin/kwin_x11", "/usr/lib/*/qt5/plugins/org.kde.kdecoration2/breezedecoration.so"],
                 "packages": "kwin-x11 kwin-style-breeze"},
}

SKIPPED = 77
MAXIMIZE = {"MAXIMIZE_HORZ", "MAXIMIZE_VERT"}
# How much longer than without a window manager the program may hold a
# window back between its creation and its map, in milliseconds of the X
# server's clock: it waits a little for a frame that the window manager has
# promised, and never for one that does not come. The start-up itself and
# the window manager's own work are left out, as a loaded machine stretches
# them; bench/window_manager_bench.py times them.
LATER_AT_MOST = 200
# Taken more than once and the best kept, so that a moment of load on a
# shared machine is not taken for the program waiting.
TIMING_RUNS = 3


def installed(wm):
    """Whether all that a row of the table needs beyond scripts/setup.sh is
    there."""
    return all(glob.glob(path) for path in WINDOW_MANAGERS[wm].get("needs", []))


def check_centred(screen, window, what):
    frame = screen.frame(window)
    left, right, top, bottom = screen.extents(window)
    width, height = screen.size
    off = (frame[0] - (width - frame[2]) / 2, frame[1] - (height - frame[3]) / 2)
    print(f"{what}: client {screen.client(window)}, extents left {left} right {right} top {top} bottom {bottom}, "
          f"frame {frame}, off centre {off[0]:+.1f} {off[1]:+.1f}")
    # Without a frame the check would hold for the client area alone.
    if top == 0:
        fail(f"{what}: the window manager drew no title bar")
    if abs(off[0]) > 1 or abs(off[1]) > 1:
        fail(f"{what}: the frame is {off[0]:+.1f}, {off[1]:+.1f} px off the screen's centre")


def check_resizing_moves_nothing(screen, window):
    """Enlarged and shrunk, the client area shows the same pixels where it
    showed them before: any control that moved or grew would change them."""
    _, _, width, height = screen.client(window)
    before = screen.pixels(window, width, height)
    for new_width, new_height in ((width + 120, height + 90), (width - 200, height - 150)):
        screen.resize(window, new_width, new_height)
        shown = (min(width, new_width), min(height, new_height))
        expected = [row[:shown[0] * 4] for row in before[:shown[1]]]
        if not wait_for(lambda: screen.client(window)[2:] == (new_width, new_height)
                        and screen.pixels(window, *shown) == expected, 10, 0.2):
            fail(f"resized to {screen.client(window)[2:]} (asked {new_width} x {new_height}), "
                 "the controls' pixels changed")
        print(f"main window resized to {new_width} x {new_height}: its {shown[0]} x {shown[1]} px as before")
    screen.resize(window, width, height)


class Run:
    """One start of the program on the session's display: how long its two
    windows took to become viewable, and that closing both ends it."""

    def __init__(self, session, screen, program, help_button):
        self.session, self.screen, self.help_button = session, screen, help_button
        watch = screen.watch_new_windows()
        started = time.monotonic()
        self.process = session.start_program(program)
        self.main_window, viewable = watch.wait_viewable("QUORVEL", self.process)
        if self.main_window is None:
            fail("the main window did not appear: " + session.program_output())
        self.start_to_viewable = viewable - started

    def click_help(self):
        """The instructions window, once it is viewable, and how long after
        the click that was. The main window is clicked where it has come to
        rest: it may still be moving into the middle."""
        self.screen.wait_still(self.main_window)
        x, y, _, _ = self.screen.client(self.main_window)
        watch = self.screen.watch_new_windows()
        clicked = self.screen.click(x + self.help_button[0], y + self.help_button[1])
        instructions, viewable = watch.wait_viewable("Instructions", self.process)
        if instructions is None:
            fail("Help/Pomoc opened no instructions window: " + self.session.program_output())
        return instructions, viewable - clicked

    def close(self, window, what):
        self.screen.close(window)
        if not self.screen.wait_gone(window):
            fail(f"closing the {what} window left it on screen")

    def close_both_and_end(self, instructions):
        self.close(self.main_window, "main")
        try:
            self.process.wait(0.2)
            fail("the program ended with its instructions window still open")
        except subprocess.TimeoutExpired:
            pass
        self.close(instructions, "instructions")
        try:
            code = self.process.wait(10)
        except subprocess.TimeoutExpired:
            fail("the program still runs after both its windows were closed")
        if code != 0:
            fail(f"the program ended with status {code}: {self.session.program_output()}")


def held_back(requests, window):
    """Milliseconds from the window's creation to the program's first map
    of it, as the X server took the two requests."""
    asked = requests.of(window.id)
    created = next((r.time for r in asked if r.kind == "create"), None)
    mapped = next((r.time for r in asked if r.kind == "map"), None)
    if created is None or mapped is None:
        fail(f"the X server recorded no creation and map of window {window.id:#x}: {asked}")
    return mapped - created


def check_never_moved(requests, window, what):
    """That the program asked for no move of the window once it had mapped
    it: a window that moves after it has appeared is seen to jump."""
    asked = requests.of(window.id)
    first_map = next((i for i, r in enumerate(asked) if r.kind == "map"), None)
    if first_map is None:
        fail(f"{what}: the X server recorded no map of it")
    moves = [r for r in asked[first_map:] if r.kind == "move"]
    if moves:
        fail(f"{what}: the program moved it after its first map: {moves}")
    print(f"{what}: not moved after its first map")


def timings(session, screen, requests, program, help_button, runs):
    """The best of several runs: how long the program held the main window
    and the instructions window back, in milliseconds, the last run's
    windows left open."""
    best_main = best_help = float("inf")
    for attempt in range(runs):
        run = Run(session, screen, program, help_button)
        instructions, _ = run.click_help()
        best_main = min(best_main, held_back(requests, run.main_window))
        best_help = min(best_help, held_back(requests, instructions))
        if attempt < runs - 1:
            run.close_both_and_end(instructions)
    return run, instructions, best_main, best_help


def check_held_back(what, with_wm, without_wm, wm):
    print(f"{what}: held back {with_wm} ms under {wm}, {without_wm} ms without a window manager")
    if with_wm - without_wm > LATER_AT_MOST:
        fail(f"{what} was held back {with_wm - without_wm} ms longer under {wm} than without a window manager")


def main():
    wm, program, dump_form1 = sys.argv[1:4]
    row = WINDOW_MANAGERS[wm]
    if not installed(wm):
        print(f"skipped: {wm} needs {row['packages']}, which scripts/setup.sh does not install")
        sys.exit(SKIPPED)
    with Session() as session:
        session.start_x()
        session.start_bus()
        from x11 import Screen
        from x11_requests import Requests

        screen = Screen()
        requests = Requests()
        help_button = Form1Layout(dump_form1).centre("Command103")

        # The same display without a window manager first: what the program
        # takes by itself.
        bare, bare_instructions, bare_main, bare_help = timings(session, screen, requests, program, help_button,
                                                                TIMING_RUNS)
        bare.close_both_and_end(bare_instructions)

        session.start_window_manager(*row["argv"])
        # Started as in a desktop session, where the window manager has long
        # finished starting when a program opens its first window.
        if not screen.wait_window_manager_manages(20):
            fail(f"{wm} did not start: " + session.output(row["argv"][0])[-2000:])

        run = Run(session, screen, program, help_button)
        main_window = screen.wait_settled("QUORVEL")
        if main_window != run.main_window:
            fail(f"{wm}: the main window did not come to rest")
        check_centred(screen, main_window, f"{wm}, main window")
        if row.get("answers"):
            check_never_moved(requests, main_window, f"{wm}, main window")
        # Alone on the screen: a window over it would show in its pixels.
        check_resizing_moves_nothing(screen, main_window)

        instructions, _ = run.click_help()
        if screen.wait_settled("Instructions") != instructions:
            fail(f"{wm}: the instructions window did not come to rest")
        check_centred(screen, instructions, f"{wm}, instructions window")
        if row.get("answers"):
            check_never_moved(requests, instructions, f"{wm}, instructions window")
        main_actions = screen.allowed_actions(main_window)
        instructions_actions = screen.allowed_actions(instructions)
        print(f"{wm}, main window allows: {' '.join(main_actions)}")
        print(f"{wm}, instructions window allows: {' '.join(instructions_actions)}")
        if row.get("no_maximize"):
            for what, actions in (("main", main_actions), ("instructions", instructions_actions)):
                if not actions:
                    fail(f"{wm} announced no allowed actions for the {what} window")
                if MAXIMIZE & set(actions):
                    fail(f"{wm} offers maximize for the {what} window: {actions}")
        main_held, help_held = held_back(requests, main_window), held_back(requests, instructions)
        run.close_both_and_end(instructions)

        if main_held - bare_main > LATER_AT_MOST or help_held - bare_help > LATER_AT_MOST:
            # Measured again only when the first run was slow: the best of
            # several tells the program's waiting from the machine's load.
            again, instructions, main_again, help_again = timings(session, screen, requests, program, help_button,
                                                                  TIMING_RUNS)
            again.close_both_and_end(instructions)
            main_held, help_held = min(main_held, main_again), min(help_held, help_again)
        check_held_back("main window", main_held, bare_main, wm)
        check_held_back("instructions window", help_held, bare_help, wm)
        requests.close()
        print(f"{wm}: closing both windows ended the program")
    print("ok")


if __name__ == "__main__":
    main()
