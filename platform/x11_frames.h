#pragma once

#include <QMargins>

class QWidget;

namespace quorvel::platform {

// An X window manager draws the frame only when the window is mapped, so
// before its first show Qt knows no frame margins and centring would place
// the client area, not the window, in the middle, and the window would
// stand too high by half its title bar. A window manager that
// supports _NET_REQUEST_FRAME_EXTENTS tells an unmapped window which frame
// it will get, but only some time later, and some never do (fluxbox lists
// the request and does not answer it; KWin and fvwm do not list it). The
// window's thread never waits for it: the answer is taken if it has come
// by the time the window is shown, and otherwise the window is put right
// once after its first map, when the frame is known.
//
// Each asks through Qt's own X connection; without X (Wayland, offscreen)
// there is no frame to ask for, and they answer nothing.

// The frame the window manager has announced for a window, in the
// window's logical pixels; zero while it has not, or when there is none.
QMargins announcedFrame(QWidget* window);

// Asks the window manager, if it offers that, for the frame the window
// will get; the answer comes as a property of the window.
void requestFrame(QWidget* window);

// Whether a window manager runs on the window's screen.
bool windowManagerRunning(QWidget* window);

} // namespace quorvel::platform
