"""What a window manager has made of the program's windows, read from the
X server as any client can (python3-xlib): the client area's place and
size, the frame extents the window manager announces, the actions it
allows, and the pixels of the client area; and what a user or a window
manager does to the windows (a click, closing them)."""

import time

from Xlib import X, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

from session import wait_for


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

    def wait_window_manager_manages(self, timeout):
        """Whether a window manager, within the timeout, runs and has taken
        charge of a window newly mapped (ICCCM's WM_STATE on it), as one
        that has finished starting does."""
        deadline = time.monotonic() + timeout
        if not wait_for(self.window_manager_running, timeout):
            return False
        # openbox names its check window before it takes charge of windows,
        # and a window mapped in between is never managed: a fresh probe
        # every half second.
        while time.monotonic() < deadline:
            probe = self.root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
            try:
                probe.map()
                self.d.flush()
                given_up = min(deadline, time.monotonic() + 0.5)
                while time.monotonic() < given_up:
                    if self._property(probe, "WM_STATE") is not None:
                        return True
                    time.sleep(0.01)
            finally:
                probe.destroy()
                self.d.sync()
        return False

    def window_manager_answers(self, timeout=1.0):
        """Whether the window manager answers a frame request within the
        timeout, as one that has finished starting does. Its check window
        is up well before that: on a loaded two-core machine openbox took
        longer than a second to answer its first request."""
        probe = self.root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
        try:
            request = event.ClientMessage(window=probe, client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                          data=(32, [0, 0, 0, 0, 0]))
            self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            self.d.flush()
            return bool(wait_for(lambda: self.extents(probe) is not None, timeout, 0.01))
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

    def find(self, title_prefix, whole_title=False):
        """The program's mapped top-level window whose title starts so (or,
        with whole_title, is so)."""
        for w in self._walk(self.root):
            title = self._property(w, "_NET_WM_NAME", self.atom("UTF8_STRING"))
            if title is None or not title.decode().startswith(title_prefix) or \
                    (whole_title and title.decode() != title_prefix):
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

    def wait_program_window(self, title_prefix, process, timeout=10):
        """The program's window whose title starts so, once it has come to
        rest (mapped off centre, the program moves its window once); None
        if it does not appear within the timeout or the program ends."""
        window = wait_for(lambda: self.find(title_prefix) or process.poll() is not None, timeout)
        if window is None or window is True:
            return None
        self.wait_still(window)
        return window

    def wait_still(self, window, still=0.25, timeout=10):
        """Once the window's client area has not moved for a while (framed
        or not)."""
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            now = self.client(window)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= still:
                return
            time.sleep(0.02)

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.d.sync()

    def pixels(self, window, width, height):
        """The client area's top-left width x height pixels, row by row."""
        image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        stride = len(data) // height
        return [bytes(data[row * stride:row * stride + width * 4]) for row in range(height)]

    def watch_new_windows(self):
        """The top-level windows created from now on, watched as they are
        created and mapped: walking the whole tree to find one takes
        python-xlib 80 ms under openbox."""
        return NewWindows(self)

    def click(self, x, y):
        """Clicks the first button at (x, y) of the screen as the pointer
        does (XTest); the time of the click."""
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        clicked = time.monotonic()
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        return clicked

    def move_pointer(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click_in(self, window, x, y):
        """Clicks at (x, y) of the window's client area."""
        left, top, _, _ = self.client(window)
        return self.click(left + x, top + y)

    def wm_class(self, window):
        """(instance, class) of the window's WM_CLASS, by which a task bar
        matches it to its launcher."""
        return window.get_wm_class()

    def close(self, window):
        """Closes the window as its close box does: through the window
        manager where one runs (_NET_CLOSE_WINDOW), otherwise by asking the
        program itself, as a window manager would (WM_DELETE_WINDOW)."""
        supported = self._property(self.root, "_NET_SUPPORTED") or []
        if self.window_manager_running() and self.atom("_NET_CLOSE_WINDOW") in supported:
            message = event.ClientMessage(window=window, client_type=self.atom("_NET_CLOSE_WINDOW"),
                                          data=(32, [X.CurrentTime, 2, 0, 0, 0]))
            self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        else:
            message = event.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                          data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            window.send_event(message)
        self.d.sync()

    def wait_gone(self, window, timeout=10):
        """Whether the window is no longer viewable within the timeout."""
        def gone():
            try:
                return window.get_attributes().map_state != X.IsViewable
            except error.XError:
                return True

        return bool(wait_for(gone, timeout, 0.02))


class NewWindows:
    """The windows that are created as children of the root (as a program
    creates its top-level windows, before a window manager takes them into
    its frames) while it watches, on a connection of its own."""

    def __init__(self, screen):
        self.screen = screen
        self.d = display.Display(screen.d.get_display_name())
        self.d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        self.created = []

    def wait_viewable(self, title_prefix, process, timeout=20):
        """The new window whose title starts so and the time it was first
        seen viewable, looked for every few milliseconds; (None, None) if
        it is not within the timeout or the process ends."""
        deadline = time.monotonic() + timeout
        wanted = self.screen.atom("_NET_WM_NAME"), self.screen.atom("UTF8_STRING")
        try:
            while time.monotonic() < deadline and process.poll() is None:
                while self.d.pending_events():
                    e = self.d.next_event()
                    if e.type == X.CreateNotify:
                        self.created.append(self.screen.d.create_resource_object("window", e.window.id))
                for w in self.created:
                    try:
                        title = w.get_full_property(*wanted)
                        if title is not None and title.value.decode().startswith(title_prefix) \
                                and w.get_attributes().map_state == X.IsViewable:
                            return w, time.monotonic()
                    except error.XError:
                        continue
                time.sleep(0.002)
            return None, None
        finally:
            self.d.close()
