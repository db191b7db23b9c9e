#!/usr/bin/python3
"""The program installed as a desktop installs it, then used for real.

Installs the built tree into a fresh prefix whose path holds spaces and
Polish letters and checks what a desktop needs of it: the manifest, the
bin/ link, the icons, the desktop entry and the metainfo. Then, under
Xvfb, starts the installed program from its desktop entry's Exec line and
through its bin/ link, clicks HOUSING and the Polish speech button, and
listens to what SDL plays (its disk driver writes the mixed sound to a
file); again after renaming the installed directory to a name that holds a
backslash; and once more with each wave file that once crashed the program
in the place of 6.1's Polish recording.

    installed_app_test.py BUILD_DIR
"""

import array
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import wave
import xml.etree.ElementTree as tree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from file_use import FileUse  # noqa: E402
from form1 import Form1Layout  # noqa: E402
from session import Session, fail, wait_for  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
APP_ID = "org.quorvel.Quorvel"
# A sample is loud above this, in what is heard and in the recordings.
LOUD_SAMPLE = 600
# What SDL's disk driver writes: 16-bit stereo at 44.1 kHz.
HEARD_RATE, HEARD_CHANNELS = 44100, 2
# The wave files that once killed the program at the Polish click (256
# channels and its multiples, which SDL counts as none; 256 channels as
# AIFF; a chunk of odd length followed, where a reader that ignores the pad
# byte looks, by a format of no channels).
ONCE_FATAL = ("channels_256.wav", "channels_8704.wav", "channels_256_aiff.wav",
              "odd_chunk_then_unpadded_zero_channels.wav")


def run(*argv):
    return subprocess.run(argv, check=True, capture_output=True).stdout


def check_installed_files(build, prefix):
    # The manifest names everything installed, links included: an uninstall
    # by it leaves nothing behind.
    installed = sorted(os.path.join(d, name) for d, directories, files in os.walk(prefix)
                       for name in files + [n for n in directories if os.path.islink(os.path.join(d, n))])
    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as f:
        manifest = sorted(f.read().splitlines())
    if installed != manifest:
        fail(f"install_manifest.txt and the installed files differ: only installed {set(installed) - set(manifest)}, "
             f"only in the manifest {set(manifest) - set(installed)}")

    # Layout: one directory of the program's own, reached through bin/.
    program = os.path.join(prefix, "bin", "quorvel")
    lib = os.path.join(prefix, "lib", "quorvel")
    if not os.path.islink(program):
        fail("bin/quorvel is not a link")
    if os.path.realpath(program) != os.path.realpath(os.path.join(lib, "quorvel")):
        fail("bin/quorvel points elsewhere")
    for name in ("QuorvelSans-Regular.ttf", "QuorvelSans-Bold.ttf", "QuorvelSans-LICENSE.txt", "WE1.wav",
                 "WP12_6.wav", "WP6.wav"):
        path = os.path.join(lib, name)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            fail(f"lib/quorvel/{name} missing")
    recordings = [n for n in os.listdir(lib) if re.fullmatch(r"W[EP].*\.wav", n)]
    if len(recordings) != 128:
        fail(f"{len(recordings)} recordings, not 128")


