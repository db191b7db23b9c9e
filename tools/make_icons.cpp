// Writes the window icon as a desktop's hicolor icon theme wants it: 16
// and 32 pixels as drawn by hand (resources/pictures), 48 and 256 pixels
// drawn at their own size, and a scalable SVG, the last three from one
// description of the picture: the United States flag at the top left, the
// Polish flag in front of it below and to the right, each outlined in
// black, laid out on the 32-pixel icon's grid.
// Usage: quorvel_make_icons OUTPUT_DIR NAME
#include "resources/pictures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

struct Shape {
    enum Kind { Rect, Dot } kind;
    double x, y, width, height; // a dot's centre is (x, y), its radius width
    const char* colour;
};

constexpr const char* kBlack = "#000000";
constexpr const char* kNavy = "#000080";
constexpr const char* kRed = "#FF0000";
constexpr const char* kWhite = "#FFFFFF";

// The picture on the 32-unit grid, back to front. The canton's white dots
// follow the real flag's rows of six and five stars where there is room
// for them, and the 32-pixel icon's rows of four and three where there is
// not.
std::vector<Shape> picture(bool manyStars)
{
    std::vector<Shape> shapes;
    shapes.push_back({Shape::Rect, 0, 3, 22, 15, kBlack});
    for (int stripe = 0; stripe < 13; ++stripe)
        shapes.push_back({Shape::Rect, 1, 4.0 + stripe, 20, 1, stripe % 2 == 0 ? kRed : kWhite});
    shapes.push_back({Shape::Rect, 1, 4, 9, 7, kNavy});
    if (manyStars) {
        for (int row = 0; row < 9; ++row)
            for (int column = row % 2; column < 11; column += 2)
                shapes.push_back({Shape::Dot, 1 + (column + 0.5) * 9 / 11.0, 4 + (row + 0.5) * 7 / 9.0, 0.3, 0, kWhite});
    } else {
        for (int row = 0; row < 3; ++row)
            for (int x = 2 + row % 2; x < 10; x += 2)
                shapes.push_back({Shape::Dot, x + 0.5, 5.5 + 2 * row, 0.5, 0, kWhite});
    }
    shapes.push_back({Shape::Rect, 10, 15, 22, 14, kBlack});
    shapes.push_back({Shape::Rect, 11, 16, 20, 6, kWhite});
    shapes.push_back({Shape::Rect, 11, 22, 20, 6, kRed});
    return shapes;
}

QImage drawn(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 32.0, pixels / 32.0);
    painter.setPen(Qt::NoPen);
    for (const Shape& s : picture(pixels >= 128)) {
        painter.setBrush(QColor(QLatin1String(s.colour)));
        if (s.kind == Shape::Rect)
            painter.drawRect(QRectF(s.x, s.y, s.width, s.height));
        else
            painter.drawEllipse(QPointF(s.x, s.y), s.width, s.width);
    }
    return image;
}

QString svg()
{
    QString text;
    QTextStream out(&text);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    for (const Shape& s : picture(true)) {
        if (s.kind == Shape::Rect)
            out << "  <rect x=\"" << s.x << "\" y=\"" << s.y << "\" width=\"" << s.width << "\" height=\""
                << s.height << "\" fill=\"" << s.colour << "\"/>\n";
        else
            out << "  <circle cx=\"" << s.x << "\" cy=\"" << s.y << "\" r=\"" << s.width << "\" fill=\"" << s.colour
                << "\"/>\n";
    }
    out << "</svg>\n";
    return text;
}

bool write(const QDir& out, const QString& dir, const QString& file, const QByteArray& data)
{
    QFile f(out.filePath(dir + QLatin1Char('/') + file));
    return out.mkpath(dir) && f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    struct Size { int pixels; quorvel::resources::PictureName handDrawn; };
    for (const Size size : {Size{16, "window_icon_16.xpm"}, Size{32, "window_icon_32.xpm"}, Size{48, {}},
                            Size{256, {}}}) {
        const QImage icon = !size.handDrawn.isNone()
            ? quorvel::resources::image(size.handDrawn).convertToFormat(QImage::Format_ARGB32)
            : drawn(size.pixels);
        const QString dir = QStringLiteral("%1x%1/apps").arg(size.pixels);
        if (!out.mkpath(dir) || !icon.save(out.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size.pixels);
            return 1;
        }
    }
    if (!write(out, QStringLiteral("scalable/apps"), name + QStringLiteral(".svg"), svg().toUtf8())) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
