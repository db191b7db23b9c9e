#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace quorvel::platform {

// The classic system's 3D edges, two pixels deep. Each ring is filled one
// logical pixel wide rather than stroked, so that it covers whole logical
// pixels at every device pixel ratio, as the text and the marks do.

// The four colours of a two-ring edge: the outer ring's top and left, its
// bottom and right, then the same for the inner ring.
struct Shades {
    QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};
void drawShades(QPainter& painter, const QRect& rect, const Shades& shades);

// A sunken panel: text boxes, picture boxes, labels.
void drawSunkenPanel(QPainter& painter, const QRect& rect, const QPalette& palette);
// A command button's face, raised or pressed.
void drawButtonBevel(QPainter& painter, const QRect& rect, const QPalette& palette, bool pressed);
// A one-pixel rectangle along the inside of rect.
void drawFrameRect(QPainter& painter, const QRect& rect, const QColor& colour);

} // namespace quorvel::platform