def check_icons(prefix):
    icons = os.path.join(prefix, "share", "icons", "hicolor")
    for size in (16, 32, 48, 256):
        path = os.path.join(icons, f"{size}x{size}", "apps", APP_ID + ".png")
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            fail(f"no {size} px icon")
        shown = run("identify", "-format", "%wx%h", path).decode()
        if shown != f"{size}x{size}":
            fail(f"the {size} px icon is {shown}")
    # 48 and 256 px drawn at their size, not the hand-drawn 16 and 32 px
    # pixels enlarged: the United States flag's 13 stripes, red first, each
    # whole across the row through its middle, and at 256 px the canton's
    # 50 stars in rows of six and five. The layout is the 32 px icon's grid.
    for size in (48, 256):
        rgba = run("convert", os.path.join(icons, f"{size}x{size}", "apps", APP_ID + ".png"), "-depth", "8", "rgba:-")
        unit = size / 32

        def at(x, y):
            i = (int(y * unit) * size + int(x * unit)) * 4
            return tuple(rgba[i:i + 3])

        for stripe in range(11):  # those not hidden by the Polish flag
            want = (255, 0, 0) if stripe % 2 == 0 else (255, 255, 255)
            if at(15.5, 4.5 + stripe) != want:
                fail(f"{size} px icon: stripe {stripe + 1} is {at(15.5, 4.5 + stripe)}, not {want}")
        if size == 256:
            stars = [(1 + (column + 0.5) * 9 / 11, 4 + (row + 0.5) * 7 / 9)
                     for row in range(9) for column in range(row % 2, 11, 2)]
            assert len(stars) == 50
            for x, y in stars:
                if at(x, y) != (255, 255, 255):
                    fail(f"256 px icon: no star at {x:.2f}, {y:.2f} of the 32 px grid")
            if at(stars[0][0] + 9 / 11, stars[0][1]) != (0, 0, 128):
                fail("256 px icon: the stars run into each other")
    print("48 and 256 px icons: 13 stripes; 50 stars at 256 px")
    svg = tree.parse(os.path.join(icons, "scalable", "apps", APP_ID + ".svg")).getroot()
    if svg.tag != "{http://www.w3.org/2000/svg}svg" or svg.get("viewBox") != "0 0 32 32":
        fail(f"the scalable icon is no 32 x 32 SVG: {svg.tag} {svg.attrib}")
    if len(svg) <= 60:
        fail("the scalable icon draws too little")


