#!/usr/bin/python3
"""The main window as a screen reader meets it: the program under Xvfb and
openbox with a session bus of its own, where the accessibility bus and its
registry (at-spi2-core) are started as on a desktop, and the tree read
through AT-SPI with pyatspi, as Orca reads it.

Tab walks the window's whole focus order, before and after a click on
HOUSING; at every stop the role, name and description are read, and every
stop must say something. Each stop lies in the main window, which has a
window role and is active, with no other window role in between: Orca
takes the nearest such ancestor for the control's window. The instructions
window is an active dialog whose labels read as their texts.

    screen_reader_test.py PROGRAM
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, fail, wait_or_fail  # noqa: E402

# Own copies, as independent oracles, of what the program must announce.
POLISH_6_1 = "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"
POLISH_USAGE = "Przyciśnij na jednym z tematów i kiedy tekst się pojawi to możesz"
ENGLISH_USAGE = "it means that the dialogue continues."
# The roles AT-SPI gives top-level windows.
WINDOW_ROLES = ("frame", "dialog", "window", "alert")


def main():
    program = sys.argv[1]
    with Session() as session:
        session.start_x()
        session.start_bus()
        # What a screen reader does when it starts: it tells the desktop, and
        # toolkits then open their applications' trees to it.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:ScreenReaderEnabled", "variant:boolean:true"],
                       check=True, stdout=subprocess.DEVNULL, env=session.environment())
        # A window manager gives the new window the keyboard, as on a desktop.
        session.start_window_manager("openbox")
        from x11 import Screen

        screen = Screen()
        wait_or_fail("openbox", screen.window_manager_running)
        session.start_program(program)
        wait_or_fail("the main window", lambda: screen.wait_settled("QUORVEL"))

        import pyatspi

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "quorvel":
                    return app
            return None

        def window(title):
            app = application()
            if app is None:
                return None
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.name.startswith(title):
                    return w
            return None

        def descendants(node):
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is None:
                    continue
                yield child
                yield from descendants(child)

        def has(node, state):
            return node.getState().contains(state)

        main_window = wait_or_fail("the main window's accessible", lambda: window("QUORVEL"))
        if main_window.getRoleName() not in WINDOW_ROLES:
            fail(f"the main window is a {main_window.getRoleName()}")
        wait_or_fail("the main window active", lambda: has(main_window, pyatspi.STATE_ACTIVE))

        def focused():
            for node in descendants(main_window):
                if has(node, pyatspi.STATE_FOCUSED):
                    return node
            return None

        def announced(node):
            return (node.getRoleName(), node.name, node.description)

        def press_tab(previous):
            """The stop Tab moves to from the previous one."""
            subprocess.run(["xdotool", "key", "Tab"], check=True, env=session.environment())

            def moved():
                now = focused()
                return now if now is not None and now != previous else None

            return wait_or_fail("the focus after Tab", moved, 10)

        def window_of(node, what):
            """A screen reader takes the nearest ancestor with a window role
            for the window a control lies in, and presents the control only
            while that window is active: a frame in between hid 28 of the 31
            stops from Orca."""
            parent = node.parent
            while parent is not None and parent != main_window:
                if parent.getRoleName() in WINDOW_ROLES:
                    fail(f"{what}: the {announced(node)} lies in a {parent.getRoleName()} below the window")
                parent = parent.parent
            if parent is None:
                fail(f"{what}: the {announced(node)} is not in the main window")

        def walk(what):
            """Every stop of the Tab order, once round, from where the focus is."""
            start = focused() or press_tab(None)
            stops = [start]
            while True:
                node = press_tab(stops[-1])
                if node == start:
                    break
                stops.append(node)
                if len(stops) > 80:
                    fail(f"{what}: Tab does not come round")
            print(f"{what}: {len(stops)} stops")
            for node in stops:
                window_of(node, what)
                role, name, description = announced(node)
                print(f"  {role}: {name!r}" + (f", {description!r}" if description else ""))
                if not name and not description:
                    fail(f"{what}: a {role} says nothing")
                if not has(node, pyatspi.STATE_SHOWING):
                    fail(f"{what}: Tab stopped at a {role} that is not shown")
            # The walk met every control that offers the focus, and only
            # shown ones offer it.
            offering = [n for n in descendants(main_window) if has(n, pyatspi.STATE_FOCUSABLE)]
            for node in offering:
                if node not in stops:
                    fail(f"{what}: Tab never reaches the {announced(node)}")
            return stops

        def press(name):
            for node in descendants(main_window):
                if node.getRoleName() == "push button" and node.name == name:
                    node.queryAction().doAction(0)
                    return
            fail(f"no button {name}")

        before = walk("before any subject")
        if any(n.getRoleName() == "image" and "Dialog" not in n.name for n in before):
            fail("a mark takes the focus before any entry is shown")

        press("HOUSING")
        polish_box = wait_or_fail("Text2's description", lambda: next(
            (n for n in descendants(main_window)
             if n.getRoleName() == "text" and n.description == POLISH_6_1), None), 10)
        after = walk("after HOUSING")
        if polish_box not in after:
            fail("Tab does not reach the Polish box")
        marks = [n.name for n in after if n.getRoleName() == "image" and n.name in ("ó, Mój", "ł, odpływem")]
        if marks != ["ó, Mój", "ł, odpływem"]:
            fail(f"the marks of 6.1 announce {marks}, not the ó of Mój and the ł of odpływem")
        if len(after) != len(before) + 2:
            fail(f"{len(after)} stops after HOUSING, {len(before)} before: 6.1 shows two marks")

        press("Help/Pomoc")
        instructions = wait_or_fail("the instructions window", lambda: window("Instructions"))
        if instructions.getRoleName() != "dialog":
            fail(f"the instructions window is a {instructions.getRoleName()}")
        wait_or_fail("the instructions window active", lambda: has(instructions, pyatspi.STATE_ACTIVE))
        labels = [n for n in descendants(instructions) if n.getRoleName() == "label"]
        print("instructions: " + "; ".join(f"{n.name[:40]!r}, {n.description[:40]!r}" for n in labels))
        if len(labels) != 2:
            fail(f"the instructions window has {len(labels)} labels")
        english, polish = labels
        if ENGLISH_USAGE not in english.name or not english.name.startswith("Quorvel\n"):
            fail(f"Label1 reads {english.name!r}")
        for text in (polish.name, polish.description):
            if POLISH_USAGE not in text or not text.startswith("Quorvel\n"):
                fail(f"Label2 reads {text!r}")
    print("ok")


if __name__ == "__main__":
    main()
