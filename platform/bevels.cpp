/*
 * Paints two-pixel edges as strips of solid fill. The panel and button functions only choose four
 * palette colours and leave the strips to drawShades; light at the top left with dark at the
 * bottom right reads as raised, the reverse as sunken. Nothing is kept between calls.
 */
#include "platform/bevels.h"

#include <QPainter>

namespace quorvel::platform {

void drawShades(QPainter& painter, const QRect& r, const Shades& s)
{
    // The top and left strips stop short, so the top-right and bottom-left corners take the
    // bottom-right shade: with x 0 and w 10 the outer top covers 0 to 8 and the inner 1 to 7,
    // leaving 9 and 8 to the right strips.
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    painter.fillRect(x, y, w - 1, 1, s.outerTopLeft);
    painter.fillRect(x, y, 1, h - 1, s.outerTopLeft);
    painter.fillRect(x, y + h - 1, w, 1, s.outerBottomRight);
    painter.fillRect(x + w - 1, y, 1, h, s.outerBottomRight);
    painter.fillRect(x + 1, y + 1, w - 3, 1, s.innerTopLeft);
    painter.fillRect(x + 1, y + 1, 1, h - 3, s.innerTopLeft);
    painter.fillRect(x + 1, y + h - 2, w - 2, 1, s.innerBottomRight);
    painter.fillRect(x + w - 2, y + 1, 1, h - 2, s.innerBottomRight);
}

void drawSunkenPanel(QPainter& painter, const QRect& rect, const QPalette& p)
{
    drawShades(painter, rect, {p.color(QPalette::Dark), p.color(QPalette::Light), p.color(QPalette::Shadow), p.color(QPalette::Midlight)});
}

void drawButtonBevel(QPainter& painter, const QRect& rect, const QPalette& p, bool pressed)
{
    // The face stops two pixels in because the two rings cover the rest.
    painter.fillRect(rect.adjusted(2, 2, -2, -2), p.button());
    if (pressed)
        drawShades(painter, rect, {p.color(QPalette::Shadow), p.color(QPalette::Light), p.color(QPalette::Dark), p.color(QPalette::Button)});
    else
        drawShades(painter, rect, {p.color(QPalette::Light), p.color(QPalette::Shadow), p.color(QPalette::Midlight), p.color(QPalette::Dark)});
}

void drawFrameRect(QPainter& painter, const QRect& r, const QColor& colour)
{
    // The corners are filled twice, so a translucent colour would come out denser there.
    painter.fillRect(r.x(), r.y(), r.width(), 1, colour);
    painter.fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, colour);
    painter.fillRect(r.x(), r.y(), 1, r.height(), colour);
    painter.fillRect(r.x() + r.width() - 1, r.y(), 1, r.height(), colour);
}

} // namespace quorvel::platform
