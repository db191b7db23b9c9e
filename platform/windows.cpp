#include "platform/windows.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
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

} // namespace quorvel::platform
