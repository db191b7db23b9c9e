#include "platform/classic_label.h"

#include "platform/text_lines.h"

#include <QPainter>

namespace quorvel::platform {

namespace {

constexpr int kBorderWidth = 2;

// The sunken edge: shadow grey and black above and to the left, white and
// the light 3D colour below and to the right. Filled one pixel wide rather
// than stroked, so that at a device pixel ratio of 2 each ring still covers
// whole logical pixels.
void drawSunkenEdge(QPainter& painter, const QRect& r, const QPalette& palette)
{
    const int w = r.width();
    const int h = r.height();
    const int x = r.x();
    const int y = r.y();
    painter.fillRect(x, y, w - 1, 1, palette.dark());
    painter.fillRect(x, y, 1, h - 1, palette.dark());
    painter.fillRect(x, y + h - 1, w, 1, palette.light());
    painter.fillRect(x + w - 1, y, 1, h, palette.light());
    painter.fillRect(x + 1, y + 1, w - 3, 1, palette.shadow());
    painter.fillRect(x + 1, y + 1, 1, h - 3, palette.shadow());
    painter.fillRect(x + 1, y + h - 2, w - 2, 1, palette.midlight());
    painter.fillRect(x + w - 2, y + 1, 1, h - 2, palette.midlight());
}

} // namespace

ClassicLabel::ClassicLabel(Border border, QWidget* parent) : QWidget(parent), border_(border)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClassicLabel::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void ClassicLabel::setForeColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void ClassicLabel::setBackColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QRect ClassicLabel::textRect() const
{
    const int inset = border_ == Border::FixedSingle ? kBorderWidth : 0;
    return rect().adjusted(inset, inset, -inset, -inset);
}

QStringList ClassicLabel::lines() const
{
    return breakLines(caption_, fontMetrics(), textRect().width());
}

void ClassicLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (border_ == Border::FixedSingle)
        drawSunkenEdge(painter, rect(), palette());

    const QRect inner = textRect();
    const QFontMetrics metrics = fontMetrics();
    painter.setClipRect(inner);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    int top = inner.top();
    for (const QString& line : lines()) {
        if (top > inner.bottom())
            break;
        painter.drawText(QPoint(inner.left(), top + metrics.ascent()), line);
        top += metrics.height();
    }
}

} // namespace quorvel::platform
