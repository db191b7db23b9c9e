#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <string_view>

namespace quorvel::resources {

// A picture of resources/pictures by its file name, "us_flag_32.xpm";
// a null pixmap for a name that is not there.
QPixmap picture(std::string_view fileName);
// The application's icon, 32 and 16 pixels: every window wears it.
QIcon windowIcon();

// The same as an image, for tools that run without a window system.
QImage image(std::string_view fileName);

} // namespace quorvel::resources
