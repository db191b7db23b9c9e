"""A private desktop for one test: an X server, a window manager, a D-Bus
session bus (on which the accessibility bus and its registry are started on
demand) and the program, every one of them ended when the test ends,
whether it passes, fails or is interrupted.

Each process is started as the leader of a process group of its own, so
that what it starts in turn (the bus starts the accessibility bus launcher,
which starts a second bus and the registry) is ended with it. Nothing the
caller has in its environment reaches the started programs but PATH and
the suite's mark (QUORVEL_TEST_SUITE): the home, the display, the Qt
platform, the bus and the runtime directory are set here.
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

import processes

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A child that outlives a test killed outright would keep its display or
    # bus; the kernel ends it when the test's process goes.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(probe, timeout, interval=0.05):
    """What probe returns once it returns something true, asked every
    interval and once more at the timeout; None if it never does."""
    deadline = time.monotonic() + timeout
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class Session:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="quorvel-desktop-")
        self.runtime = os.path.join(self.work, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.groups = []  # (name, Popen), in the order started
        self.display = None
        self.bus = None
        self._signals = {}

    # A signal from ctest or the user ends the test through its cleanup.
    def __enter__(self):
        for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            self._signals[s] = signal.signal(s, self._interrupted)
        return self

    def __exit__(self, *exc):
        self.close()
        for s, handler in self._signals.items():
            signal.signal(s, handler)
        return False

    def _interrupted(self, signum, frame):
        raise SystemExit(f"interrupted by signal {signum}")

    def environment(self, **extra):
        """What every started program sees: nothing of the caller's session."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            # Whatever a window manager or Qt would keep stays in the test.
            "HOME": self.work,
            "XDG_RUNTIME_DIR": self.runtime,
            # No bus yet: a path where none listens, so that nothing
            # autolaunches one of its own.
            "DBUS_SESSION_BUS_ADDRESS": self.bus or f"unix:path={self.work}/no-bus",
        }
        if self.display:
            env["DISPLAY"] = self.display
        # The suite's mark, by which it finds whatever outlives a test.
        if "QUORVEL_TEST_SUITE" in os.environ:
            env["QUORVEL_TEST_SUITE"] = os.environ["QUORVEL_TEST_SUITE"]
        env.update(extra)
        return env

    def _start(self, name, argv, env, **popen):
        popen.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env, start_new_session=True, preexec_fn=_die_with_parent, **popen)
        self.groups.append((name, process))
        return process

    def log(self, name):
        return open(os.path.join(self.work, name + ".log"), "wb")

    def start_x(self, width=1024, height=768):
        """An Xvfb of its own; the server picks a free display and names it
        once it accepts connections. It does not reset when its last client
        leaves, which would leave the next program no display for a moment."""
        read, write = os.pipe()
        self._start("Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                             "-nolisten", "tcp", "-noreset"],
                    self.environment(), pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=self.log("Xvfb"))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read, 64) if ready else b""
            if not chunk:
                os.close(read)
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display

    def start_bus(self):
        """A session bus of its own, announced to this process too, so that a
        client library here (pyatspi) talks to it and to nothing else."""
        bus = self._start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          self.environment(), stdout=subprocess.PIPE, stderr=self.log("dbus-daemon"))
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.bus = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_window_manager(self, name, *arguments):
        # metacity keeps its settings in GSettings; in memory, so that no
        # settings daemon is needed and nothing is written.
        self._start(name, [name, *arguments], self.environment(GSETTINGS_BACKEND="memory"),
                    stdout=subprocess.DEVNULL, stderr=self.log(name))

    def start_sound_server(self):
        """A PulseAudio server of its own with a null sink as its default, in
        the session's runtime directory, where its clients look for it."""
        pulse = os.path.join(self.runtime, "pulse")
        os.makedirs(pulse, exist_ok=True)
        socket = os.path.join(pulse, "native")
        self._start("pulseaudio", ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                   "--log-target=stderr",
                                   f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}",
                                   "--load=module-null-sink sink_name=quorvel_sink",
                                   "--load=module-always-sink"],
                    self.environment(PULSE_RUNTIME_PATH=pulse, PULSE_STATE_PATH=os.path.join(self.work, "pulse-state")),
                    stdout=subprocess.DEVNULL, stderr=self.log("pulseaudio"))
        if not wait_for(lambda: os.path.exists(socket), 20):
            raise RuntimeError("the sound server did not start")

    def start_speech_server(self):
        """speech-dispatcher in the foreground, so that it ends with the
        session; its socket lies in the session's runtime directory, where a
        client such as Orca finds it, and it speaks through espeak-ng to the
        session's sound server."""
        socket = os.path.join(self.runtime, "speech-dispatcher", "speechd.sock")
        self._start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                          "--log-dir", self.work],
                    self.environment(), stdout=subprocess.DEVNULL, stderr=self.log("speech-dispatcher"))
        if not wait_for(lambda: os.path.exists(socket), 20):
            raise RuntimeError("speech-dispatcher did not start")

    def start_orca(self, debug_file):
        """Orca with an empty preferences directory and its debug log in
        debug_file. Orca refuses to start while another Orca runs as the same
        user anywhere on the machine (it looks for the process name), so it
        runs in a process namespace of its own, where it sees only itself:
        parallel test runs then never meet, and no --replace ends another
        user's screen reader."""
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # A user other than root may make a process namespace only inside a
        # user namespace of its own, where it keeps its own user id.
        user = [] if os.geteuid() == 0 else ["--user", "--map-current-user"]
        self._start("orca", ["unshare", *user, "--pid", "--fork", "--mount-proc", "--kill-child",
                             "orca", "--user-prefs", prefs, "--debug-file", debug_file],
                    self.environment(), stdout=self.log("orca-stdout"), stderr=self.log("orca-stderr"))

    def output(self, name):
        """What a program started with the log NAME has written there."""
        with open(os.path.join(self.work, name + ".log"), "rb") as f:
            return f.read().decode(errors="replace")

    def start_program(self, program, **extra):
        """The program (a path, or a command line as a list) on the
        session's X display; what it writes is in the logs quorvel-stdout
        and quorvel-stderr, each emptied at the start."""
        argv = [program] if isinstance(program, str) else list(program)
        env = self.environment(QT_QPA_PLATFORM="xcb", **extra)
        return self._start("quorvel", argv, env, stdout=self.log("quorvel-stdout"),
                           stderr=self.log("quorvel-stderr"))

    def program_output(self):
        with open(os.path.join(self.work, "quorvel-stderr.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        """Ends every group, last started first, and checks that nothing of
        them runs any more."""
        left = []
        for name, process in reversed(self.groups):
            pgid = process.pid

            def ended():
                return process.poll() is not None and not processes.in_group(pgid)

            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(pgid, sig)
                except ProcessLookupError:
                    pass
                if wait_for(ended, 5.0):
                    break
            if process.stdout:
                process.stdout.close()
            if not ended():
                left.append(name)
        self.groups = []
        strays = []
        # By the session's own runtime directory, which no other session
        # shares: a display number is taken again by the next Xvfb as soon
        # as this one has ended, and a test running beside this one may
        # already have its programs on it.
        for variable, value in (("DBUS_SESSION_BUS_ADDRESS", self.bus), ("XDG_RUNTIME_DIR", self.runtime)):
            if not value:
                continue

            def outside():
                return processes.started_with(variable, value, besides={os.getpid()})

            wait_for(lambda: not outside(), 5, 0.1)
            for stray in outside():
                strays.append(stray.pid)
                try:
                    os.kill(stray.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        if strays:
            left.append("processes outside their groups " + " ".join(map(str, strays)))
        subprocess.run(["rm", "-rf", self.work], check=False)
        if left:
            raise RuntimeError("still running after the test: " + ", ".join(left))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    raise SystemExit(1)


def wait_or_fail(what, probe, timeout=20, interval=0.05):
    """wait_for, failing the test, by what it waited for, if it waits in
    vain."""
    found = wait_for(probe, timeout, interval)
    if not found:
        fail(f"waited {timeout} s in vain for {what}")
    return found
