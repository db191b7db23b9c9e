#!/usr/bin/python3
"""The program at the fractional scales a desktop sets, on a real X server:
at QT_SCALE_FACTOR and at QT_SCREEN_SCALE_FACTORS of 1.25, 1.5 and 1.75 it
draws at the whole ratio the factor rounds to (1.25 gives 1, 1.5 and 1.75
give 2), so both windows, entry 4.4 shown, are pixel for pixel the pictures
taken at QT_SCALE_FACTOR of that whole ratio, and the main window's client
area is 661 x 423 times it.

    scale_test.py PROGRAM DUMP_FORM1
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from form1 import Form1Layout  # noqa: E402
from session import Session, fail, wait_or_fail  # noqa: E402

CLIENT = (661, 423)  # the main window's client area in logical pixels
SUBJECT = "Command4e"  # HOUSING; its fourth click shows entry 4.4
HELP = "Command103"
CASES = [("QT_SCALE_FACTOR", "1.25", 1), ("QT_SCALE_FACTOR", "1.5", 2), ("QT_SCALE_FACTOR", "1.75", 2),
         ("QT_SCREEN_SCALE_FACTORS", "1.25", 1), ("QT_SCREEN_SCALE_FACTORS", "1.5", 2),
         ("QT_SCREEN_SCALE_FACTORS", "1.75", 2)]


def pictures(session, screen, program_path, layout, ratio, variable, factor):
    """The main window's client area after four clicks on HOUSING, then the
    instructions window's, as (width, height, rows) each."""
    program = session.start_program(program_path, **{variable: factor})
    window = screen.wait_program_window("QUORVEL", program)
    if window is None:
        fail(f"{variable}={factor}: no main window: {session.program_output()}")
    size = screen.client(window)[2:]
    expected = (CLIENT[0] * ratio, CLIENT[1] * ratio)
    if tuple(size) != expected:
        fail(f"{variable}={factor}: the main window's client area is {size[0]} x {size[1]}, not "
             f"{expected[0]} x {expected[1]} (661 x 423 at a ratio of {ratio})")
    x, y = layout.centre(SUBJECT)
    for _ in range(4):
        screen.click_in(window, x * ratio, y * ratio)
        time.sleep(0.15)
    # Away from every control, so that none is drawn as hovered.
    screen.move_pointer(0, 0)
    time.sleep(0.4)
    main = (size[0], size[1], screen.pixels(window, *size))
    x, y = layout.centre(HELP)
    screen.click_in(window, x * ratio, y * ratio)
    instructions = wait_or_fail(f"{variable}={factor}: the instructions window after the Help click",
                                lambda: screen.find("Instructions", whole_title=True), timeout=10)
    screen.wait_still(instructions)
    screen.move_pointer(0, 0)
    time.sleep(0.4)
    help_size = screen.client(instructions)[2:]
    shown = (help_size[0], help_size[1], screen.pixels(instructions, *help_size))
    program.terminate()
    wait_or_fail("the program's end", lambda: program.poll() is not None, timeout=10)
    return main, shown


def differences(a, b):
    """How many pixels of two pictures differ, and where the first one is;
    None if they have different sizes."""
    if a[:2] != b[:2]:
        return None
    count, first = 0, None
    for row, (line_a, line_b) in enumerate(zip(a[2], b[2])):
        if line_a == line_b:
            continue
        for column in range(a[0]):
            if line_a[column * 4:column * 4 + 3] != line_b[column * 4:column * 4 + 3]:
                count += 1
                first = first or (column, row)
    return count, first


def main():
    program_path, dump = sys.argv[1], sys.argv[2]
    layout = Form1Layout(dump)
    with Session() as session:
        session.start_x(2048, 1536)
        from x11 import Screen

        screen = Screen()
        references = {ratio: pictures(session, screen, program_path, layout, ratio, "QT_SCALE_FACTOR", str(ratio))
                      for ratio in (1, 2)}
        # A picture taken before the window drew would match any other.
        for ratio, shown in references.items():
            for name, (width, _, rows) in zip(("main window", "instructions window"), shown):
                colours = {row[i:i + 3] for row in rows[::7] for i in range(0, width * 4, 4)}
                if len(colours) < 4:
                    fail(f"at a ratio of {ratio} the {name} shows {len(colours)} colours: it has not drawn")
        failures = []
        for variable, factor, ratio in CASES:
            got = pictures(session, screen, program_path, layout, ratio, variable, factor)
            for name, picture, reference in zip(("main window", "instructions window"), got, references[ratio]):
                found = differences(picture, reference)
                if found is None:
                    failures.append(f"{variable}={factor}: the {name} is {picture[0]} x {picture[1]}, at a ratio of "
                                    f"{ratio} {reference[0]} x {reference[1]}")
                elif found[0]:
                    failures.append(f"{variable}={factor}: the {name} differs from the picture at a ratio of {ratio} in "
                                    f"{found[0]} pixels, the first at {found[1]}")
                else:
                    print(f"{variable}={factor}: the {name} is the picture at a ratio of {ratio}")
        if failures:
            fail("; ".join(failures))


if __name__ == "__main__":
    main()
