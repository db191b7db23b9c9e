// Writes the window icon as the PNG sizes a desktop's icon theme wants:
// 16 and 32 as drawn, 48 and 256 enlarged from them pixel by pixel, so the
// pixel art stays crisp. Usage: quorvel_make_icons OUTPUT_DIR NAME
#include "resources/pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    struct Size { int pixels; quorvel::resources::PictureName source; };
    for (const Size size : {Size{16, "window_icon_16.xpm"}, Size{32, "window_icon_32.xpm"},
                            Size{48, "window_icon_16.xpm"}, Size{256, "window_icon_32.xpm"}}) {
        const QImage drawn = quorvel::resources::image(size.source).convertToFormat(QImage::Format_ARGB32);
        const QImage icon = drawn.scaled(size.pixels, size.pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString dir = QStringLiteral("%1x%1/apps").arg(size.pixels);
        if (!out.mkpath(dir) || !icon.save(out.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size.pixels);
            return 1;
        }
    }
    return 0;
}
