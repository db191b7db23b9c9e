#!/usr/bin/python3
"""The program as a blind learner meets it: Orca, the screen reader, on a
private desktop (Xvfb, openbox, a session bus with the accessibility bus, a
PulseAudio server with a null sink, speech-dispatcher with espeak-ng), the
keys pressed as the user presses them, and every step checked against what
Orca sends to speech, read from its debug log.

One Orca session for every step: the Tab stops of the main window before
any subject and after HOUSING, Where am I and the title command, a subject
click announcing its sentence, the Polish box read with its real letters and
its language, and the instructions window read as it opens.

    orca_test.py PROGRAM

With ORCA_LOG_COPY=FILE set, Orca's whole debug log is kept in FILE.
"""

import os
import pty
import re
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, fail, wait_for, wait_or_fail  # noqa: E402

# Orca's doubleClickTimeout (0.5 s), with a margin.
ORCA_DOUBLE_CLICK = 0.7
TITLE = "QUORVEL" + " " * 22 + "QUORVEL"

# Own copies, as independent oracles, of what each stop must say: the Tab
# order of the main window before any subject is shown, by tab position.
BUTTONS_BEFORE_BOXES = ["DIRECTIONS", "DYREKCJE", "Say it in English/Powiedz po Angielsku",
                        "Powiedz po Polsku/Say it in Polish", "Help/Pomoc"]
SUBJECTS_AFTER_BOXES = ["PERSONAL INFO", "DANE PERSONALNE", "ON THE PHONE", "TELEFONOWANIE", "SHOPPING",
                        "KUPOWANIE", "HOUSING", "MIESZKANIE", "HEALTH", "ZDROWIE", "LIFE", "ŻYCIE", "TRAVEL",
                        "PODRÓŻ", "MEMORY", "PAMIĘĆ", "TRAFFIC", "RUCH ULICZNY", "TIME", "CZAS", "EMOTIONS",
                        "EMOCJE"]
ARROWS = ["The dialogue goes on/Dialog trwa dalej image.", "Dialog trwa dalej/The dialogue goes on image."]
ENGLISH_6_1 = "My kitchen sink is clogged! What is wrong with the drain?"
POLISH_6_1 = "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"
ENGLISH_USAGE = "it means that the dialogue continues."
POLISH_USAGE = "Przyciśnij na jednym z tematów i kiedy tekst się pojawi to możesz"


KEY_ECHOES = {"tab ", "left shift ", "space ", "return ", "left control ", "home ", "end ", "right ", "left ",
              "insert "}


SELECTION_ECHOES = {"Text unselected.", "selected", ENGLISH_6_1, POLISH_6_1}


def is_key_echo(text):
    """Orca's echo of a key's name, as "tab " or "return ", which it says
    before what the key does."""
    return text in KEY_ECHOES


def tab_round(english="", polish="", marks=()):
    """What Orca says at each stop of one Tab round from DIRECTIONS."""
    def box(name, text):
        return (f"{name} text.", f"{text} selected.") if text else f"{name} text."
    return ([f"{b} push button." for b in BUTTONS_BEFORE_BOXES]
            + [box("English/Angielski", english), box("Polski/Polish", polish)]
            + [f"{s} push button." for s in SUBJECTS_AFTER_BOXES]
            + ARROWS + [f"{m} image." for m in marks])


