#!/usr/bin/python3
"""The program in a Wayland session without Qt's Wayland platform, as a
system that installs the package but not its recommendation qt6-wayland
has it: under weston's headless compositor with Xwayland, with every file
of qt6-wayland hidden from the program, Qt says once that it finds no
Wayland platform and draws through X11, by Xwayland. The main window then
appears, weston shows its X11 pixels, and a click on HOUSING through the X
server shows 6.1 in the window weston shows.

    xwayland_test.py PROGRAM DUMP_FORM1

The files are hidden in a mount namespace of the program's own, where each
directory that holds files of qt6-wayland is covered by a copy without
them; nothing outside the program sees a change.
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from form1 import Form1Layout  # noqa: E402
from session import Session, fail, wait_for, wait_or_fail  # noqa: E402
from wayland_test import HEIGHT, WIDTH, Weston, bgrx_to_rgb  # noqa: E402

# What Qt says when the session asks for Wayland and no plugin offers it.
NO_WAYLAND_PLATFORM = 'qt.qpa.plugin: Could not find the Qt platform plugin "wayland" in ""'


class XWeston(Weston):
    """weston with its Xwayland module: it makes an X display at once and
    starts Xwayland on it when the first X client connects."""

    def __init__(self, session):
        self.session = session
        self.socket = "quorvel-xwayland"
        session._start("weston", ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                  "--xwayland", f"--socket={self.socket}", f"--width={WIDTH}",
                                  f"--height={HEIGHT}", "--idle-time=0"],
                       self.environment(), stdout=subprocess.DEVNULL, stderr=session.log("weston"))

        def display():
            said = re.search(r"xserver listening on display (:\d+)", session.output("weston"))
            return said and said.group(1)

        self.display = wait_for(display, 20, 0.1)
        if not self.display or not os.path.exists(os.path.join(session.runtime, self.socket)):
            fail("weston did not start with Xwayland: " + session.output("weston"))


def qt_wayland_directories():
    """Each directory that holds files of the package qt6-wayland, with the
    names of those files in it."""
    listed = subprocess.run(["dpkg-query", "-L", "qt6-wayland"], capture_output=True, text=True)
    if listed.returncode != 0:
        fail("qt6-wayland is not installed, so the test cannot show the program without it: " + listed.stderr)
    hidden = {}
    for path in listed.stdout.splitlines():
        if os.path.isfile(path) and "/plugins/" in path:
            hidden.setdefault(os.path.dirname(path), set()).add(os.path.basename(path))
    return hidden


def covers(session, platforms):
    """(copy, directory) pairs, for each directory of qt6-wayland's plugins
    a copy of it without them, and how many files they hide. The platforms
    directory (that of the X11 plugin) must be among them, or Qt would
    still find its Wayland platform."""
    hidden = qt_wayland_directories()
    if platforms not in hidden:
        fail(f"qt6-wayland puts no platform plugin beside {platforms}: {sorted(hidden)}")
    pairs = []
    for number, (directory, names) in enumerate(sorted(hidden.items())):
        copy = os.path.join(session.work, f"plugins-{number}")
        os.mkdir(copy)
        for name in sorted(set(os.listdir(directory)) - names):
            source = os.path.join(directory, name)
            if os.path.isfile(source):
                shutil.copy2(source, copy)
        pairs.append((copy, directory))
    return pairs, sum(len(names) for names in hidden.values())


def without_qt_wayland(pairs, program):
    """The program's command line, run in a mount namespace of its own
    where each directory is covered by its copy. A user other than root may
    bind-mount only in a user namespace of its own, as its root."""
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    script = 'while [ "$1" != -- ]; do mount --bind "$1" "$2" || exit 125; shift 2; done; shift; exec "$@"'
    return ["unshare", *user, "--mount", "sh", "-c", script, "sh",
            *[path for pair in pairs for path in pair], "--", program]


def main():
    program, dump_form1, xcb_plugin = sys.argv[1:4]
    layout = Form1Layout(dump_form1)
    with Session() as session:
        pairs, hidden = covers(session, os.path.dirname(os.path.realpath(xcb_plugin)))
        weston = XWeston(session)
        # A Wayland session with Xwayland: both displays are set, and the
        # session type tells Qt to take Wayland.
        env = dict(weston.environment(), DISPLAY=weston.display)
        process = session._start("quorvel", without_qt_wayland(pairs, program), env,
                                 stdout=session.log("quorvel-stdout"), stderr=session.log("quorvel-stderr"))
        os.environ["DISPLAY"] = weston.display
        from x11 import Screen

        screen = Screen()
        window = screen.wait_program_window("QUORVEL", process, 30)
        if window is None:
            fail(f"no X11 window on Xwayland (the program {'ended' if process.poll() is not None else 'runs'}): "
                 + session.program_output())

        def shown():
            """The client area as X11 has it, once it is the same twice."""
            last = [None]

            def settled():
                _, _, width, height = screen.client(window)
                now = (width, height, b"".join(bgrx_to_rgb(row) for row in screen.pixels(window, width, height)))
                seen, last[0] = last[0], now
                return now if now == seen else None

            return wait_or_fail("the main window to settle under Xwayland", settled, 10, 0.1)

        start = shown()
        weston.wait_shown("main window at the start, through Xwayland", start)
        screen.click_in(window, *layout.centre("Command6e"))
        housing = wait_or_fail("HOUSING's click to change the window", lambda: (now := shown()) != start and now, 10)
        weston.wait_shown("main window at 6.1, through Xwayland", housing)

        said = [line for line in session.program_output().splitlines() if line.strip()]
        if NO_WAYLAND_PLATFORM not in said:
            fail("Qt found a Wayland platform, so the plugins were not hidden: " + "\n".join(said))
        others = [line for line in said if line != NO_WAYLAND_PLATFORM]
        if others:
            fail("the program complained of more than the missing Wayland platform: " + "\n".join(others))
        if session.output("quorvel-stdout"):
            fail("the program wrote to stdout: " + session.output("quorvel-stdout"))
        print(f"with qt6-wayland's {hidden} plugin files hidden, "
              f"Qt said only {NO_WAYLAND_PLATFORM!r} and drew through Xwayland on {weston.display}")
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            fail("the program did not end on SIGTERM")
    print("ok")


if __name__ == "__main__":
    main()
