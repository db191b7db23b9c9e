#pragma once

#include <QMargins>
#include <QPoint>

#include <chrono>
#include <optional>

class QWidget;

namespace quorvel::platform {

// An X window manager draws the frame only when the window is mapped, so
// before its first show Qt knows no frame margins and centring would place
// the client area, not the window, in the middle, and the window would
// stand too high by half its title bar. A window manager that
// supports _NET_REQUEST_FRAME_EXTENTS tells an unmapped window which frame
// it will get, but only some time later, and some never do (fluxbox lists
// the request and does not answer it; KWin and fvwm do not list it). A
// window that is moved after it has appeared is seen to jump, so a window's
// first map waits a little for an answer that has been promised; a window
// manager that has once let that wait run out is not waited for again, and
// a window whose frame is not known at its map is put right once after it,
// when the frame is known.
//
// Each asks through Qt's own X connection; without X (Wayland, offscreen)
// there is no frame to ask for, and they answer nothing.

// The frame the window manager has announced for a window, in the
// window's logical pixels; zero while it has not, or when there is none.
QMargins announcedFrame(QWidget* window);

// Asks the window manager, if it offers that, for the frame the window
// will get; the answer comes as a property of the window. Whether it was
// asked.
bool requestFrame(QWidget* window);

// The frame announced for the window, looked for until it comes or the
// time is up; zero if it has not come by then.
QMargins awaitAnnouncedFrame(QWidget* window, std::chrono::milliseconds atMost);

// Where the window's client area stands on the screen as the X server has
// it now, in logical pixels: Qt's own idea lags behind a move that the
// window manager made. Nothing without X.
std::optional<QPoint> clientPosition(QWidget* window);

// Whether a window manager runs on the window's screen.
bool windowManagerRunning(QWidget* window);

} // namespace quorvel::platform