def check_entry_and_metainfo(prefix):
    entry = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    checked = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if checked.returncode != 0 or checked.stdout.strip():
        fail(f"desktop entry: {checked.stdout}{checked.stderr}")
    metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
    checked = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
    if checked.returncode != 0:
        fail(f"metainfo: {checked.stdout}{checked.stderr}")
    fields = {}
    with open(entry, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            fields.setdefault(key, value)
    return fields


def loud_span(samples, rate, channels):
    """Seconds from the first loud sample to the last."""
    loud = [i for i, s in enumerate(samples) if abs(s) > LOUD_SAMPLE]
    return (loud[-1] - loud[0]) / rate / channels if loud else 0.0


def recording_span(path):
    with wave.open(path) as w:
        return loud_span(array.array("h", w.readframes(w.getnframes())), w.getframerate(), w.getnchannels())


def heard_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    return array.array("h", data[:len(data) // 2 * 2])


class Desktop:
    """One Xvfb with no window manager, on which the installed program is
    started again and again, each time as a desktop session starts it."""

    def __init__(self, session, layout):
        self.session = session
        self.layout = layout
        session.start_x()
        from x11 import Screen

        self.screen = Screen()
        self.program = None

    def start(self, argv, **extra):
        self.program = self.session.start_program(argv, **extra)
        window = self.screen.wait_program_window("QUORVEL", self.program)
        if window is None:
            state = "not running" if self.program.poll() is not None else "still running"
            fail(f"no window from {argv} (the program is {state}): {self.session.program_output()}")
        self.window = window
        return window

    def click(self, name):
        """Clicks the control; the caller waits for what the click does."""
        self.screen.click_in(self.window, *self.layout.centre(name))

    def wait_or_died(self, what, probe, timeout=20):
        """Waits for probe, failing the test if it waits in vain or if the
        program ends meanwhile."""
        if not wait_for(lambda: probe() or self.program.poll() is not None, timeout, 0.01):
            fail(f"waited {timeout} s in vain for {what}")
        if self.program.poll() is not None:
            fail(f"the program ended ({self.program.returncode}) before {what}: {self.session.program_output()}")

    def text2_pixels(self):
        """Text2's inside, within its 2-pixel sunken edge, as it is on screen."""
        left, top, width, height = self.layout.rect("Text2")
        rows = self.screen.pixels(self.window, left + width - 2, top + height - 2)
        return [row[(left + 2) * 4:] for row in rows[top + 2:]]

    def end(self):
        """Ends the program as the end of a session does, by a signal; a
        program that has already ended by itself fails the test."""
        if self.program.poll() is not None:
            fail(f"the program ended by itself ({self.program.returncode}): {self.session.program_output()}")
        self.program.terminate()
        try:
            self.program.wait(5)
        except subprocess.TimeoutExpired:
            fail("the program did not end on SIGTERM")
        if self.program.returncode != -signal.SIGTERM:
            fail(f"the program ended with {self.program.returncode} on SIGTERM: {self.session.program_output()}")
        self.program = None

    def looks_as_started(self):
        """The real start-up, seen in the window's pixels after HOUSING: its
        classic look and its own face. Both oracles are typed in from the
        window's design, not read from the program: the classic 3D face
        (192,192,192) as the window's background, and 6.1's Polish drawn by
        the pixel face in whole pixels of its own colours only (no
        smoothing), the capitals from row 141, the descenders down to row
        151. Qt's own palette or a fallback face each fail it."""
        left, top, width, height = self.layout.rect("Text2")
        # Text2's inside, within its 2-pixel sunken edge.
        inside = (left + 2, top + 2, width - 4, height - 4)
        judged = []

        def as_designed():
            rows = self.screen.pixels(self.window, inside[0] + inside[2], inside[1] + inside[3])
            background = tuple(rows[84][4 * 4:4 * 4 + 3][::-1])
            ink_rows, colours = set(), set()
            for y in range(inside[1], inside[1] + inside[3]):
                for x in range(inside[0], inside[0] + inside[2]):
                    rgb = tuple(rows[y][x * 4:x * 4 + 3][::-1])
                    if rgb != (255, 255, 255):
                        ink_rows.add(y)
                        colours.add(rgb)
            judged[:] = [f"background {background}; Text2: ink on rows {min(ink_rows, default=0)} to "
                         f"{max(ink_rows, default=0)} in {len(colours)} colours"]
            return (background == (192, 192, 192) and ink_rows and min(ink_rows) == 141 and max(ink_rows) == 151
                    and len(colours) <= 3)

        # A window just mapped may not have been painted yet.
        if not wait_for(as_designed, 5, 0.25):
            fail("not the program's own look: " + judged[0])
        print(judged[0])


def plays_polish_of_housing(desktop, prefix, work):
    """The program installed in prefix, started through its bin/ link,
    plays the Polish of 6.1 and nothing else."""
    played = os.path.join(work, "played.raw")
    if os.path.exists(played):
        os.remove(played)
    lib = os.path.join(prefix, "lib", "quorvel")
    desktop.start(os.path.join(prefix, "bin", "quorvel"), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=played)
    use = FileUse(lib, work)
    desktop.click("Command6e")
    desktop.looks_as_started()
    desktop.click("Command102")
    # SDL's disk driver writes at about the speed of playing, slower on a
    # busy machine; the engine closes the recording and the device, and so
    # the driver's file, once the sentence has ended.
    recording = os.path.join(lib, "WP6.wav")
    desktop.wait_or_died("the Polish of 6.1 played to its end",
                         lambda: use.opened(recording) and use.opened(played) and use.all_closed(recording, played),
                         timeout=30)
    use.close()
    desktop.end()

    for stream in ("stdout", "stderr"):
        written = desktop.session.output("quorvel-" + stream)
        if written:
            fail(f"the program wrote to {stream}: {written}")
    if not os.path.exists(played) or os.path.getsize(played) == 0:
        fail("nothing was played")
    # What was heard must be WP6.wav, the Polish of 6.1, and not its
    # English: the loud span of the capture lasts as long as that file's
    # loud span, and the English recording's is clearly different.
    heard = loud_span(heard_samples(played), HEARD_RATE, HEARD_CHANNELS)
    polish, english = recording_span(os.path.join(lib, "WP6.wav")), recording_span(os.path.join(lib, "WE6.wav"))
    print(f"heard {heard:.2f} s of sound; WP6.wav {polish:.2f} s, WE6.wav {english:.2f} s")
    if abs(polish - english) <= 0.3:
        fail("the two recordings are too alike to tell apart")
    if abs(heard - polish) >= 0.15:
        fail("the recording of 6.1's Polish was not what was heard")


def main():
    build = os.path.abspath(sys.argv[1])
    with Session() as session:
        work = tempfile.mkdtemp(prefix="installed-", dir=session.work)
        prefix = os.path.join(work, "Moje programy", "zażółć gęślą")
        run("cmake", "--install", build, "--prefix", prefix)
        check_installed_files(build, prefix)
        check_icons(prefix)
        entry = check_entry_and_metainfo(prefix)

        desktop = Desktop(session, Form1Layout(os.path.join(build, "tools", "quorvel_dump_form1")))

        # Started as a desktop starts it from its menu: the entry's own Exec
        # line, field codes dropped, the installed bin/ on the PATH, and a
        # window whose WM_CLASS is what the entry names as its
        # StartupWMClass, by which an X11 task bar matches the window to its
        # launcher.
        exec_line = re.sub(r" *%[fFuUdDnNickvm]", "", entry.get("Exec", ""))
        if not exec_line:
            fail("the desktop entry has no Exec line")
        if not entry.get("StartupWMClass"):
            fail("the desktop entry names no StartupWMClass")
        window = desktop.start(["sh", "-c", "exec " + exec_line],
                               PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", ""))
        shown_class = desktop.screen.wm_class(window)[1]
        if shown_class != entry["StartupWMClass"]:
            fail(f"the window's WM_CLASS is {shown_class}, the entry's StartupWMClass {entry['StartupWMClass']}")
        desktop.end()
        print(f"started from the desktop entry (Exec={exec_line}), WM_CLASS {shown_class} as its StartupWMClass")

        plays_polish_of_housing(desktop, prefix, work)
        print("installed program found and played its recording")

        # A name with a backslash, which Linux allows; the bin/ link is
        # relative, so it still resolves. CMake cannot install into such a
        # prefix itself.
        renamed = os.path.join(work, "Moje programy", "zażółć\\gęślą")
        os.rename(prefix, renamed)
        plays_polish_of_housing(desktop, renamed, work)
        print("and so it did from a directory whose name holds a backslash")

        # Each file that once crashed it, as 6.1's Polish recording: the
        # installed program plays or refuses it, twice, and goes on. Each
        # click's sound is waited for until the engine has taken the file
        # and is done with it and with SDL's device, whose driver writes to
        # a file of its own; then a click on HOUSING must still show 6.2.
        lib = os.path.join(renamed, "lib", "quorvel")
        recording = os.path.join(lib, "WP6.wav")
        heard = os.path.join(work, "heard-broken.raw")
        for broken in ONCE_FATAL:
            shutil.copyfile(os.path.join(REPO, "tests", "fuzz", "found", broken), recording)
            desktop.start(os.path.join(renamed, "bin", "quorvel"), SDL_AUDIODRIVER="disk",
                          SDL_DISKAUDIOFILE=heard)
            use = FileUse(lib, work)
            desktop.click("Command6e")
            desktop.looks_as_started()
            for click in (1, 2):
                desktop.click("Command102")
                desktop.wait_or_died(f"{broken} handed over and ended, click {click}",
                                     lambda: use.opened(recording) >= click and use.all_closed(recording, heard))
            use.close()
            shown = desktop.text2_pixels()
            desktop.click("Command6e")
            desktop.wait_or_died(f"6.2 shown after {broken}", lambda: desktop.text2_pixels() != shown)
            desktop.end()
        print("and survived every wave file that once crashed it, answering the next click")


if __name__ == "__main__":
    main()