class Speech:
    """What Orca sends to speech, read from its debug log as it writes it.
    The log is a pseudo-terminal, so that Orca's Python writes it line by
    line instead of in blocks that would hold back the last utterance."""

    RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
    SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*)' ?\{.*\}$", re.S)

    def __init__(self, copy_path):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self._slave = slave
        self._copy = open(copy_path, "wb")
        self._lock = threading.Lock()
        self.records = []  # every record of the log, continuation lines joined
        self.utterances = []  # (index in records, text)
        self._pending = b""
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self._copy.write(chunk)
            self._copy.flush()
            self._pending += chunk
            *lines, self._pending = self._pending.split(b"\n")
            with self._lock:
                for raw in lines:
                    line = raw.decode(errors="replace")
                    if self.RECORD.match(line) or not self.records:
                        self.records.append(self.RECORD.sub("", line))
                    else:
                        # A continuation: the logger indents it by 18 spaces.
                        self.records[-1] += "\n" + line[18:]
                        if self.utterances and self.utterances[-1][0] == len(self.records) - 1:
                            self.utterances.pop()
                    spoken = self.SPOKEN.match(self.records[-1])
                    if spoken:
                        self.utterances.append((len(self.records) - 1, spoken.group(1)))

    def mark(self):
        with self._lock:
            return len(self.utterances)

    def since(self, mark):
        with self._lock:
            return [text for _, text in self.utterances[mark:]]

    def record_mark(self):
        with self._lock:
            return len(self.records)

    def records_since(self, record_mark):
        with self._lock:
            return self.records[record_mark:]

    def windows(self):
        """The windows Orca took the focus to be in, at each key so far."""
        return {r.split(None, 1)[1] for r in self.records_since(0) if r.startswith("WINDOW: ")}

    def wait(self, what, mark, accept, timeout=20):
        """The first utterance since mark that accept takes; key echoes
        ("tab", "space") are passed over."""
        found = wait_for(lambda: next(((text,) for text in self.since(mark) if accept(text)), None), timeout, 0.02)
        if found is None:
            fail(f"{what}: Orca said {self.since(mark)!r}")
        return found[0]


