#!/usr/bin/python3
"""Finds processes that the test suite started and that are still alive.

ctest gives every test of the suite the variable QUORVEL_TEST_SUITE (the
build's tests directory), and everything a test starts inherits it: the
programs under test, Xvfb, PulseAudio servers, recorders, and anything those
start in turn, such as a session bus autolaunched by libdbus. A server that
daemonizes leaves the test's process tree, so neither ctest's kill on a
timeout nor a shell's EXIT trap reaches it; its environment still says
where it came from.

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

VARIABLE = "QUORVEL_TEST_SUITE"
# A server asked to stop may take a moment to exit; a zombie has exited.
GRACE_SECONDS = 3.0


def ancestors():
    """This process and its ancestors, which carry the variable themselves."""
    pids = set()
    pid = os.getpid()
    while pid > 1 and pid not in pids:
        pids.add(pid)
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            break
        # pid (comm) state ppid ...: comm may hold spaces and parentheses.
        pid = int(stat[stat.rindex(b")") + 2:].split()[1])
    return pids


def survivors(mark):
    """(pid, command line) of each live process whose environment holds mark."""
    own = ancestors()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        pid = int(entry)
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            with open(f"/proc/{pid}/stat", "rb") as f:
                stat = f.read()
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        state = stat[stat.rindex(b")") + 2:].split()[0]
        if state == b"Z" or mark not in environment:
            continue
        found.append((pid, command.decode(errors="replace") or "?"))
    return found


def end(processes):
    for pid, _ in processes:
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
    mark = f"{VARIABLE}={value}".encode()

    if sys.argv[1] == "--start":
        left = survivors(mark)
        for pid, command in left:
            print(f"ending process {pid} left by an earlier run: {command}")
        end(left)
        runtime = os.path.join(value, "runtime")
        os.makedirs(runtime, exist_ok=True)
        os.chmod(runtime, 0o700)
        return 0

    deadline = time.monotonic() + GRACE_SECONDS
    left = survivors(mark)
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        left = survivors(mark)
    if not left:
        print("no process started by the suite is alive")
        return 0
    for pid, command in left:
        print(f"still alive after the suite: process {pid}: {command}", file=sys.stderr)
    end(left)
    return 1


if __name__ == "__main__":
    sys.exit(main())
