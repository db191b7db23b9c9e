#include "platform/classic_style.h"

#include "platform/bevels.h"

#include <QStyleFactory>
#include <QStyleOption>

namespace quorvel::platform {

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == PE_FrameLineEdit) {
        drawSunkenPanel(*painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace quorvel::platform
