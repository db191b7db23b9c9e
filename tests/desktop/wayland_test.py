#!/usr/bin/python3
"""The program native on Wayland, under weston's headless compositor with
no X server at all: started as a Wayland desktop session starts it, it
names itself by the desktop entry's id, warns of nothing, and shows the
main window; driven to entry 4.4 and to the instructions window, both
windows show pixel for pixel what they show under X11 (Xvfb), found in
weston's screenshots wherever the compositor put them.

    wayland_test.py PROGRAM CLICKED_PROGRAM

CLICKED_PROGRAM is the program's start-up driven from standard input
(tests/desktop/clicked_program.cpp): Wayland offers a test no pointer.
"""

import glob
import os
import select
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, fail, wait_for, wait_or_fail  # noqa: E402

WIDTH, HEIGHT = 1280, 1024
APP_ID = "org.quorvel.Quorvel"
ENTRY_4_4 = ["Command4e"] * 4


class Driven:
    """The clicked program, one control clicked a line."""

    def __init__(self, session, program, env, name):
        self.process = session._start(name, [program], env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=session.log(name))
        self.name = name
        self.session = session
        self.expect("shown")

    def expect(self, line, timeout=30):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        got = self.process.stdout.readline().decode().strip() if ready else f"nothing within {timeout} s"
        if got != line:
            fail(f"{self.name}: expected {line!r}, got {got!r}: {self.session.output(self.name)}")

    def click(self, *names):
        for name in names:
            self.process.stdin.write(f"{name}\n".encode())
            self.process.stdin.flush()
            self.expect(f"clicked {name}")

    def end(self):
        # Ended as a session ends it, so that nothing at its exit (a leak
        # report of a sanitizer build) is taken for a warning.
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            fail(f"{self.name} did not end on SIGTERM")


def x11_pictures(session, clicked_program):
    """Under X11: the main window at the start and at entry 4.4, and the
    instructions window, each its client area as (width, height, RGB)."""
    session.start_x(WIDTH, HEIGHT)
    from x11 import Screen

    screen = Screen()
    env = session.environment(QT_QPA_PLATFORM="xcb")
    driven = Driven(session, clicked_program, env, "x11")

    def picture(title):
        last = [None]

        # The same pixels twice: the window has finished painting.
        def settled():
            window = screen.find(title)
            if window is None:
                return None
            _, _, width, height = screen.client(window)
            now = (width, height, b"".join(bgrx_to_rgb(row) for row in screen.pixels(window, width, height)))
            seen, last[0] = last[0], now
            return now if now == seen else None

        return wait_or_fail(f"the {title} window to settle under X11", settled, 10, 0.1)

    pictures = {"start": picture("QUORVEL")}
    driven.click(*ENTRY_4_4)
    pictures["4.4"] = picture("QUORVEL")
    driven.click("Command103")
    pictures["instructions"] = picture("Instructions")
    driven.end()
    return pictures


def bgrx_to_rgb(row):
    out = bytearray(len(row) // 4 * 3)
    out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]
    return bytes(out)


class Weston:
    def __init__(self, session):
        self.session = session
        self.socket = "quorvel-wayland"
        # --debug lets weston-screenshooter take the screen.
        session._start("weston", ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                  f"--socket={self.socket}", f"--width={WIDTH}", f"--height={HEIGHT}",
                                  "--idle-time=0"],
                       self.environment(), stdout=subprocess.DEVNULL, stderr=session.log("weston"))
        if not wait_for(lambda: os.path.exists(os.path.join(session.runtime, self.socket)), 20):
            fail("weston did not start: " + session.output("weston"))

    def environment(self, **extra):
        """A Wayland session's: no X display at all, so that nothing can
        fall back to X11."""
        env = self.session.environment(WAYLAND_DISPLAY=getattr(self, "socket", ""), XDG_SESSION_TYPE="wayland",
                                       **extra)
        env.pop("DISPLAY", None)
        return env

    def screenshot(self):
        """The whole output as RGB rows."""
        with tempfile.TemporaryDirectory(dir=self.session.work) as shots:
            subprocess.run(["weston-screenshooter"], cwd=shots, env=self.environment(), check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            (png,) = glob.glob(os.path.join(shots, "*.png"))
            rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        if len(rgb) != WIDTH * HEIGHT * 3:
            fail(f"the screenshot is not {WIDTH} x {HEIGHT}")
        return [rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3] for y in range(HEIGHT)]

    def wait_shown(self, what, picture, timeout=10):
        """Where on the screen the picture is shown, exactly, once it is."""
        found = wait_for(lambda: find(self.screenshot(), picture), timeout, 0.2)
        if found is None:
            fail(f"{what}: weston never showed the window's X11 pixels")
        print(f"{what}: the X11 pixels, all {picture[0]} x {picture[1]}, at {found} under weston")
        return found


def find(screen_rows, picture):
    """The top-left corner of the picture in the screen, every pixel the
    same, or None."""
    width, height, rgb = picture
    stride = width * 3
    first = rgb[:stride]
    for y in range(HEIGHT - height + 1):
        start = 0
        while True:
            x3 = screen_rows[y].find(first, start)
            if x3 < 0:
                break
            if x3 % 3 == 0 and all(
                    screen_rows[y + dy][x3:x3 + stride] == rgb[dy * stride:(dy + 1) * stride] for dy in range(height)):
                return x3 // 3, y
            start = x3 + 1
    return None


def main():
    program, clicked_program = sys.argv[1:3]
    with Session() as session:
        pictures = x11_pictures(session, clicked_program)
        weston = Weston(session)

        # The program itself, as a Wayland session starts it: Qt picks its
        # Wayland platform from the session type, and WAYLAND_DEBUG shows
        # what the program asks of the compositor.
        session._start("quorvel", [program], weston.environment(WAYLAND_DEBUG="client"),
                       stdout=session.log("quorvel-stdout"), stderr=session.log("quorvel-stderr"))
        weston.wait_shown("main window at the start", pictures["start"])
        said = session.output("quorvel-stderr").splitlines()
        if not any(f'set_app_id("{APP_ID}")' in line for line in said):
            fail(f"the program did not name itself {APP_ID}: " + "\n".join(said[-20:]))
        # WAYLAND_DEBUG's lines begin with a time in brackets; any other
        # line is something the program or Qt complained of.
        complaints = [line for line in said if not line.startswith("[")]
        if complaints:
            fail("the program warned under Wayland: " + "\n".join(complaints))
        print(f"the program named itself {APP_ID} and warned of nothing")

        driven = Driven(session, clicked_program, weston.environment(), "wayland")
        driven.click(*ENTRY_4_4)
        weston.wait_shown("main window at entry 4.4", pictures["4.4"])
        driven.click("Command103")
        weston.wait_shown("instructions window", pictures["instructions"])
        if session.output("wayland").strip():
            fail("the clicked program warned under Wayland: " + session.output("wayland"))
        driven.end()
    print("ok")


if __name__ == "__main__":
    main()
