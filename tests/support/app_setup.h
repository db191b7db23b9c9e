#pragma once

#include "app/module1.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace quorvel::test {

// What the program's start-up does before it builds a window, by the same
// step: the faces from the application directory and the classic look.
// Returns whether the faces were found.
inline bool setUpApplication()
{
    return initialise(*qApp, QCoreApplication::applicationDirPath());
}

// A grab of the widget in device pixels, with a reader by logical pixel:
// at ratio 2 a logical pixel is the top-left device pixel of its 2 x 2 block.
struct Grab {
    QImage image;
    int ratio;

    explicit Grab(QWidget* widget) : image(widget->grab().toImage()), ratio(int(image.devicePixelRatio())) {}
    QRgb at(int x, int y) const { return image.pixel(x * ratio, y * ratio); }
    // True when every device pixel of the logical pixel has the same colour:
    // nothing smoothed, nothing blended.
    bool solid(int x, int y) const
    {
        const QRgb first = at(x, y);
        for (int dy = 0; dy < ratio; ++dy)
            for (int dx = 0; dx < ratio; ++dx)
                if (image.pixel(x * ratio + dx, y * ratio + dy) != first)
                    return false;
        return true;
    }
};

} // namespace quorvel::test
