#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorvel::platform {

// Positions are laid out in twips, 15 to a logical pixel at 96 dpi. Every
// control, line and mark goes through this one rounding (to nearest), so
// that marks and text boxes stay in register at every device pixel ratio.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    const int doubled = 2 * twips;
    return doubled >= 0 ? (doubled + kTwipsPerPixel) / (2 * kTwipsPerPixel)
                        : -((-doubled + kTwipsPerPixel) / (2 * kTwipsPerPixel));
}

inline QPoint twipsPoint(int x, int y) { return {twipsToPixels(x), twipsToPixels(y)}; }
inline QSize twipsSize(int w, int h) { return {twipsToPixels(w), twipsToPixels(h)}; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsPoint(left, top), twipsSize(width, height)};
}

} // namespace quorvel::platform
