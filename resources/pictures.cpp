/*
 * Turns a picture's compile-time name into Qt's image types. The name carries its index in
 * kPictureFiles, and the same index picks the XPM data from the table here, so no names are
 * compared at run time. Pixmaps and the window icon are built on image(), which parses the XPM
 * anew at each call.
 */
#include "resources/pictures.h"

#include <array>
#include <utility>

// The XPM files are C source: compiling them in spares every start the
// image reader and its plugin look-up.
#include "pictures/continuation_arrow.xpm"
#include "pictures/dot_blue.xpm"
#include "pictures/dot_maroon.xpm"
#include "pictures/hook_blue.xpm"
#include "pictures/hook_maroon.xpm"
#include "pictures/open_book_16.xpm"
#include "pictures/open_book_32.xpm"
#include "pictures/polish_flag_16.xpm"
#include "pictures/polish_flag_32.xpm"
#include "pictures/slash_blue.xpm"
#include "pictures/slash_maroon.xpm"
#include "pictures/us_flag_16.xpm"
#include "pictures/us_flag_32.xpm"
#include "pictures/window_icon_16.xpm"
#include "pictures/window_icon_32.xpm"

namespace quorvel::resources {

namespace {

// Sized by kPictureFiles: a surplus row does not compile, and a missing one leaves an empty last
// name, which inNameOrder() rejects.
constexpr std::array<std::pair<std::string_view, const char* const*>, kPictureFiles.size()> kPictures = {{
    {"continuation_arrow.xpm", continuation_arrow_xpm},
    {"dot_blue.xpm", dot_blue_xpm},
    {"dot_maroon.xpm", dot_maroon_xpm},
    {"hook_blue.xpm", hook_blue_xpm},
    {"hook_maroon.xpm", hook_maroon_xpm},
    {"open_book_16.xpm", open_book_16_xpm},
    {"open_book_32.xpm", open_book_32_xpm},
    {"polish_flag_16.xpm", polish_flag_16_xpm},
    {"polish_flag_32.xpm", polish_flag_32_xpm},
    {"slash_blue.xpm", slash_blue_xpm},
    {"slash_maroon.xpm", slash_maroon_xpm},
    {"us_flag_16.xpm", us_flag_16_xpm},
    {"us_flag_32.xpm", us_flag_32_xpm},
    {"window_icon_16.xpm", window_icon_16_xpm},
    {"window_icon_32.xpm", window_icon_32_xpm},
}};

// Each picture's data stands at its name's place in kPictureFiles.
constexpr bool inNameOrder()
{
    for (std::size_t i = 0; i < kPictures.size(); ++i)
        if (kPictures[i].first != kPictureFiles[i])
            return false;
    return true;
}
static_assert(inNameOrder(), "kPictures must list the pictures in the order of kPictureFiles");

} // namespace

QImage image(PictureName name)
{
    // None has index -1, which as a size_t would lie far past the table.
    if (name.isNone())
        return {};
    // "us_flag_32.xpm" has index 12, so row 12 supplies us_flag_32_xpm.
    return QImage(kPictures[std::size_t(name.index())].second);
}

// QPixmap needs a QGuiApplication to exist first.
QPixmap picture(PictureName name) { return QPixmap::fromImage(image(name)); }

QIcon windowIcon()
{
    QIcon icon(picture("window_icon_32.xpm"));
    // With its own 16-pixel picture, the icon need not shrink the larger one.
    icon.addPixmap(picture("window_icon_16.xpm"));
    return icon;
}

} // namespace quorvel::resources
