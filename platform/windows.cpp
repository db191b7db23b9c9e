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
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#endif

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
// openbox, 18.5 under metacity). A window manager that supports
// _NET_REQUEST_FRAME_EXTENTS tells an unmapped window which frame it will
// get; without a window manager, or with one that does not offer that, the
// frame stays unknown, as before.
class X11FrameQuery {
public:
    explicit X11FrameQuery(xcb_connection_t* connection) : connection_(connection) {}

    // The frame in the window's own pixels, left, top, right, bottom; zero
    // when the window manager does not announce it.
    QMargins announcedFrame(xcb_window_t window)
    {
        const xcb_window_t root = rootOf(window);
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        if (!root || !request || !extents || !windowManagerSupports(root, request))
            return {};

        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = request;
        xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        // The answer is a property on the window; Qt's own event reader
        // takes the events, so ask for the property until it is there. A
        // window manager answers in a few milliseconds; one that said it
        // would and does not is given a second.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const auto values = cardinals(window, extents, 4);
            if (values.size() == 4)
                return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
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

    // A running window manager keeps a check window that names itself; a
    // window manager that has gone may have left its list of supported
    // hints behind on the root.
    bool windowManagerSupports(xcb_window_t root, xcb_atom_t hint)
    {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        const auto fromRoot = values(root, check, XCB_ATOM_WINDOW, 1);
        if (fromRoot.size() != 1 || values(fromRoot[0], check, XCB_ATOM_WINDOW, 1) != fromRoot)
            return false;
        const auto supported = values(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
        return std::find(supported.begin(), supported.end(), hint) != supported.end();
    }

    xcb_connection_t* connection_;
};
#endif

// The frame an X window manager announces for a window not yet shown, in
// the window's logical pixels; zero when there is none to ask.
QMargins announcedFrame(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        const QMargins device = X11FrameQuery(x11->connection()).announcedFrame(xcb_window_t(window->winId()));
        const qreal ratio = window->devicePixelRatioF();
        return QMargins(qRound(device.left() / ratio), qRound(device.top() / ratio), qRound(device.right() / ratio),
                        qRound(device.bottom() / ratio));
    }
#endif
    return {};
}

} // namespace

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts: it is the whole window that stands in the middle.
    window->winId();
    const QRect area = screen->geometry();
    const auto frameTopLeft = [&](const QMargins& frame) {
        const QSize outer = window->size().grownBy(frame);
        return QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    };
    const QMargins known = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QMargins announced = known.isNull() && !window->isVisible() ? announcedFrame(window) : QMargins();
    if (announced.isNull()) {
        // Qt knows the frame, or nobody does: Qt puts the frame's corner here.
        window->move(frameTopLeft(known));
        return;
    }
    // Qt does not know the frame yet, so the client area is placed, and the
    // window manager's frame will go round it.
    window->setGeometry(QRect(frameTopLeft(announced) + QPoint(announced.left(), announced.top()), window->size()));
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
