#include "platform/classic_style.h"

#include "platform/bevels.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace quorvel::platform {

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A focus indicator must stand out 3:1 from what it lies on.
constexpr double kFocusContrast = 3.0;

} // namespace

QColor blackOrWhiteOn(const QColor& background)
{
    return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor focusRectColour(const QColor& background)
{
    const QColor inverted(background.red() ^ 0xff, background.green() ^ 0xff, background.blue() ^ 0xff);
    return contrast(inverted, background) >= kFocusContrast ? inverted : blackOrWhiteOn(background);
}

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == PE_FrameLineEdit) {
        drawSunkenPanel(*painter, option->rect, option->palette);
        return;
    }
    if (element == PE_FrameFocusRect) {
        // The classic dotted rectangle is drawn in the inverse of what it
        // lies on; on a mid grey such as the subject buttons' face (#808080)
        // that is #7F7F7F, which no eye can tell from it. There it is drawn
        // in black or white instead; on every other face it stays as it was.
        if (const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option)) {
            QStyleOptionFocusRect contrasting = *focus;
            const QColor background = focus->backgroundColor.isValid() ? focus->backgroundColor
                                                                        : painter->background().color();
            const QColor pattern = focusRectColour(background);
            // The style draws the inverse of the colour it is given.
            contrasting.backgroundColor = QColor(pattern.red() ^ 0xff, pattern.green() ^ 0xff, pattern.blue() ^ 0xff);
            QProxyStyle::drawPrimitive(element, &contrasting, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace quorvel::platform

// moc's code for classic_style.h is compiled with this file rather than in a
// unit of its own, which would parse Qt's headers once more.
#include "moc_classic_style.cpp"
