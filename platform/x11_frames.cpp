#include "platform/x11_frames.h"

#include <QGuiApplication>
#include <QWidget>

#include <thread>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#endif

namespace quorvel::platform {

namespace {

#if QT_CONFIG(xcb)
class X11Frames {
public:
    explicit X11Frames(xcb_connection_t* connection) : connection_(connection) {}

    // Asks the window manager, if it offers that, for the frame the window
    // will get; the answer comes as a property of the window.
    bool request(xcb_window_t window)
    {
        const xcb_window_t root = rootOf(window);
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        if (!root || !request || !windowManagerSupports(root, request))
            return false;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = request;
        xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        return true;
    }

    // The client area's top-left corner on the root, in the window's own
    // pixels. One round trip.
    std::optional<QPoint> position(xcb_window_t window)
    {
        const xcb_window_t root = rootOf(window);
        if (!root)
            return std::nullopt;
        const Reply<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, root, 0, 0),
                                            nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        return QPoint(reply->dst_x, reply->dst_y);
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

} // namespace

QMargins announcedFrame(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        return logical(frames->announced(xcb_window_t(window->winId())), window->devicePixelRatioF());
#endif
    return {};
}

bool requestFrame(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        return frames->request(xcb_window_t(window->winId()));
#else
    Q_UNUSED(window);
#endif
    return false;
}

QMargins awaitAnnouncedFrame(QWidget* window, std::chrono::milliseconds atMost)
{
    // Qt's own thread reads the connection's events, so the property is
    // asked for again and again rather than its change awaited: a round
    // trip takes a fraction of a millisecond.
    const auto deadline = std::chrono::steady_clock::now() + atMost;
    for (;;) {
        const QMargins frame = announcedFrame(window);
        if (!frame.isNull() || std::chrono::steady_clock::now() >= deadline)
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<QPoint> clientPosition(QWidget* window)
{
#if QT_CONFIG(xcb)
    if (auto frames = x11Frames())
        if (const auto device = frames->position(xcb_window_t(window->winId()))) {
            const qreal ratio = window->devicePixelRatioF();
            return QPoint(qRound(device->x() / ratio), qRound(device->y() / ratio));
        }
#else
    Q_UNUSED(window);
#endif
    return std::nullopt;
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

} // namespace quorvel::platform
