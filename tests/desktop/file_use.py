"""Who opens and closes the files of some directories, as the kernel tells
it (inotify), so that a test waits for the program to take a file and to be
done with it instead of waiting a while."""

import ctypes
import os
import struct

from session import fail


class FileUse:
    """The openings and closings of the files in some directories, counted
    by file from the moment it is made."""

    _IN_OPEN, _IN_CLOSE_WRITE, _IN_CLOSE_NOWRITE, _IN_Q_OVERFLOW = 0x20, 0x08, 0x10, 0x4000
    _EVENT = struct.Struct("iIII")

    def __init__(self, *directories):
        self._libc = ctypes.CDLL(None, use_errno=True)
        self._fd = self._libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self._watched = {}
        for directory in directories:
            wd = self._libc.inotify_add_watch(self._fd, os.fsencode(directory),
                                              self._IN_OPEN | self._IN_CLOSE_WRITE | self._IN_CLOSE_NOWRITE)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch", directory)
            self._watched[wd] = directory
        self._opens, self._closes = {}, {}

    def close(self):
        os.close(self._fd)

    def _read(self):
        while True:
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                return
            at = 0
            while at < len(data):
                wd, mask, _, length = self._EVENT.unpack_from(data, at)
                name = data[at + self._EVENT.size:at + self._EVENT.size + length].rstrip(b"\0")
                at += self._EVENT.size + length
                if mask & self._IN_Q_OVERFLOW:
                    fail("the kernel dropped file events")
                if not name or wd not in self._watched:
                    continue
                path = os.path.join(self._watched[wd], os.fsdecode(name))
                if mask & self._IN_OPEN:
                    self._opens[path] = self._opens.get(path, 0) + 1
                if mask & (self._IN_CLOSE_WRITE | self._IN_CLOSE_NOWRITE):
                    self._closes[path] = self._closes.get(path, 0) + 1

    def opened(self, path):
        """How often the file has been opened."""
        self._read()
        return self._opens.get(path, 0)

    def all_closed(self, *paths):
        """Whether every opening of the files has been closed again."""
        self._read()
        return all(self._opens.get(p, 0) == self._closes.get(p, 0) for p in paths)
