#pragma once

#include <QProxyStyle>

namespace quorvel::platform {

// Qt's "Windows" style, with the text boxes' sunken edge drawn in whole
// logical pixels: the style's own edge is one device pixel thin at a
// device pixel ratio of 2, while the text inside and the marks over it
// scale.
// The colour of the dotted focus rectangle on a background: the inverse, as
// the classic style draws it, unless that does not stand out from it.
QColor focusRectColour(const QColor& background);
// Black or white, whichever stands out more (at least 4.5:1) from colour.
QColor blackOrWhiteOn(const QColor& background);

class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace quorvel::platform
