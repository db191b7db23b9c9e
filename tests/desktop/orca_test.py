#!/usr/bin/python3
"""The program as a blind learner meets it: Orca, the screen reader, on a
private desktop (Xvfb, openbox, a session bus with the accessibility bus, a
PulseAudio server with a null sink, speech-dispatcher with espeak-ng), the
keys pressed as the user presses them, and every step checked against what
Orca sends to speech, read from its debug log.

One Orca session for every step: the Tab stops of the main window before
any subject and after HOUSING, Where am I and the title command, a subject
click announcing its sentence, the Polish box read with its real letters and
its language, the instructions window read as it opens and closed by Escape
with the focus back on Help/Pomoc, the keys that Where am I says at the
buttons they press, Where am I repeating the pair at the subject button
clicked last, and TRAVEL's whole dialogue with both recordings of every
entry, counted in keys, each sentence played to its end by the sound server
while Orca says nothing (its log and its voice's own stream, which parec
records), the window busy meanwhile and the sentence's end said after it.

    orca_test.py PROGRAM CATALOGUE_DUMP

With ORCA_LOG_COPY=FILE set, Orca's whole debug log is kept in FILE.
"""

import datetime
import fcntl
import math
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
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
WHAT_IT_IS = "Quorvel, a phrasebook of English and Polish that speaks its sentences."
GOES_ON = "The dialogue goes on/Dialog trwa dalej"
LAST_SENTENCE = "This was the last sentence/To było ostatnie zdanie"
SENTENCE_ENDS = {"F7": "End of the English sentence/Koniec zdania po angielsku",
                 "F8": "Koniec zdania po polsku/End of the Polish sentence"}
ENGLISH_6_1 = "My kitchen sink is clogged! What is wrong with the drain?"
POLISH_6_1 = "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"
# The last line the Polish label draws (its last text line, wrapped).
POLISH_LAST_LINE = "kontynuoje."
ENGLISH_USAGE = "it means that the dialogue continues."
POLISH_USAGE = "Przyciśnij na jednym z tematów i kiedy tekst się pojawi to możesz"


KEY_ECHOES = {"tab ", "left shift ", "space ", "return ", "left control ", "home ", "end ", "right ", "left ",
              "insert "}


SELECTION_ECHOES = {"Text unselected.", "selected", ENGLISH_6_1, POLISH_6_1}


def is_key_echo(text):
    """Orca's echo of a key's name, as "tab " or "return ", which it says
    before what the key does."""
    return text in KEY_ECHOES


def tab_round(english="", polish="", marks=(), clicked=None):
    """What Orca says at each stop of one Tab round from DIRECTIONS; the
    subject button clicked last, while the boxes show what its click
    showed, says both sentences after itself."""
    def box(name, text):
        return (f"{name} text.", f"{text} selected.") if text else f"{name} text."

    def button(name):
        return (f"{name} push button.", f"{english} {polish}") if name == clicked else f"{name} push button."
    return ([button(b) for b in BUTTONS_BEFORE_BOXES]
            + [box("English/Angielski", english), box("Polski/Polish", polish)]
            + [button(s) for s in SUBJECTS_AFTER_BOXES]
            + ARROWS + [f"{m} image." for m in marks])


def stop_of(stops, name):
    """Where the button of this name stands in a Tab round."""
    return next(i for i, stop in enumerate(stops)
                if (stop if isinstance(stop, str) else stop[0]) == f"{name} push button.")


class Speech:
    """What Orca sends to speech, read from its debug log as it writes it.
    The log is a pseudo-terminal, so that Orca's Python writes it line by
    line instead of in blocks that would hold back the last utterance."""

    RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
    # The voice comes after the text as a dict, or in a list for the
    # utterances of flat review.
    SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*)' ?\[?\{.*\}\]?$", re.S)

    def __init__(self, copy_path):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self._slave = slave
        self._copy = open(copy_path, "wb")
        self._lock = threading.Lock()
        self.records = []  # every record of the log, continuation lines joined
        self.utterances = []  # (index in records, text)
        self.stamps = []  # the wall-clock time of each record, as the log gives it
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
                        self.stamps.append(line.split(" - ", 1)[0] if self.RECORD.match(line) else "")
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

    def spoken_between(self, start, end):
        """The utterances Orca sent to speech between two wall-clock times
        (datetime.time)."""
        with self._lock:
            return [text for index, text in self.utterances
                    if self.stamps[index] and start <= _time_of(self.stamps[index]) <= end]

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


