#!/usr/bin/python3
"""A screenshot of the real main window under a private Xvfb, as
scripts/screenshot.sh takes it.

    screenshot.py OUT.png [--build DIR] [--scale N] [--crop WxH+X+Y] [--window TITLE] [BUTTON...]

Each BUTTON (a designer name such as Command3e) is clicked once, in order,
before the picture is taken; --crop cuts a rectangle of the window, in
logical pixels; --window takes the window with that title instead of the
main window ("Instructions"). --build names the build tree (by default
build/ of the source tree); what it lacks of the program and the window
dump is built first.
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from form1 import Form1Layout  # noqa: E402
from session import Session  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parents[2]
# What a screenshot runs: the program with its faces and recordings, and
# the dump that places the buttons. scripts/run.sh builds all but the dump.
NEEDED = ["quorvel", "quorvel_fonts", "quorvel_recordings", "quorvel_dump_form1"]


def built(build):
    """The program and the dump tool in the build tree, built first if either
    is missing; one line of what to run where there is no configured tree."""
    program, dump = build / "quorvel", build / "tools" / "quorvel_dump_form1"
    if program.is_file() and dump.is_file():
        return program, dump
    if not (build / "CMakeCache.txt").is_file():
        raise SystemExit(f"screenshot.sh: no configured build tree in {build}; scripts/build.sh makes one in build/")
    print(f"screenshot.sh: building {' '.join(NEEDED)} in {build}", file=sys.stderr)
    if subprocess.run(["cmake", "--build", str(build), "--target", *NEEDED]).returncode != 0:
        raise SystemExit(f"screenshot.sh: building {' '.join(NEEDED)} in {build} failed")
    return program, dump


def main():
    parser = argparse.ArgumentParser(prog="screenshot.sh", description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--build", type=pathlib.Path, default=SOURCE / "build")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--crop", help="WxH+X+Y in logical pixels of the window")
    parser.add_argument("--window", help="the title of the window to take")
    parser.add_argument("buttons", nargs="*")
    args = parser.parse_intermixed_args()
    crop = None
    if args.crop:
        match = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", args.crop)
        if not match:
            parser.error(f"--crop {args.crop}: not WxH+X+Y")
        crop = [int(n) * args.scale for n in match.groups()]
    program_path, dump = built(args.build)
    layout = Form1Layout(str(dump))

    with Session() as session:
        session.start_x(1024 * args.scale, 768 * args.scale)
        from x11 import Screen

        screen = Screen()
        program = session.start_program(str(program_path), QT_SCALE_FACTOR=str(args.scale))
        window = screen.wait_program_window("QUORVEL", program)
        if window is None:
            state = "ended" if program.poll() is not None else "showed no window within 10 s"
            raise SystemExit(f"screenshot.sh: the program {state}: {session.program_output()}")
        for button in args.buttons:
            x, y = layout.centre(button)
            screen.click_in(window, x * args.scale, y * args.scale)
            time.sleep(0.15)
        # Away from every control, so that none is drawn as hovered.
        screen.move_pointer(0, 0)
        time.sleep(0.3)
        if args.window:
            window = screen.find(args.window, whole_title=True)
            if window is None:
                after = f" after clicking {' '.join(args.buttons)}" if args.buttons else ""
                raise SystemExit(
                    f"screenshot.sh: no window titled \"{args.window}\" is open{after}; the instructions window "
                    f"needs a click on Command103 first: scripts/screenshot.sh {args.out} --window {args.window} "
                    "Command103")
        cut = ["-crop", "{}x{}+{}+{}".format(*crop), "+repage"] if crop else []
        subprocess.run(["import", "-window", str(window.id), *cut, args.out], check=True, env=session.environment())


if __name__ == "__main__":
    main()
