#!/usr/bin/python3
"""Finds processes that the test suite started and that are still alive.

ctest gives every test of the suite the variable QUORVEL_TEST_SUITE (the
build's tests directory), and everything a test starts inherits it: the
programs under test, Xvfb, PulseAudio and PipeWire servers, recorders, and
anything those start in turn, such as a session bus autolaunched by libdbus.
A server that daemonizes leaves the test's process tree, so neither ctest's
kill on a timeout nor a shell's EXIT trap reaches it; its environment still
says where it came from.

    leftover_processes.py --start   before the suite: end what an interrupted
                                    earlier run left behind (and say so), and
                                    make the suite's private runtime directory
    leftover_processes.py --check   after the suite: fail if anything the
                                    suite started is still alive, naming it,
                                    and end it so the next run starts clean
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import processes  # noqa: E402

VARIABLE = "QUORVEL_TEST_SUITE"
# A server asked to stop may take a moment to exit; a zombie has exited.
GRACE_SECONDS = 3.0


def survivors(value):
    """(pid, command line) of each live process started by the suite,
    this process and its ancestors aside, which carry the mark themselves,
    and the tests of another ctest run in the same build tree, which still
    runs them: ended here, they would die by a signal with no word of why.
    What such a run has left its own process tree (a daemonized server) is
    not told apart."""
    ours = processes.ancestry()
    runners = {p.pid for p in processes.running()
               if p.pid not in ours and os.path.basename(p.command().split(" ")[0]) == "ctest"}
    return [(p.pid, p.command()) for p in processes.started_with(VARIABLE, value, besides=ours)
            if not processes.ancestry(p.pid) & runners]


def end(left):
    for pid, _ in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("--start", "--check"):
        print(__doc__, file=sys.stderr)
        return 2
    value = os.environ.get(VARIABLE)
    if not value:
        print(f"{VARIABLE} is not set; ctest sets it for every test of the suite", file=sys.stderr)
        return 2

    if sys.argv[1] == "--start":
        left = survivors(value)
        for pid, command in left:
            print(f"ending process {pid} left by an earlier run: {command}")
        end(left)
        runtime = os.path.join(value, "runtime")
        os.makedirs(runtime, exist_ok=True)
        os.chmod(runtime, 0o700)
        return 0

    deadline = time.monotonic() + GRACE_SECONDS
    left = survivors(value)
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        left = survivors(value)
    if not left:
        print("no process started by the suite is alive")
        return 0
    for pid, command in left:
        print(f"still alive after the suite: process {pid}: {command}", file=sys.stderr)
    end(left)
    return 1


if __name__ == "__main__":
    sys.exit(main())
