#pragma once

#include <QImage>
#include <QPixmap>

#include <string_view>

namespace quorvel::resources {

// A picture of resources/pictures by its file name, "us_flag_32.xpm";
// a null pixmap for a name that is not there.
QPixmap picture(std::string_view fileName);
// The same as an image, for tools that run without a window system.
QImage image(std::string_view fileName);

} // namespace quorvel::resources
