#include "platform/colours.h"

#include <array>

namespace quorvel::platform {

namespace {

// The classic "Windows Standard" scheme, entries 0 to 24, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 25> kStandardScheme = {
    0xC0C0C0, // 0 scroll bar
    0x008080, // 1 desktop
    0x000080, // 2 active caption
    0x808080, // 3 inactive caption
    0xC0C0C0, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application workspace
    0x000080, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3D dark shadow
    0xDFDFDF, // 22 3D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
};

} // namespace

QColor classicColour(std::uint32_t value)
{
    if ((value & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = value & 0x00FFFFFFu;
        const std::uint32_t rgb = index < kStandardScheme.size() ? kStandardScheme[index] : 0;
        return QColor::fromRgb(rgb);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace quorvel::platform
