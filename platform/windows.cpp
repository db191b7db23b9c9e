#include "platform/windows.h"

#include "platform/accessibility.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#endif

#include <chrono>

namespace quorvel::platform {

void setUpTopLevel(QWidget* window, BorderStyle border, int clientWidthTwips, int clientHeightTwips)
{
    installAccessibility();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize client = twipsSize(clientWidthTwips, clientHeightTwips);
    if (border == BorderStyle::FixedSingle)
        window->setFixedSize(client);
    else
        window->resize(client);
}

namespace {

#if QT_CONFIG(xcb)
// An X window manager draws the frame only when the window is mapped, so
// before its first show Qt knows no frame margins and centring would place
// the client area, not the window, in the middle (8 px too high under
// openbox, 18.5 under metacity, 21 under KWin). A window manager that
// supports _NET_REQUEST_FRAME_EXTENTS tells an unmapped window which frame
// it will get, but only some time later, and some never do (fluxbox lists
// the request and does not answer it; KWin and fvwm do not list it). The
// window's thread never waits for it: the answer is taken if it has come
// by the time the window is shown, and otherwise the window is put right
// once after its first map, when the frame is known.
class X11Frames {
public:
    explicit X11Frames(xcb_connection_t* connection) : connection_(connection) {}

    // Asks the window manager, if it offers that, for the frame the window
    // will get; the answer comes as a property of the window.
    void request(xcb_window_t window)
    {
        const xcb_window_t root = rootOf(window);
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        if (!root || !request || !windowManagerSupports(root, request))
            return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = request;
        xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // The frame the window manager has announced for the window so far, in
    // the window's own pixels, left, top, right, bottom; zero while it has
    // not. One round trip, no waiting.
    QMargins announced(xcb_window_t window)
    {
        const auto values = cardinals(window, atom("_NET_FRAME_EXTENTS"), 4);
        if (values.size() != 4)
            return {};
        return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }

    // A running window manager keeps a check window that names itself; a
    // window manager that has gone may have left its list of supported
    // hints behind on the root.
    bool windowManagerRunning(xcb_window_t window)
    {
        const xcb_window_t root = rootOf(window);
        if (!root)
            return false;
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        const auto fromRoot = values(root, check, XCB_ATOM_WINDOW, 1);
        return fromRoot.size() == 1 && values(fromRoot[0], check, XCB_ATOM_WINDOW, 1) == fromRoot;
    }

private:
    template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

    xcb_atom_t atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(connection_, 1, uint16_t(std::strlen(name)), name);
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_window_t rootOf(xcb_window_t window)
    {
        const Reply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
        return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    std::vector<uint32_t> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t count)
    {
        const auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, count);
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply || reply->type != type || reply->format != 32)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return {data, data + reply->value_len};
    }

    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, uint32_t count)
    {
        return values(window, property, XCB_ATOM_CARDINAL, count);
    }

