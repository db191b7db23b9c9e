#!/usr/bin/python3
"""The user's own move, under a window manager that announces the frame
late: the user drags the main window 50 ms after it appears, before the
window manager has said which frame it drew, and the window stays where the
user put it, also once the frame is announced and the program has read it.

    users_move_test.py PROGRAM

The window manager is the one below, run on the test's own X connection,
so that the moment of its answer is the test's to choose: it maps and
places windows where they ask, as any window manager honours a program's
position, moves a window with the pointer while Alt is held, and announces
a window's frame (_NET_FRAME_EXTENTS) only as the user lets go of it, in
one grab of the server with the move. Like KWin and fvwm it does not offer
_NET_REQUEST_FRAME_EXTENTS, so the program maps its window with no frame
known and looks for it after the map.
"""

import os
import select
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, fail, wait_for, wait_or_fail  # noqa: E402

from Xlib import X, XK, Xatom, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

# The frame it announces: left, right, top, bottom.
FRAME = (4, 4, 24, 4)
# Where the user drags the window from its place, and when: as a user who
# has just seen it appear.
DRAG = (120, 80)
DRAG_AFTER = 0.050


class LateFrameWindowManager(threading.Thread):
    def __init__(self):
        super().__init__(daemon=True)
        self.d = display.Display()
        self.root = self.d.screen().root
        self.stopping = False
        self.dragging = None  # (window, pointer x, y, window x, y) at the press
        self.announced = threading.Event()
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        check = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        for window in (self.root, check):
            window.change_property(self.d.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        check.change_property(self.d.intern_atom("_NET_WM_NAME"), self.d.intern_atom("UTF8_STRING"), 8,
                              b"late frame")
        self.root.change_property(self.d.intern_atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                                  [self.d.intern_atom(name) for name in
                                   ("_NET_SUPPORTING_WM_CHECK", "_NET_FRAME_EXTENTS")])
        self.root.grab_button(1, X.Mod1Mask, False, X.ButtonPressMask | X.ButtonReleaseMask,
                              X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE)
        self.d.sync()

    def run(self):
        while not self.stopping:
            if not self.d.pending_events():
                select.select([self.d.fileno()], [], [], 0.05)
            while self.d.pending_events():
                self.handle(self.d.next_event())

    def handle(self, e):
        if e.type == X.MapRequest:
            e.window.map()
        elif e.type == X.ConfigureRequest:
            changes = {name: getattr(e, name) for bit, name in
                       ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height"),
                        (X.CWBorderWidth, "border_width")) if e.value_mask & bit}
            e.window.configure(**changes)
        elif e.type == X.ButtonPress and e.child:
            g = e.child.get_geometry()
            self.dragging = (e.child, e.root_x, e.root_y, g.x, g.y)
        elif e.type == X.ButtonRelease and self.dragging:
            window, x, y, left, top = self.dragging
            self.dragging = None
            self.dragged = window.id
            self.d.grab_server()
            window.configure(x=left + e.root_x - x, y=top + e.root_y - y)
            window.change_property(self.d.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32, list(FRAME))
            self.d.ungrab_server()
            # Taken by the server before the test hears of it.
            self.d.sync()
            self.announced.set()
        self.d.flush()

    def stop(self):
        self.stopping = True
        self.join(5)
        self.d.close()


def drag(screen, start, by):
    """As a user drags with Alt held: press at start, move, let go."""
    alt = screen.d.keysym_to_keycode(XK.XK_Alt_L)
    xtest.fake_input(screen.d, X.KeyPress, alt)
    xtest.fake_input(screen.d, X.MotionNotify, x=start[0], y=start[1])
    xtest.fake_input(screen.d, X.ButtonPress, 1)
    xtest.fake_input(screen.d, X.MotionNotify, x=start[0] + by[0], y=start[1] + by[1])
    xtest.fake_input(screen.d, X.ButtonRelease, 1)
    xtest.fake_input(screen.d, X.KeyRelease, alt)
    screen.d.sync()


def main():
    program = sys.argv[1]
    with Session() as session:
        session.start_x()
        session.start_bus()
        from x11 import Screen
        from x11_requests import Requests

        screen = Screen()
        requests = Requests()
        wm = LateFrameWindowManager()
        wm.start()
        try:
            extents = screen.atom("_NET_FRAME_EXTENTS")
            watch = screen.watch_new_windows()
            process = session.start_program(program)
            window, appeared = watch.wait_viewable("QUORVEL", process)
            if window is None:
                fail("the main window did not appear: " + session.program_output())
            placed = screen.client(window)[:2]

            # The program has looked where the window stands after the map,
            # as it does when the window is first exposed: from then on it
            # watches. A drag before that it would take for the window
            # manager's own placement, as fvwm's.
            def looked_after_map():
                asked = requests.of(window.id)
                mapped = next((i for i, r in enumerate(asked) if r.kind == "map"), None)
                return mapped is not None and any(r.kind == "where" for r in asked[mapped:])

            wait_or_fail("the program looking where the window stands after its map", looked_after_map)
            # The user's 50 ms after the window appeared: the scene, not a
            # wait for a condition.
            time.sleep(max(0.0, appeared + DRAG_AFTER - time.monotonic()))
            drag(screen, (placed[0] + 100, placed[1] + 100), DRAG)
            wanted = (placed[0] + DRAG[0], placed[1] + DRAG[1])
            # The move and the announcement are one grab of the server.
            wait_or_fail("the window manager moving the window and announcing its frame", wm.announced.is_set)

            # The program reads the announced frame (twice, as it checks
            # where the window is at two checks in a row) before it decides;
            # a move back would be asked right after a read.
            def read_after_announcement():
                asked = requests.of(window.id, everyone=True)
                announced = next((i for i, r in enumerate(asked) if r.kind == "set" and r.atom == extents), None)
                if announced is None:
                    fail(f"the X server recorded no frame announced for the window: {asked} {wm.dragged:#x}")
                owner = requests.owner(window.id)
                return [r for r in asked[announced:] if r.kind == "read" and r.atom == extents and r.client == owner]

            if not wait_for(read_after_announcement, 10, 0.01):
                fail("the program never read the frame announced after the user's move")
            screen.wait_still(window)
            asked = requests.of(window.id)
            first_map = next(i for i, r in enumerate(asked) if r.kind == "map")
            moves = [r for r in asked[first_map:] if r.kind == "move"]
            now = screen.client(window)[:2]
            print(f"placed at {placed}, dragged to {wanted} {DRAG_AFTER * 1000:.0f} ms after it appeared, "
                  f"frame {FRAME} announced then; now at {now}; the program's moves after the map: {moves}")
            if moves or now != wanted:
                fail(f"the program moved the window the user had put at {wanted} to {now}: {moves}")
        finally:
            wm.stop()
            requests.close()
    print("ok")


if __name__ == "__main__":
    main()
