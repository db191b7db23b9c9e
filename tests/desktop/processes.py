"""The processes of this machine as /proc shows them, for the harness's
clean-up (a session's groups and strays) and the suite's leftover check:
read in one place, so that a zombie, a process that ends while it is being
read and one that is not ours to read are judged alike everywhere."""

import os


class Process:
    def __init__(self, pid, stat):
        self.pid = pid
        # pid (comm) state ppid pgrp ...: comm may hold spaces and
        # parentheses, so the fields are counted from its closing one.
        fields = stat[stat.rindex(b")") + 2:].split()
        self.state = fields[0].decode()
        self.ppid = int(fields[1])
        self.pgid = int(fields[2])

    def _read(self, name):
        try:
            with open(f"/proc/{self.pid}/{name}", "rb") as f:
                return f.read()
        except OSError:
            return b""  # gone meanwhile, or not ours to read

    def environ(self):
        """Its environment as NAME=VALUE byte strings; empty if unreadable."""
        return self._read("environ").split(b"\0")

    def command(self):
        return self._read("cmdline").replace(b"\0", b" ").strip().decode(errors="replace") or "?"


def process(pid):
    """The process pid, or None if there is none (any more)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return Process(pid, f.read())
    except OSError:
        return None


def running():
    """Every process that has not ended (a zombie has)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            found = process(int(entry))
            if found is not None and found.state != "Z":
                yield found


def started_with(variable, value, besides=()):
    """The running processes, other than those in besides, whose
    environment sets variable to value."""
    wanted = f"{variable}={value}".encode()
    return [p for p in running() if p.pid not in besides and wanted in p.environ()]


def in_group(pgid):
    """The running processes of the process group pgid."""
    return [p for p in running() if p.pgid == pgid]


def ancestry(pid=None):
    """The pids of the process (this one by default) and of its ancestors."""
    pids = set()
    pid = os.getpid() if pid is None else pid
    while pid > 1 and pid not in pids:
        pids.add(pid)
        found = process(pid)
        if found is None:
            break
        pid = found.ppid
    return pids
