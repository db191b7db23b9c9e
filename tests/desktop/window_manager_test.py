#!/usr/bin/python3
"""The program under a real window manager (openbox or metacity) on Xvfb:
both windows are centred frame and all, resizing the main window moves no
control, and where the window manager honours the missing maximize button
(metacity) it offers no maximize at all.

    window_manager_test.py WM PROGRAM DUMP_FORM1
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, fail  # noqa: E402

MAXIMIZE = {"MAXIMIZE_HORZ", "MAXIMIZE_VERT"}


def button_centre(session, dump_form1, name):
    """A control's centre in the main window's client area, as the program
    builds the window (tools/dump_form1.cpp prints it)."""
    out = subprocess.run([dump_form1], check=True, capture_output=True, text=True, env=session.environment()).stdout
    for line in out.splitlines():
        record = line.split("\t")
        if record[:2] == ["control", name]:
            left, top, width, height = map(int, record[2:6])
            return left + width // 2, top + height // 2
    fail(f"no control {name} in the window")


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
        deadline = time.monotonic() + 10
        while True:
            size = screen.client(window)[2:]
            if size == (new_width, new_height) and screen.pixels(window, *shown) == expected:
                break
            if time.monotonic() > deadline:
                fail(f"resized to {size} (asked {new_width} x {new_height}), the controls' pixels changed")
            time.sleep(0.2)
        print(f"main window resized to {new_width} x {new_height}: its {shown[0]} x {shown[1]} px as before")
    screen.resize(window, width, height)


def main():
    wm, program, dump_form1 = sys.argv[1:4]
    with Session() as session:
        session.start_x()
        session.start_bus()
        from x11 import Screen

        screen = Screen()
        session.start_window_manager(wm)
        deadline = time.monotonic() + 20
        # Started as in a desktop session, where the window manager has long
        # finished starting when a program opens its first window.
        while not (screen.window_manager_running() and screen.window_manager_answers()):
            if time.monotonic() > deadline:
                fail(f"{wm} did not start")
            time.sleep(0.1)

        session.start_program(program)
        main_window = screen.wait_settled("QUORVEL")
        if main_window is None:
            fail("the main window did not appear: " + session.program_output())
        check_centred(screen, main_window, f"{wm}, main window")
        main_actions = screen.allowed_actions(main_window)
        print(f"{wm}, main window allows: {' '.join(main_actions)}")

        check_resizing_moves_nothing(screen, main_window)

        x, y, _, _ = screen.client(main_window)
        bx, by = button_centre(session, dump_form1, "Command103")
        subprocess.run(["xdotool", "mousemove", str(x + bx), str(y + by), "click", "1"], check=True,
                       env=session.environment())
        instructions = screen.wait_settled("Instructions")
        if instructions is None:
            fail("Help/Pomoc opened no instructions window: " + session.program_output())
        check_centred(screen, instructions, f"{wm}, instructions window")
        instructions_actions = screen.allowed_actions(instructions)
        print(f"{wm}, instructions window allows: {' '.join(instructions_actions)}")

        if wm == "metacity":
            for what, actions in (("main", main_actions), ("instructions", instructions_actions)):
                if not actions:
                    fail(f"metacity announced no allowed actions for the {what} window")
                if MAXIMIZE & set(actions):
                    fail(f"metacity offers maximize for the {what} window: {actions}")
    print("ok")


if __name__ == "__main__":
    main()