def main():
    program = sys.argv[1]
    with Session() as session:
        speech = Speech(os.environ.get("ORCA_LOG_COPY") or os.path.join(session.work, "orca-debug.log"))
        session.start_x()
        session.start_bus()
        session.start_window_manager("openbox")
        from x11 import Screen

        screen = Screen()
        wait_or_fail("openbox", screen.window_manager_running)
        session.start_sound_server()
        session.start_speech_server()
        session.start_orca(speech.path)
        speech.wait("Orca starting", 0, lambda t: t == "Screen reader on.", 60)

        start = speech.mark()
        session.start_program(program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The main window is a window, and active: Orca names it as it
        # takes the keyboard, then the stop that has the focus.
        speech.wait("the main window", start, lambda t: t == f"{TITLE} frame.", 60)
        speech.wait("the first stop", start, lambda t: t == "DIRECTIONS push button.")

        def press(*keys):
            mark = speech.mark()
            # Keys, or an xdotool command of its own ("keydown ctrl key Right").
            command = keys if keys[0] in ("key", "keydown", "keyup") else ["key", *keys]
            subprocess.run(["xdotool", *command], check=True, env=session.environment())
            return mark

        def step(keys, what, expected):
            """Presses keys and waits for Orca to say expected (one utterance,
            or a tuple of them in turn); anything else it says first, other
            than the key's echo, fails."""
            expected = (expected,) if isinstance(expected, str) else expected
            mark = press(*keys)

            def heard():
                # Tab into a box selects its text, and leaving it unselects
                # it; Qt tells of the selection before or after the focus,
                # so Orca says the text and "selected", or "Text
                # unselected.", before or after the stop it presents.
                return [t for t in speech.since(mark) if not is_key_echo(t) and t not in SELECTION_ECHOES]

            speech.wait(what, mark, lambda t: len(heard()) >= len(expected))
            said = heard()[:len(expected)]
            if tuple(said) != expected:
                # Qt hands a key to the program itself when the screen
                # reader has not answered for it within 100 ms, and says so
                # on its standard error ("keyEventError").
                fail(f"{what}: Orca said {said!r}, not {list(expected)!r} (all since the key: {speech.since(mark)!r}); "
                     f"the program printed: {session.program_output()!r}")

        def walk(what, stops):
            """Tab through these stops, each heard as it must be."""
            for i, expected in enumerate(stops):
                step(["Tab"], f"{what}, Tab {i + 1}", expected)

        # Round one, before any subject, from DIRECTIONS round to it again,
        # with Where am I and the title command on EMOCJE, a button Orca
        # used to skip.
        before = tab_round()
        if len(before) != 31:
            fail("the test's Tab order has gone wrong")
        emocje = before.index("EMOCJE push button.")
        walk("before any subject", before[1:emocje + 1])
        step(["KP_Enter"], "Where am I on EMOCJE", "EMOCJE push button.")
        # Orca takes a command key again within its double-click time for
        # another command (twice KP_Enter is the detailed Where am I).
        time.sleep(ORCA_DOUBLE_CLICK)
        step(["Insert+KP_Enter"], "the title command", TITLE)
        walk("before any subject", before[emocje + 1:] + before[:1])
        print(f"before any subject: {len(before)} stops heard")

        # On to HOUSING, and a click with the keyboard: the new sentence is
        # said in both languages and the focus stays.
        housing = before.index("HOUSING push button.")
        walk("on to HOUSING", before[1:housing + 1])
        mark = press("space")
        said = speech.wait("the click on HOUSING", mark, lambda t: t.startswith("HOUSING"))
        if said != f"HOUSING: {ENGLISH_6_1} {POLISH_6_1}":
            fail(f"the click on HOUSING announces {said!r}")
        step(["KP_Enter"], "Where am I after the click", f"HOUSING: {ENGLISH_6_1} {POLISH_6_1} push button.")

        # Round two, with 6.1 shown: the boxes read their sentences, the
        # Polish one with its real letters, and the two marks of 6.1 say
        # their letter and its word.
        after = tab_round(ENGLISH_6_1, POLISH_6_1, ["ó, Mój", "ł, odpływem"])
        start = after.index("HOUSING push button.")
        walk("after HOUSING", after[start + 1:] + after[:start + 1])
        print(f"after HOUSING: {len(after)} stops heard")

        # The Polish box: by letter with the arrow keys, by word with
        # Ctrl+arrows, and its text handed to speech as Polish.
        polish_box = after.index(("Polski/Polish text.", f"{POLISH_6_1} selected."))
        for i in range(start - 1, polish_box, -1):
            step(["shift+Tab"], "Shift+Tab towards the Polish box", after[i])
        records = speech.record_mark()
        step(["shift+Tab"], "Shift+Tab to the Polish box", after[polish_box])
        if not any("language='pl'" in r for r in speech.records_since(records)):
            fail("Orca was not told that the Polish box's text is Polish")
        step(["Home"], "Home in the Polish box", "M")
        step(["Right"], "Right in the Polish box", "ó")
        step(["Right"], "Right again", "j")
        # Held as a user holds it: Orca takes Ctrl+Right for a word only if
        # Ctrl is still down when the caret's move reaches it.
        step(["keydown", "ctrl", "key", "Right"], "Ctrl+Right", "Mój")
        step(["key", "Right"], "Ctrl+Right again", "zlew")
        step(["key", "Left"], "Ctrl+Left", "zlew")
        press("keyup", "ctrl")

        # Orca took every key for one in the main window: an unnamed frame
        # around the subject buttons (Qt's role for a QFrame) stood in for
        # the window before.
        windows = speech.windows()
        if windows != {f"[frame | {TITLE}]"}:
            fail(f"Orca took the main window's keys for keys in {sorted(windows)}")

        # The instructions window: two Shift+Tabs to Help/Pomoc, Space, and
        # the dialog read as it opens, in both languages.
        step(["shift+Tab"], "back to the English box", ("English/Angielski text.", f"{ENGLISH_6_1} selected."))
        step(["shift+Tab"], "back to Help/Pomoc", "Help/Pomoc push button.")
        mark = press("space")
        said = speech.wait("the instructions window", mark, lambda t: t.startswith("Instructions"))
        if not said.startswith("Instructions dialog") or ENGLISH_USAGE not in said or POLISH_USAGE not in said:
            fail(f"the instructions window opens with {said!r}")
        print("ok")


if __name__ == "__main__":
    main()
