#pragma once

#include <QProxyStyle>

namespace quorvel::platform {

// Qt's "Windows" style, with the text boxes' sunken edge drawn in whole
// logical pixels: the style's own edge is one device pixel thin at a
// device pixel ratio of 2, while the text inside and the marks over it
// scale.
class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace quorvel::platform