def _time_of(stamp):
    """A time of day as Orca's log writes it, HH:MM:SS.ffffff."""
    return datetime.datetime.strptime(stamp, "%H:%M:%S.%f").time()


# Prints each line of its standard input after the time of day it came in at.
STAMP_LINES = ("import datetime, sys\n"
               "for line in sys.stdin:\n"
               "    print(datetime.datetime.now().time().isoformat(), line, end='', flush=True)\n")


class Streams:
    """The sound server's playback streams as they come and go, read from
    pactl subscribe: each stream with the program's name for a sentence
    ("Sentence"), or any other client's (speech-dispatcher's voice), and the
    times of day at which the server made and removed it."""

    def __init__(self, session):
        self._env = session.environment()
        self._lock = threading.Lock()
        self.made = {}  # index: (time made, media name, application name)
        self.removed = {}  # index: time removed
        subscribe = session._start("pactl subscribe", ["pactl", "subscribe"], self._env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        # Each event is stamped with the time it came in at by a process of
        # its own: this test's threads share one interpreter with the
        # readers of Orca's log and voice, and on a loaded machine one of
        # them read a removal 450 ms after Orca had been told of it.
        self._process = session._start("stamps", [sys.executable, "-u", "-c", STAMP_LINES], self._env,
                                       stdin=subscribe.stdout, stdout=subprocess.PIPE)
        subscribe.stdout.close()
        threading.Thread(target=self._read, daemon=True).start()

    def _names(self, index):
        """The stream's media name and its client's application name."""
        listing = subprocess.run(["pactl", "list", "sink-inputs"], env={**self._env, "LC_ALL": "C"},
                                 capture_output=True, text=True).stdout
        for block in listing.split("Sink Input #")[1:]:
            number, _, rest = block.partition("\n")
            if number.strip() == str(index):
                return tuple(found.group(1) if found else ""
                             for found in (re.search(r'media\.name = "(.*)"', rest),
                                           re.search(r'application\.name = "(.*)"', rest)))
        return ("", "")

    def _read(self):
        event = re.compile(r"^(\S+) Event '(new|remove)' on sink-input #(\d+)")
        for line in self._process.stdout:
            found = event.search(line.decode(errors="replace"))
            if not found:
                continue
            now = datetime.time.fromisoformat(found.group(1))
            found = found.group(2, 3)
            index = int(found[1])
            if found[0] == "new":
                names = self._names(index)
                with self._lock:
                    self.made[index] = (now, *names)
            else:
                with self._lock:
                    self.removed[index] = now

    def sentences_made(self):
        """How many sentence streams the server has made."""
        with self._lock:
            return sum(1 for _, name, _ in self.made.values() if name == "Sentence")

    def sentences(self):
        """(made, removed) of every sentence stream the server has removed."""
        with self._lock:
            return [(made, self.removed[i]) for i, (made, name, _) in sorted(self.made.items())
                    if name == "Sentence" and i in self.removed]

    def voice_streams(self):
        """The streams speech-dispatcher speaks through, which it keeps open
        from their first utterance on (one for each of its clients)."""
        with self._lock:
            return [i for i, (_, _, application) in self.made.items()
                    if application.startswith("speech-dispatcher") and i not in self.removed]


class Voice:
    """Orca's voice as the server plays it: parec records one of
    speech-dispatcher's own streams, and each 10 ms of it is stamped with the
    time of day it came in at, less the windows that came after it in the
    same read. A monitor of one stream gets nothing while the stream is idle,
    so its sample count is no clock."""

    RATE = 22050
    WINDOW = RATE // 100
    LOUD = 300  # 16-bit RMS; espeak-ng's speech is above 2000, its pauses 0

    def __init__(self, session, stream):
        self._lock = threading.Lock()
        self._reading = False  # from the pipe's having data to the end of its windows
        self.loud = []  # the time of each loud 10 ms, as datetime
        self._process = session._start(
            "parec", ["parec", f"--monitor-stream={stream}", "--raw", "--format=s16le", f"--rate={self.RATE}",
                      "--channels=1", "--latency-msec=10"],
            session.environment(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, daemon=True).start()

    def _unread(self):
        """Bytes parec has written that the reader has not taken yet."""
        return int.from_bytes(fcntl.ioctl(self._process.stdout.fileno(), termios.FIONREAD, b"\0" * 4), "little")

    def _read(self):
        pending = b""
        size = 2 * self.WINDOW
        descriptor = self._process.stdout.fileno()
        while True:
            # Until the read, what is not read yet is the pipe's, which
            # _unread sees; from the moment the pipe has something the reader
            # takes it over, and says so before it reads.
            select.select([descriptor], [], [])
            with self._lock:
                self._reading = True
            chunk = os.read(descriptor, 65536)
            if not chunk:
                with self._lock:
                    self._reading = False
                return
            now = datetime.datetime.now()
            pending += chunk
            count = len(pending) // size
            for n in range(count):
                samples = struct.unpack(f"<{self.WINDOW}h", pending[n * size:(n + 1) * size])
                if math.sqrt(sum(v * v for v in samples) / self.WINDOW) > self.LOUD:
                    with self._lock:
                        self.loud.append(now - datetime.timedelta(milliseconds=10 * (count - 1 - n)))
            pending = pending[count * size:]
            with self._lock:
                self._reading = False

    def quiet_for(self, milliseconds):
        """Whether nothing loud has come in for the last milliseconds, and
        nothing is left to read: on a busy machine this test's reader can
        lag behind parec, and a voice that is still to be read is not over."""
        with self._lock:
            if self._reading or self._unread():
                return False
            return not self.loud or self.loud[-1] < datetime.datetime.now() - datetime.timedelta(milliseconds=milliseconds)

    def loud_times_between(self, start, end):
        """The time of each loud 10 ms between two times of day."""
        with self._lock:
            return [t for t in self.loud if start <= t.time() <= end]

    def loud_between(self, start, end):
        """Milliseconds of voice between two times of day."""
        return 10 * len(self.loud_times_between(start, end))



def start_orca(session, before_speech=lambda: None):
    """Starts a blind user's session in `session`: X, the bus, openbox, a
    sound server, speech-dispatcher and Orca, and waits until Orca says it
    is on. before_speech runs once the sound server is up, before anything
    speaks; its result is returned with the Speech that reads Orca's log."""
    speech = Speech(os.environ.get("ORCA_LOG_COPY") or os.path.join(session.work, "orca-debug.log"))
    session.start_x()
    session.start_bus()
    session.start_window_manager("openbox")
    from x11 import Screen

    wait_or_fail("openbox", Screen().window_manager_running)
    session.start_sound_server()
    started = before_speech()
    session.start_speech_server()
    session.start_orca(speech.path)
    speech.wait("Orca starting", 0, lambda t: t == "Screen reader on.", 60)
    return speech, started


def main():
    program = sys.argv[1]
    # The catalogue as the program holds it: subject, entry, English, Polish
    # and Polish with its letters, by quorvel_dump_catalogue.
    dump = subprocess.run([sys.argv[2]], capture_output=True, text=True, check=True).stdout
    catalogue = [line.split("\t")[1:] for line in dump.splitlines() if line.startswith("entry\t")]
    with Session() as session:
        speech, streams = start_orca(session, lambda: Streams(session))
        # speech-dispatcher opens a stream for each of its clients as it
        # first speaks for it; each is recorded from when it is seen.
        voices = {}

        def recorded_voices():
            for index in streams.voice_streams():
                if index not in voices:
                    voices[index] = Voice(session, index)
            return list(voices.values())

        wait_or_fail("speech-dispatcher's streams", recorded_voices)

        def voice_quiet():
            # (espeak-ng pauses for up to 300 ms between its phrases)
            return all(v.quiet_for(500) for v in recorded_voices())

        def heard_after(moment):
            """Whether Orca's voice has spoken for 300 ms since moment (a
            datetime): an utterance's own voice, where the tail of the one
            before it, which a key cuts short, is less."""
            return sum(1 for v in recorded_voices() for t in list(v.loud) if t > moment) >= 30

        def said_at(mark, text):
            """When Orca sent this utterance to speech, first since mark."""
            with speech._lock:
                stamp = next(speech.stamps[i] for i, t in speech.utterances[mark:] if t.strip() == text)
            return datetime.datetime.combine(datetime.date.today(), _time_of(stamp))

        start = speech.mark()
        session.start_program(program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The main window is a window, and active: Orca names it as it
        # takes the keyboard, then the stop that has the focus.
        speech.wait("the main window", start, lambda t: t == f"{TITLE} frame.", 60)
        speech.wait("the first stop", start, lambda t: t == "DIRECTIONS push button.")
        # What the program is, in one sentence, right after its title: the
        # window's description.
        opening = speech.since(start)
        if opening[:3] != [f"{TITLE} frame.", WHAT_IT_IS, "DIRECTIONS push button."]:
            fail(f"the program opens with {opening!r}")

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
        if said != f"HOUSING: {ENGLISH_6_1} {POLISH_6_1} {GOES_ON}":
            fail(f"the click on HOUSING announces {said!r}")
        # HOUSING, the subject clicked last, has the next-entry key, which
        # Where am I says after the button.
        step(["KP_Enter"], "Where am I after the click", (f"HOUSING: {ENGLISH_6_1} {POLISH_6_1} {GOES_ON} push button.", "F9"))

        # Round two, with 6.1 shown: the boxes read their sentences, the
        # Polish one with its real letters, and the two marks of 6.1 say
        # their letter and its word; HOUSING, clicked last, says them too.
        after = tab_round(ENGLISH_6_1, POLISH_6_1, ["ó, Mój", "ł, odpływem"], clicked="HOUSING")
        start = stop_of(after, "HOUSING")
        walk("after HOUSING", after[start + 1:] + after[:start + 1])
        print(f"after HOUSING: {len(after)} stops heard")
        # Tab has come round to HOUSING from it: Where am I repeats the pair
        # its click showed, after its key.
        step(["KP_Enter"], "Where am I on HOUSING, Tabbed back to",
             ("HOUSING push button.", "F9", f"{ENGLISH_6_1} {POLISH_6_1}"))
        print("Where am I on HOUSING, clicked last: its name, F9 and its pair")

        # The Polish box: by letter with the arrow keys, by word with
        # Ctrl+arrows, and its text handed to speech as Polish.
        polish_box = after.index(("Polski/Polish text.", f"{POLISH_6_1} selected."))
        for i in range(start - 1, polish_box, -1):
            step(["shift+Tab"], "Shift+Tab towards the Polish box", after[i])
        records = speech.record_mark()
        records_mark = speech.mark()
        step(["shift+Tab"], "Shift+Tab to the Polish box", after[polish_box])
        # One reading of the sentence as Orca presents the focused box. Qt
        # tells of the text Tab selects before it tells of the focus, and
        # Orca reads that selection first: one more reading, Qt's.
        wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)

        def readings(mark, focus_text, sentence):
            said = [t for t in speech.since(mark) if not is_key_echo(t)]
            at = said.index(focus_text)
            return sum(sentence in t for t in said[:at]), sum(sentence in t for t in said[at + 1:])

        polish_readings = readings(records_mark, "Polski/Polish text.", POLISH_6_1)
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
        english_mark = speech.mark()
        step(["shift+Tab"], "back to the English box", ("English/Angielski text.", f"{ENGLISH_6_1} selected."))
        wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)
        english_readings = readings(english_mark, "English/Angielski text.", ENGLISH_6_1)
        print(f"readings of the sentence on focus, Qt's of the selection before it and Orca's of the box: "
              f"English box {english_readings}, Polish box {polish_readings}")
        for box, (before_focus, on_focus) in (("English", english_readings), ("Polish", polish_readings)):
            if on_focus != 1 or before_focus > 1:
                fail(f"the {box} box's sentence was read {before_focus} times before its focus and {on_focus} with it")
        step(["shift+Tab"], "back to Help/Pomoc", "Help/Pomoc push button.")
        mark = press("space")
        said = speech.wait("the instructions window", mark, lambda t: t.startswith("Instructions"))
        if not said.startswith("Instructions dialog") or ENGLISH_USAGE not in said or POLISH_USAGE not in said:
            fail(f"the instructions window opens with {said!r}")

        # Its texts by flat review, one visible line at a time: KP_Up (8) says
        # the line, KP_Page_Up (9) the next one, from the top of the window down.
        # Each key cuts off what Orca was saying.
        review = []
        key = "KP_Up"
        while not review or (review[-1] != POLISH_LAST_LINE and len(review) < 30):
            mark = press(key)
            review.append(speech.wait(f"flat review, {key} after {review!r}", mark, lambda t: not is_key_echo(t)))
            key = "KP_Page_Up"
        # Each utterance one line as drawn, the usage lines among them.
        if review[0] != "Quorvel" or review[-1] != POLISH_LAST_LINE or any("\n" in line for line in review) \
                or ENGLISH_USAGE not in review or POLISH_USAGE not in review:
            fail(f"flat review reads the instructions as {review!r}")
        print(f"flat review: the instructions in {len(review)} lines, {review.count('blank')} of them blank")

        # Escape closes it, and the keyboard is back on Help/Pomoc in the
        # main window, which Orca names as it takes the keyboard again.
        # On a loaded machine Orca may take the focus before the window's
        # activation and name the window by its title alone.
        mark = press("Escape")
        speech.wait("the focus back on Help/Pomoc", mark, lambda t: t == "Help/Pomoc push button.")
        said = [t for t in speech.since(mark) if t != "escape "]
        back = said[:said.index("Help/Pomoc push button.")]
        if not set(back) <= {f"{TITLE} frame.", TITLE, WHAT_IT_IS}:
            fail(f"Escape in the instructions window: Orca said {said!r}")
        print("Escape: the instructions closed, the focus on Help/Pomoc")

        # The speech buttons say their keys at Where am I.
        made = streams.sentences_made()
        where_mark = speech.mark()
        step(["shift+Tab"], "back to Powiedz po Polsku", "Powiedz po Polsku/Say it in Polish push button.")
        step(["KP_Enter"], "Where am I on Powiedz po Polsku",
             ("Powiedz po Polsku/Say it in Polish push button.", "F8"))
        time.sleep(ORCA_DOUBLE_CLICK)
        step(["shift+Tab"], "back to Say it in English", "Say it in English/Powiedz po Angielsku push button.")
        last_where = speech.mark()
        step(["KP_Enter"], "Where am I on Say it in English",
             ("Say it in English/Powiedz po Angielsku push button.", "F7"))
        where_said = said_at(last_where, "F7")
        wait_or_fail("Orca's voice at Where am I", lambda: heard_after(where_said), 20, 0.02)
        wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)
        # A KP_Enter that Qt handed to the program (see below) pressed the
        # button as well: its sentence plays, and its end is said through
        # the focus. A listener hears it out before going on.
        pressed = streams.sentences_made() - made
        if pressed:
            wait_or_fail("the sentence of a KP_Enter to end", lambda: len(streams.sentences()) >= made + pressed, 20, 0.02)
            speech.wait("its end", where_mark, lambda t: any(e in t for e in SENTENCE_ENDS.values()))
            wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)
            print(f"a KP_Enter meant for Where am I pressed a speech button {pressed} time(s), and its end was said")

        # TRAVEL's whole dialogue with both recordings of every entry: Tab
        # to TRAVEL, then Space for its first entry and F9 for each next
        # one, F7 and F8 for its recordings, each played to its end.

        travel = [e for e in catalogue if e[0] == "3"]
        to_travel = after[after.index("Say it in English/Powiedz po Angielsku push button.") + 1:
                          after.index("TRAVEL push button.") + 1]
        walk("on to TRAVEL", to_travel)
        keys = 0
        # Only the sentences of TRAVEL's keys: on a loaded machine Qt hands a
        # key to the program when Orca has not answered for it within 100
        # ms, and a KP_Enter meant for Where am I then presses the button.
        travel_from = datetime.datetime.now().time()
        busy_from = speech.record_mark()
        ends = []  # the times of day Orca sent each sentence's end to speech, and its voice began saying it
        for number, english, polish in [(e[1], e[2], e[4]) for e in travel]:
            wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)
            mark = press("space" if number == "1" else "F9")
            keys += 1
            said = speech.wait(f"entry 3.{number}", mark, lambda t: t.startswith("TRAVEL"))
            # Its last sentence says so, as the missing arrows show it.
            last = number == str(len(travel))
            if said != f"TRAVEL: {english} {polish} {LAST_SENTENCE if last else GOES_ON}":
                fail(f"entry 3.{number} is announced as {said!r}")
            # Heard, not only sent to speech: its voice comes a little later.
            announced = said_at(mark, said)
            wait_or_fail(f"Orca's voice at entry 3.{number}", lambda: heard_after(announced), 20, 0.02)
            for key in ("F7", "F8"):
                # A real listener lets Orca finish before the next key.
                wait_or_fail("Orca's voice to end", voice_quiet, 30, 0.02)
                heard = len(streams.sentences())
                mark = press(key)
                keys += 1
                wait_or_fail(f"{key} at entry 3.{number} played to its end", lambda: len(streams.sentences()) > heard, 20, 0.02)
                # Its end is said after it, through the focus on TRAVEL.
                end = f"TRAVEL: {SENTENCE_ENDS[key]}"
                speech.wait(f"the end of {key} at entry 3.{number}", mark, lambda t: t.strip() == end)
                ended = said_at(mark, end)
                # Heard: a listener waits for it, as for the entry, before
                # the next key.
                wait_or_fail(f"Orca's voice at the end of {key} at entry 3.{number}", lambda: heard_after(ended), 20, 0.02)
                ends.append((ended.time(), min(t for v in recorded_voices() for t in list(v.loud) if t > ended).time()))
        per_entry = keys / len(travel)
        print(f"TRAVEL: {len(travel)} entries with both recordings in {keys} keys ({per_entry:.1f} an entry), "
              f"after {len(to_travel)} Tabs to TRAVEL")
        if per_entry > 3:
            fail(f"TRAVEL's dialogue took {keys} keys")

        # Orca is silent while a sentence plays: nothing sent to speech
        # from the moment the server made the stream to its removal.
        sentences = [(made, removed) for made, removed in streams.sentences() if made >= travel_from]
        if len(sentences) != 2 * len(travel):
            fail(f"{len(sentences)} sentences played for TRAVEL's {len(travel)} entries")
        spoken = [(made, removed, speech.spoken_between(made, removed)) for made, removed in sentences]
        talked_over = [(str(m), str(r), said) for m, r, said in spoken if said]
        if talked_over:
            fail(f"Orca spoke during a sentence: {talked_over!r}")
        # Each sentence's end is said once it has played out: Orca's voice
        # says it after the server took the sentence's stream away, and
        # before the next key. (The program sends it only once the sound
        # engine has said the sentence is over; the test's clock of the
        # server's removal is pactl's line as this test reads it.)
        def after_ms(earlier, later):
            day = datetime.date.today()
            return (datetime.datetime.combine(day, later) - datetime.datetime.combine(day, earlier)).total_seconds() * 1000
        sent = [after_ms(removed, said) for (_, removed), (said, _) in zip(sentences, ends)]
        voiced = [after_ms(removed, voice) for (_, removed), (_, voice) in zip(sentences, ends)]
        if len(ends) != len(sentences) or min(voiced) <= 0:
            fail(f"the ends were heard at {[str(v) for _, v in ends]}, the sentences removed at "
                 f"{[str(r) for _, r in sentences]}")
        # The window is busy while each plays, which Orca takes in silence.
        busy = [re.search(r"\((\d), 0, ", r).group(1) for r in speech.records_since(busy_from)
                if r.startswith("EVENT MANAGER: object:state-changed:busy for [frame | QUORVEL")]
        if busy != ["1", "0"] * len(sentences):
            fail(f"Orca was told of the window's busy state as {busy!r}")
        def spread(values):
            return f"{min(values):.0f} to {max(values):.0f} ms (median {sorted(values)[len(values) // 2]:.0f} ms)"
        print(f"{len(sentences)} ends said after their sentences: sent to speech {spread(sent)} and heard "
              f"{spread(voiced)} after the server removed the stream; the window busy and idle again "
              f"{len(busy) // 2} times")
        # And silent as the server plays it: speech-dispatcher's stream,
        # which spoke each new entry, is quiet during every sentence.
        overlap = [sum(v.loud_between(made, removed) for v in recorded_voices()) for made, removed in sentences]
        spoken_ms = sum(len(v.loud) for v in recorded_voices()) * 10
        if not spoken_ms:
            fail(f"the recorders of Orca's voice heard nothing in its {len(voices)} streams")
        if any(overlap):
            heard = [(str(made), str(removed),
                      [str(t.time()) for v in recorded_voices() for t in v.loud_times_between(made, removed)][::10])
                     for (made, removed), ms in zip(sentences, overlap) if ms]
            fail(f"Orca's voice was heard during the sentences, ms each: {overlap}; each such sentence's "
                 f"stream made and removed, and every tenth loud 10 ms in it: {heard}")
        print(f"{len(sentences)} sentences, none spoken over: 0 ms of Orca's voice during them "
              f"({spoken_ms} ms of it in all, in {len(voices)} streams)")
        print("ok")


if __name__ == "__main__":
    main()
