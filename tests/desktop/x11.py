"""What a window manager has made of the program's windows, read from the
X server as any client can (python3-xlib): the client area's place and
size, the frame extents the window manager announces, the actions it
allows, and the pixels of the client area."""

import time

from Xlib import X, display, error


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.size = (self.d.screen().width_in_pixels, self.d.screen().height_in_pixels)

    def atom(self, name):
        return self.d.intern_atom(name)

    def _property(self, window, name, kind=X.AnyPropertyType):
        try:
            p = window.get_full_property(self.atom(name), kind)
        except error.XError:
            return None
        return p.value if p else None

    def window_manager_running(self):
        check = self._property(self.root, "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and self._property(self.d.create_resource_object("window", check[0]),
                                              "_NET_SUPPORTING_WM_CHECK") is not None

    def window_manager_answers(self, timeout=1.0):
        """Whether the window manager answers a frame request within the
        timeout, as one that has finished starting does. Its check window
        is up well before that: on a loaded two-core machine openbox took
        longer than the program's one second to answer its first request."""
        probe = self.root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
        try:
            from Xlib.protocol import event
            request = event.ClientMessage(window=probe, client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                          data=(32, [0, 0, 0, 0, 0]))
            self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            self.d.flush()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                if self.extents(probe) is not None:
                    return True
                time.sleep(0.01)
            return False
        finally:
            probe.destroy()
            self.d.sync()

    def _walk(self, window):
        try:
            children = window.query_tree().children
        except error.XError:
            return
        for child in children:
            yield child
            yield from self._walk(child)

    def find(self, title_prefix):
        """The program's mapped top-level window whose title starts so."""
        for w in self._walk(self.root):
            title = self._property(w, "_NET_WM_NAME", self.atom("UTF8_STRING"))
            if title is None or not title.decode().startswith(title_prefix):
                continue
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
            except error.XError:
                continue
            if self._property(w, "WM_NORMAL_HINTS") is not None:
                return w
        return None

    def client(self, window):
        """(x, y, width, height) of the client area on the screen."""
        g = window.get_geometry()
        t = window.translate_coords(self.root, 0, 0)
        return (-t.x, -t.y, g.width, g.height)

    def extents(self, window):
        """(left, right, top, bottom) as the window manager announces them."""
        value = self._property(window, "_NET_FRAME_EXTENTS", X.AnyPropertyType)
        return tuple(value) if value is not None and len(value) == 4 else None

    def frame(self, window):
        """(x, y, width, height) of the whole window, frame included."""
        x, y, w, h = self.client(window)
        left, right, top, bottom = self.extents(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def allowed_actions(self, window):
        atoms = self._property(window, "_NET_WM_ALLOWED_ACTIONS") or []
        return sorted(self.d.get_atom_name(a).replace("_NET_WM_ACTION_", "") for a in atoms)

    def wait_settled(self, title_prefix, timeout=20):
        """The window once it is mapped, framed and no longer moving."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            w = self.find(title_prefix)
            if w is not None and self.extents(w) is not None:
                now = (self.client(w), self.extents(w))
                if now == last:
                    return w
                last = now
            time.sleep(0.2)
        return None

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.d.sync()

    def pixels(self, window, width, height):
        """The client area's top-left width x height pixels, row by row."""
        image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        stride = len(data) // height
        return [bytes(data[row * stride:row * stride + width * 4]) for row in range(height)]
