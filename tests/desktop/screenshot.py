#!/usr/bin/python3
"""A screenshot of the real main window under a private Xvfb, as
scripts/screenshot.sh takes it.

    screenshot.py BUILD_DIR OUT.png [--scale N] [--crop WxH+X+Y] [--window TITLE] [BUTTON...]

Each BUTTON (a designer name such as Command3e) is clicked once, in order,
before the picture is taken; --crop cuts a rectangle of the window, in
logical pixels; --window takes the window with that title instead of the
main window ("Instructions").
"""

import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from form1 import Form1Layout  # noqa: E402
from session import Session  # noqa: E402


def main():
    parser = argparse.ArgumentParser(prog="screenshot.sh", description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("out")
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
    layout = Form1Layout(os.path.join(args.build, "tools", "quorvel_dump_form1"))

    with Session() as session:
        session.start_x(1024 * args.scale, 768 * args.scale)
        from x11 import Screen

        screen = Screen()
        program = session.start_program(os.path.join(args.build, "quorvel"), QT_SCALE_FACTOR=str(args.scale))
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
