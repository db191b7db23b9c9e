#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <array>
#include <string_view>

namespace quorvel::resources {

// The pictures compiled in from resources/pictures, by file name.
inline constexpr std::array<std::string_view, 15> kPictureFiles = {
    "continuation_arrow.xpm", "dot_blue.xpm", "dot_maroon.xpm", "hook_blue.xpm",
    "hook_maroon.xpm", "open_book_16.xpm", "open_book_32.xpm", "polish_flag_16.xpm",
    "polish_flag_32.xpm", "slash_blue.xpm", "slash_maroon.xpm", "us_flag_16.xpm",
    "us_flag_32.xpm", "window_icon_16.xpm", "window_icon_32.xpm",
};

// One of those pictures, or none, named by its file name where it is
// written down: "us_flag_32.xpm". The name is looked up while compiling,
// so a misspelt or renamed picture fails the build instead of drawing
// nothing; the empty name is no picture.
class PictureName {
public:
    constexpr PictureName() = default;
    consteval PictureName(const char* fileName) : index_(indexOf(fileName)) {}

    constexpr bool isNone() const { return index_ < 0; }
    constexpr int index() const { return index_; }
    constexpr std::string_view fileName() const { return isNone() ? std::string_view() : kPictureFiles[std::size_t(index_)]; }
    friend constexpr bool operator==(PictureName, PictureName) = default;

private:
    static consteval int indexOf(std::string_view fileName)
    {
        if (fileName.empty())
            return -1;
        for (std::size_t i = 0; i < kPictureFiles.size(); ++i)
            if (kPictureFiles[i] == fileName)
                return int(i);
        throw "no picture of this file name in resources/pictures";
    }

    int index_ = -1;
};

// The picture; a null pixmap for none.
QPixmap picture(PictureName name);
// The application's icon, 32 and 16 pixels: every window wears it.
QIcon windowIcon();

// The same as an image, for tools that run without a window system.
QImage image(PictureName name);

} // namespace quorvel::resources
