#!/usr/bin/python3
"""How often Orca speaks a text box's sentence as the focus enters it, on
Qt's own line edit and on the program's two boxes, in one Orca session on
the desktop of the Orca test (Xvfb, openbox, the accessibility bus,
speech-dispatcher), with its harness.

First a stock QLineEdit, read-only and editable, entered by Tab and by
Shift+Tab from a stock QPushButton: each reading of its sentence is counted
in Orca's debug log, with the event Orca was handling as it said it. Then
the program's boxes, entered the same ways after a click on HOUSING: each
reads its sentence once, as Orca presents the focus, where Qt's own widget
reads it twice, and never more often than Qt's.

    orca_stock_line_edit_test.py STOCK_PROGRAM PROGRAM

With ORCA_LOG_COPY=FILE set, Orca's whole debug log is kept in FILE.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_test import ENGLISH_6_1, POLISH_6_1, Speech, is_key_echo, start_orca, tab_round  # noqa: E402
from session import Session, fail, wait_or_fail  # noqa: E402

DEQUEUED = "EVENT MANAGER: Dequeued "

# Each box as the focus enters it: the key, the box's accessible name and
# the sentence it holds. The stock program holds the program's own sentence,
# so both speak the same words.
STOCK_ENTRIES = [
    ("Tab", "Read-only", ENGLISH_6_1),
    ("Tab", "Editable", ENGLISH_6_1),
    ("shift+Tab", "Read-only", ENGLISH_6_1),
]
# From HOUSING, just clicked, back to Help/Pomoc, and forward again.
PROGRAM_ENTRIES = [
    ("shift+Tab", "Polski/Polish", POLISH_6_1),
    ("shift+Tab", "English/Angielski", ENGLISH_6_1),
    ("shift+Tab", "Help/Pomoc", None),
    ("Tab", "English/Angielski", ENGLISH_6_1),
    ("Tab", "Polski/Polish", POLISH_6_1),
]
# Qt's line edit selects its text as Tab enters it, and tells of the new
# selection before it tells of the focus: Orca 43.1 takes the
# object:text-selection-changed, with the box's state already focused, for
# a selection made in the focused box and reads the selected sentence, then
# reads it again as it presents the focus (object:state-changed:focused).
STOCK_READINGS = ["object:text-selection-changed", "object:state-changed:focused"]
# The program's boxes withhold that selection's news (platform/controls.cpp).
PROGRAM_READINGS = ["object:state-changed:focused"]


def main():
    stock_program, program = sys.argv[1], sys.argv[2]
    with Session() as session:
        speech, _ = start_orca(session)

        def press(key):
            subprocess.run(["xdotool", "key", key], check=True, env=session.environment())

        def to_stop(key, what, stop):
            mark = speech.mark()
            press(key)
            speech.wait(what, mark, lambda t: t == stop)

        def enter(key, name, sentence):
            """Presses key into the box named name and gives each reading of
            sentence, from the key until Orca has handled the box's focus
            event, as the event Orca was handling when it said it."""
            records = speech.record_mark()
            mark = speech.mark()
            press(key)

            def handled():
                # Qt sends a focus: event after the focused state, and Orca
                # takes its locus of focus from it once it has handled it.
                since = speech.records_since(records)
                focus = next((i for i, r in enumerate(since) if r.startswith(f"{DEQUEUED}focus: [text | {name}]")), None)
                return focus is not None and any(r.startswith("EVENT MANAGER: locusOfFocus: ") for r in since[focus:])

            wait_or_fail(f"Orca's focus in the {name} box after {key}", handled, 30, 0.02)
            # Before "selected", Orca drops the last stop of Qt's sentence.
            words = sentence.rstrip(".?!")
            readings = []
            event = None
            for record in speech.records_since(records):
                if record.startswith(DEQUEUED):
                    event = record[len(DEQUEUED):].split(" ", 1)[0]
                spoken = Speech.SPOKEN.match(record)
                if spoken and not is_key_echo(spoken.group(1)) and words in spoken.group(1):
                    readings.append(event)
            print(f"  {key} into {name}: {len(readings)} readings, in {readings}; Orca said {speech.since(mark)!r}")
            return readings

        # Qt's own widgets.
        mark = speech.mark()
        stock = session.start_program([stock_program, ENGLISH_6_1], QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        speech.wait("the stock window", mark, lambda t: t == "Start push button.", 60)
        print("Qt's stock QLineEdit:")
        stock_readings = [enter(*entry) for entry in STOCK_ENTRIES]
        for (key, name, _), readings in zip(STOCK_ENTRIES, stock_readings):
            if readings != STOCK_READINGS:
                fail(f"Qt's {name} line edit, entered by {key}, read its sentence in {readings}, not {STOCK_READINGS}")
        stock.terminate()
        stock.wait()

        # The program's boxes, with 6.1 shown.
        mark = speech.mark()
        session.start_program(program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        speech.wait("the main window", mark, lambda t: t == "DIRECTIONS push button.", 60)
        stops = tab_round()
        for stop in stops[1:stops.index("HOUSING push button.") + 1]:
            to_stop("Tab", f"Tab on to {stop}", stop)
        mark = speech.mark()
        press("space")
        speech.wait("the click on HOUSING", mark, lambda t: t.startswith("HOUSING"))
        for stop in reversed(stops[stops.index("Polski/Polish text.") + 1:
                                   stops.index("HOUSING push button.")]):
            to_stop("shift+Tab", f"Shift+Tab back to {stop}", stop)
        print("The program's boxes:")
        most = max(len(r) for r in stock_readings)
        for key, name, sentence in PROGRAM_ENTRIES:
            if sentence is None:
                to_stop(key, f"{key} to {name}", f"{name} push button.")
                continue
            readings = enter(key, name, sentence)
            if len(readings) > most:
                fail(f"the {name} box, entered by {key}, read its sentence {len(readings)} times, in {readings}, "
                     f"where Qt's own line edit reads it {most} times")
            if readings != PROGRAM_READINGS:
                fail(f"the {name} box, entered by {key}, read its sentence in {readings}, not {PROGRAM_READINGS}")
        print("ok")


if __name__ == "__main__":
    main()
