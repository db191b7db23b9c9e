/*
 * Draws a caption in an optional sunken border. The caption is broken afresh whenever lines() is
 * called, from the current font and inner width, so a resize or font change leaves no stored lines
 * out of date.
 */
#include "platform/classic_label.h"

#include "platform/bevels.h"
#include "platform/text_lines.h"

#include <QPainter>

namespace quorvel::platform {

namespace {

constexpr int kBorderWidth = 2;

} // namespace

ClassicLabel::ClassicLabel(Border border, QWidget* parent) : QWidget(parent), border_(border)
{
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClassicLabel::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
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
        drawSunkenPanel(painter, rect(), palette());

    const QRect inner = textRect();
    const QFontMetrics metrics = fontMetrics();
    // Set after the border is drawn, since this clip would cut the border off.
    painter.setClipRect(inner);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    int top = inner.top();
    for (const QString& line : lines()) {
        // Only a line starting below the area ends the loop; one that starts inside but runs over
        // is cut by the clip.
        if (top > inner.bottom())
            break;
        // drawText takes the baseline, hence the ascent: with top 2 and ascent 13 the letters
        // stand on 15.
        painter.drawText(QPoint(inner.left(), top + metrics.ascent()), line);
        top += metrics.height();
    }
}

} // namespace quorvel::platform

// moc's code for classic_label.h is compiled with this file rather than in a
// unit of its own, which would parse Qt's headers once more.
#include "moc_classic_label.cpp"
