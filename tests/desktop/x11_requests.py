"""What the program asks of the X server about its top-level windows, as
the server received it (the RECORD extension, python3-xlib): each window's
creation, its maps, its moves and the properties read and set on it, in
the order the server took them and stamped with the server's own clock, so
that neither a late reader nor a loaded machine changes what was seen or
when it was asked."""

import struct
import threading

from Xlib import X, display
from Xlib.ext import record

from session import wait_for

# The core requests that make, map and move a window, that set and read its
# properties and that ask where it stands: their opcodes in the X protocol.
_CREATE_WINDOW, _MAP_WINDOW, _CONFIGURE_WINDOW, _CHANGE_PROPERTY, _GET_PROPERTY = 1, 8, 12, 18, 20
_TRANSLATE_COORDINATES = 40
_WATCHED = (_CREATE_WINDOW, _MAP_WINDOW, _CONFIGURE_WINDOW, _CHANGE_PROPERTY, _GET_PROPERTY,
            _TRANSLATE_COORDINATES)
_CONFIGURE_X, _CONFIGURE_Y = 0x1, 0x2


class Request:
    """One recorded request: what it is (create, map, move, set, read, or
    where, asking where the window stands), its
    window, the client that asked (the base of its resource ids), when the
    server took it, in milliseconds of the server's clock, and where a move
    asked the window to go or which property was set or read (an atom)."""

    def __init__(self, kind, window, client, time, position=None, atom=None):
        self.kind, self.window, self.client, self.time = kind, window, client, time
        self.position, self.atom = position, atom

    def __repr__(self):
        return f"{self.kind} {self.window:#x} at {self.time} ms" + (f" to {self.position}" if self.position else "")


class Requests:
    """The requests of every client from now until close(), read on two
    connections of their own in a thread (RECORD wants one to record on
    and one to control it)."""

    def __init__(self, display_name=None):
        self._control = display.Display(display_name)
        self._record = display.Display(display_name)
        self._lock = threading.Lock()
        self._seen = []
        self._context = self._control.record_create_context(
            record.FromClientTime, [record.AllClients],
            [{"core_requests": (min(_WATCHED), max(_WATCHED)), "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
              "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
              "client_started": False, "client_died": False}])
        # Known to the server before the other connection names it.
        self._control.sync()
        self._started = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._started.wait(10):
            raise RuntimeError("the X server does not record")

    def _run(self):
        self._record.record_enable_context(self._context, self._take)

    def _take(self, reply):
        if reply.category == record.StartOfData:
            self._started.set()
        if reply.category != record.FromClient:
            return
        data, found = reply.data, []
        # Each request comes after the time the server took it. A request
        # too long for its 16-bit length (BIG-REQUESTS: the window icon
        # Qt sets) gives 0 there and its length in the next 32 bits.
        while len(data) >= 8:
            time, opcode, length = struct.unpack_from("=IBxH", data)
            if length == 0 and len(data) >= 12:
                length = struct.unpack_from("=I", data, 8)[0]
                body = data[4:8] + data[12:4 + length * 4]
            else:
                body = data[4:4 + max(length, 1) * 4]
            data = data[4 + max(length, 1) * 4:]
            if opcode not in _WATCHED or len(body) < 8:
                continue
            window = struct.unpack_from("=I", body, 4)[0]
            if opcode == _CREATE_WINDOW:
                found.append(Request("create", window, reply.id_base, time))
            elif opcode == _MAP_WINDOW:
                found.append(Request("map", window, reply.id_base, time))
            elif opcode == _TRANSLATE_COORDINATES:
                found.append(Request("where", window, reply.id_base, time))
            elif opcode in (_CHANGE_PROPERTY, _GET_PROPERTY) and len(body) >= 12:
                atom = struct.unpack_from("=I", body, 8)[0]
                kind = "set" if opcode == _CHANGE_PROPERTY else "read"
                found.append(Request(kind, window, reply.id_base, time, atom=atom))
            elif opcode == _CONFIGURE_WINDOW and len(body) >= 12:
                mask = struct.unpack_from("=H", body, 8)[0]
                values = struct.unpack_from(f"={len(body[12:]) // 4}i", body, 12)
                if mask & (_CONFIGURE_X | _CONFIGURE_Y):
                    x = values[0] if mask & _CONFIGURE_X else None
                    y = values[1 if mask & _CONFIGURE_X else 0] if mask & _CONFIGURE_Y else None
                    found.append(Request("move", window, reply.id_base, time, (x, y)))
        with self._lock:
            self._seen.extend(found)

    def of(self, window, everyone=False, timeout=20):
        """What the client that made the window (an id) has asked for it
        since it made it, of all that the server took until now: a window
        made here now is recorded after it. The window manager's requests
        are left out, or with everyone, kept, each with its client."""
        # Counted, not found by its id: an earlier marker's id comes back
        # once that one is gone.
        earlier = self._markers()
        marker = self._control.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self._control.sync()
        found = wait_for(lambda: self._markers() > earlier, timeout, 0.01)
        marker.destroy()
        self._control.sync()
        if not found:
            raise RuntimeError("the X server recorded nothing")
        with self._lock:
            mine = [r for r in self._seen if r.window == window]
        # The server gives a gone client's ids to the next one: the window
        # is the one of its last creation.
        created = max((i for i, r in enumerate(mine) if r.kind == "create"), default=None)
        if created is None:
            return []
        mine = mine[created:]
        return mine if everyone else [r for r in mine if r.client == mine[0].client]

    def owner(self, window):
        """The client that made the window: the base of its resource ids."""
        return next((r.client for r in self.of(window, everyone=True) if r.kind == "create"), None)

    def _markers(self):
        """How many windows the control connection has made, as recorded."""
        base = self._control.display.info.resource_id_base
        with self._lock:
            return sum(1 for r in self._seen if r.kind == "create" and r.client == base)

    def close(self):
        self._control.record_disable_context(self._context)
        self._control.sync()
        self._thread.join(10)
        self._control.record_free_context(self._context)
        self._control.close()
        self._record.close()
