#include "platform/windows.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace quorvel::platform {

void setUpTopLevel(QWidget* window, BorderStyle border, int clientWidthTwips, int clientHeightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize client = twipsSize(clientWidthTwips, clientHeightTwips);
    if (border == BorderStyle::FixedSingle)
        window->setFixedSize(client);
    else
        window->resize(client);
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts: it is the whole window that stands in the middle.
    window->winId();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize outer = window->size().grownBy(frame);
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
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
