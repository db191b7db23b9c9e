#include "platform/windows.h"

#include "platform/accessibility.h"
#include "platform/twips.h"
#include "platform/x11_frames.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <optional>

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

// Places the window before it is mapped, its frame taken to be this one;
// where its client area then stands.
QPoint placeUnmapped(QWidget* window, const QMargins& frame)
{
    const QPoint client = centredFrameTopLeft(window, frame) + QPoint(frame.left(), frame.top());
    if (frame.isNull()) {
        // Without a frame Qt puts the window's corner where it is told.
        window->move(client);
        return client;
    }
    // Qt does not know the frame yet, so the client area is placed, and the
    // window manager's frame will go round it.
    window->setGeometry(QRect(client, window->size()));
    return client;
}

// Whether a window manager that has promised to announce a window's frame
// has once failed to do so within kAnswerWait; fluxbox lists the request
// and never answers it.
bool& answerFailedToCome()
{
    static bool failed = false;
    return failed;
}

// Sees a window centred that was placed before its frame was known: when
// it is shown, just before its first map, it takes the frame the window
// manager has announced by then, waiting a little for an answer that is
// promised; once mapped, when the window manager has announced the frame it
// drew, it is moved once if that frame is not in the middle (under
// fluxbox, which never answers, and under KWin, which is never asked).
// Nothing waits after the map, and a window that the user has moved
// meanwhile is left where the user put it.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget* window, QMargins guess, QPoint placedAt, bool answerPromised)
        : QObject(window), window_(window), placedWith_(guess), placedAt_(placedAt), answerPromised_(answerPromised)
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
            QMargins announced = announcedFrame(window_);
            if (announced.isNull() && answerPromised_ && !answerFailedToCome()) {
                // The answer is usually a few milliseconds away.
                announced = awaitAnnouncedFrame(window_, kAnswerWait);
                answerFailedToCome() = announced.isNull();
            }
            if (!announced.isNull() && announced != placedWith_) {
                placedWith_ = announced;
                placedAt_ = placeUnmapped(window_, announced);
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
    static constexpr std::chrono::milliseconds kAnswerWait{100};
    static constexpr std::chrono::milliseconds kCheckEvery{10};
    static constexpr int kChecks = 50;

    void checkFrame()
    {
        // The window manager's own word: Qt's guess from the window tree is
        // wrong while KWin is still taking the window into its frame. The X
        // server's word on where the window stands: Qt's lags behind a drag.
        const QMargins frame = announcedFrame(window_);
        const std::optional<QPoint> at = clientPosition(window_);
        // A window manager shows a window elsewhere for a moment as it takes
        // it into its frame (KWin at the screen's corner), and some put it a
        // few pixels from where it asked (fvwm); only a place it keeps from
        // one check to the next counts. Once the window has stood where it
        // was placed, a place it keeps away from there is the user's doing.
        const bool kept = at && at == lastSeen_;
        lastSeen_ = at;
        if (at == placedAt_)
            seenWherePlaced_ = true;
        const bool movedByUser = seenWherePlaced_ && kept && at != placedAt_;
        const bool atRest = seenWherePlaced_ ? at == placedAt_ : kept;
        if (!movedByUser && (frame.isNull() || !atRest) && ++checks_ < kChecks)
            return;
        timer_.stop();
        if (!frame.isNull()) {
            lastFrame() = frame;
            // Where the client area must stand for the frame to be in the
            // middle. Qt's own idea of the frame lags behind the window
            // manager's for a while after the map, so the client area is
            // placed rather than the frame.
            const QPoint wanted = centredFrameTopLeft(window_, frame) + QPoint(frame.left(), frame.top());
            if (!movedByUser && atRest && at != wanted)
                window_->setGeometry(QRect(wanted, window_->size()));
        }
        deleteLater();
    }

    QWidget* window_;
    QMargins placedWith_;
    QPoint placedAt_;
    bool answerPromised_;
    std::optional<QPoint> lastSeen_;
    bool seenWherePlaced_ = false;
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
    const bool answerPromised = requestFrame(window);
    const QMargins announced = announcedFrame(window);
    const QMargins guess = announced.isNull() ? lastFrame() : announced;
    new FrameCentring(window, guess, placeUnmapped(window, guess), answerPromised);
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
