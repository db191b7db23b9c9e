#include "platform/windows.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>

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
    const QRect area = screen->geometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace quorvel::platform