    bool windowManagerSupports(xcb_window_t root, xcb_atom_t hint)
    {
        if (!windowManagerRunning(root))
            return false;
        const auto supported = values(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
        return std::find(supported.begin(), supported.end(), hint) != supported.end();
    }

    xcb_connection_t* connection_;
};

std::optional<X11Frames> x11Frames()
{
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return X11Frames(x11->connection());
    return std::nullopt;
}
#endif

QMargins logical(const QMargins& device, qreal ratio)
{
    return QMargins(qRound(device.left() / ratio), qRound(device.top() / ratio), qRound(device.right() / ratio),
                    qRound(device.bottom() / ratio));
}

// The frame an X window manager has announced for a window, in the
// window's logical pixels; zero while it has not, or when there is none.
QMargins announcedFrame(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        return logical(frames->announced(xcb_window_t(window->winId())), window->devicePixelRatioF());
#endif
    return {};
}

void requestFrame(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        frames->request(xcb_window_t(window->winId()));
#else
    Q_UNUSED(window);
#endif
}

bool windowManagerRunning(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        return frames->windowManagerRunning(xcb_window_t(window->winId()));
#else
    Q_UNUSED(window);
#endif
    return false;
}

// The frame the window manager last drew round one of this program's
// windows: the best guess for the next window before its own is known,
// as a window manager frames the windows of one program alike.
QMargins& lastFrame()
{
    static QMargins frame;
    return frame;
}

QPoint centredFrameTopLeft(QWidget* window, const QMargins& frame)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QSize outer = window->size().grownBy(frame);
    return QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

// Places the window before it is mapped, its frame taken to be this one.
void placeUnmapped(QWidget* window, const QMargins& frame)
{
    if (frame.isNull()) {
        // Without a frame Qt puts the window's corner where it is told.
        window->move(centredFrameTopLeft(window, frame));
        return;
    }
    // Qt does not know the frame yet, so the client area is placed, and the
    // window manager's frame will go round it.
    window->setGeometry(QRect(centredFrameTopLeft(window, frame) + QPoint(frame.left(), frame.top()), window->size()));
}

// Sees a window centred that was placed before its frame was known: when
// it is shown it takes the frame the window manager has announced by then;
// once mapped, when the window manager has announced the frame it drew, it
// is moved once if that frame is not in the middle (by 8 px under
// fluxbox, 21 under KWin). Nothing waits meanwhile; the user's own moves
// come later and are left alone.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget* window, QMargins guess) : QObject(window), window_(window), placedWith_(guess)
    {
        window->installEventFilter(this);
        // The window itself may never be painted, when its controls cover
        // it; its native window is exposed once it is mapped.
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            const QMargins announced = announcedFrame(window_);
            if (!announced.isNull() && announced != placedWith_) {
                placedWith_ = announced;
                placeUnmapped(window_, announced);
            }
        } else if (watched != window_ && event->type() == QEvent::Expose && shown_ && !timer_.isActive()
                   && window_->windowHandle()->isExposed()) {
            window_->removeEventFilter(this);
            watched->removeEventFilter(this);
            if (!windowManagerRunning(window_)) {
                deleteLater();
                return false;
            }
            // The frame is usually known when the window is first exposed;
            // a window manager that sets it later is given a little while.
            connect(&timer_, &QTimer::timeout, this, &FrameCentring::checkFrame);
            timer_.start(kCheckEvery);
            checkFrame();
        }
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kCheckEvery{10};
    static constexpr int kChecks = 50;

    void checkFrame()
    {
        // The window manager's own word: Qt's guess from the window tree is
        // wrong while KWin is still taking the window into its frame.
        const QMargins frame = announcedFrame(window_);
        if (frame.isNull() && ++checks_ < kChecks)
            return;
        timer_.stop();
        if (!frame.isNull()) {
            lastFrame() = frame;
            // Where the client area must stand for the frame to be in the
            // middle. Qt's own idea of the frame lags behind the window
            // manager's for a while after the map, so the client area is
            // placed rather than the frame.
            const QPoint wanted = centredFrameTopLeft(window_, frame) + QPoint(frame.left(), frame.top());
            if (window_->geometry().topLeft() != wanted)
                window_->setGeometry(QRect(wanted, window_->size()));
        }
        deleteLater();
    }

    QWidget* window_;
    QMargins placedWith_;
    bool shown_ = false;
    int checks_ = 0;
    QTimer timer_;
};

} // namespace

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts: it is the whole window that stands in the middle.
    window->winId();
    const QMargins known = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!known.isNull() || window->isVisible()) {
        // Qt knows the frame, or nobody will tell: Qt puts the frame's corner here.
        window->move(centredFrameTopLeft(window, known));
        return;
    }
    requestFrame(window);
    const QMargins announced = announcedFrame(window);
    const QMargins guess = announced.isNull() ? lastFrame() : announced;
    placeUnmapped(window, guess);
    new FrameCentring(window, guess);
}

namespace {

class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> function)
        : QObject(window), function_(std::move(function))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen, not inside it.
            QTimer::singleShot(0, [function = std::move(function_)] { function(); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> function_;
};

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> function)
{
    new FirstPaintWatcher(window, std::move(function));
}

} // namespace quorvel::platform
