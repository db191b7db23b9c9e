#include "app/form1_layout.h"

#include "platform/colours.h"

#include <array>

namespace quorvel {

namespace {

using platform::BoldFont;
using platform::ControlRow;
using platform::FlatFace;
using K = platform::ControlKind;

constexpr std::uint32_t kAppWorkspace = platform::scheme::AppWorkspace;
// Fixed colours as the classic window system writes them, 0x00BBGGRR
// (platform/colours.h): blue in the high byte, red in the low one, so
// 0x00FF0000 is pure blue.
constexpr std::uint32_t kMagenta = 0x00C000C0;
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr auto D = platform::kDefaultColour;

// name, kind, container, left, top, width, height, caption, picture, tab,
// fore colour, back colour, options. Rows later in the table stack above
// earlier ones: the mark pictures come last so they lie over Text2.
constexpr std::array kControls = std::to_array<ControlRow>({
    // The top bar.
    {"Command101", K::CommandButton, "", 120, 240, 3495, 855, "Say it in English/Powiedz po Angielsku", "us_flag_32.xpm", 4, D, D, BoldFont},
    {"Command102", K::CommandButton, "", 3720, 240, 3255, 855, "Powiedz po Polsku/Say it in Polish", "polish_flag_32.xpm", 5, D, D, BoldFont},
    {"Command103", K::CommandButton, "", 7080, 240, 2655, 855, "Help/Pomoc", "open_book_32.xpm", 6, D, D, BoldFont},

    // The phrase frame.
    {"Frame3", K::Frame, "", 120, 1320, 9735, 1215, "", "", 8},
    {"Text1", K::TextBox, "Frame3", 240, 240, 9015, 285, "", "", 9, kMagenta},
    {"Text2", K::TextBox, "Frame3", 240, 720, 9015, 285, "", "", 10, kBlue},
    {"Picture1", K::PictureBox, "Frame3", 9240, 240, 255, 255, "", "continuation_arrow.xpm", 33},
    {"Picture2", K::PictureBox, "Frame3", 9240, 720, 255, 255, "", "continuation_arrow.xpm", 34},

    // English subjects, three rows of four, alphabetical by caption.
    {"Frame1", K::Frame, "", 120, 2640, 9735, 1695, "", "", 0},
    // Of the two settings this one button may carry, it takes the flat face
    // and stays in the keyboard order, so every subject is reachable by Tab.
    {"Command1e", K::CommandButton, "Frame1", 120, 240, 2295, 375, "DIRECTIONS", "", 2, D, kAppWorkspace, FlatFace},
    {"Command9e", K::CommandButton, "Frame1", 2520, 240, 2295, 375, "EMOTIONS", "", 31, D, kAppWorkspace},
    {"Command7e", K::CommandButton, "Frame1", 4920, 240, 2295, 375, "HEALTH", "", 19, D, kAppWorkspace},
    {"Command6e", K::CommandButton, "Frame1", 7320, 240, 2295, 375, "HOUSING", "", 17, D, kAppWorkspace},
    {"Command8e", K::CommandButton, "Frame1", 120, 720, 2295, 375, "LIFE", "", 21, D, kAppWorkspace},
    {"Command10e", K::CommandButton, "Frame1", 2520, 720, 2295, 375, "MEMORY", "", 25, D, kAppWorkspace},
    {"Command4e", K::CommandButton, "Frame1", 4920, 720, 2295, 375, "ON THE PHONE", "", 13, D, kAppWorkspace},
    {"Command2e", K::CommandButton, "Frame1", 7320, 720, 2295, 375, "PERSONAL INFO", "", 11, D, kAppWorkspace},
    {"Command5e", K::CommandButton, "Frame1", 120, 1200, 2295, 375, "SHOPPING", "", 15, D, kAppWorkspace},
    {"Command12e", K::CommandButton, "Frame1", 2520, 1200, 2295, 375, "TIME", "", 29, D, kAppWorkspace},
    {"Command11e", K::CommandButton, "Frame1", 4920, 1200, 2295, 375, "TRAFFIC", "", 27, D, kAppWorkspace},
    {"Command3e", K::CommandButton, "Frame1", 7320, 1200, 2295, 375, "TRAVEL", "", 23, D, kAppWorkspace},

    // Polish subjects, captions without diacritics.
    {"Frame2", K::Frame, "", 120, 4440, 9735, 1695, "", "", 1},
    {"Command12p", K::CommandButton, "Frame2", 120, 240, 2295, 375, "CZAS", "", 30, D, kAppWorkspace},
    {"Command2p", K::CommandButton, "Frame2", 2520, 240, 2295, 375, "DANE PERSONALNE", "", 12, D, kAppWorkspace},
    {"Command1p", K::CommandButton, "Frame2", 4920, 240, 2295, 375, "DYREKCJE", "", 3, D, kAppWorkspace},
    {"Command9p", K::CommandButton, "Frame2", 7320, 240, 2295, 375, "EMOCJE", "", 32, D, kAppWorkspace},
    {"Command5p", K::CommandButton, "Frame2", 120, 720, 2295, 375, "KUPOWANIE", "", 16, D, kAppWorkspace},
    {"Command6p", K::CommandButton, "Frame2", 2520, 720, 2295, 375, "MIESZKANIE", "", 18, D, kAppWorkspace},
    {"Command10p", K::CommandButton, "Frame2", 4920, 720, 2295, 375, "PAMIEC", "", 26, D, kAppWorkspace},
    {"Command3p", K::CommandButton, "Frame2", 7320, 720, 2295, 375, "PODROZ", "", 24, D, kAppWorkspace},
    {"Command11p", K::CommandButton, "Frame2", 120, 1200, 2295, 375, "RUCH ULICZNY", "", 28, D, kAppWorkspace},
    {"Command4p", K::CommandButton, "Frame2", 2520, 1200, 2295, 375, "TELEFONOWANIE", "", 14, D, kAppWorkspace},
    {"Command7p", K::CommandButton, "Frame2", 4920, 1200, 2295, 375, "ZDROWIE", "", 20, D, kAppWorkspace},
    {"Command8p", K::CommandButton, "Frame2", 7320, 1200, 2295, 375, "ZYCIE", "", 22, D, kAppWorkspace},

    // The mark pools, hidden until a subject click places them. Their
    // positions here are placeholders; each placement sets both.
    {"Picture3(0)", K::MarkPicture, "", 0, 0, 75, 45, "", "hook_blue.xpm", 50},
    {"Picture3(1)", K::MarkPicture, "", 0, 0, 75, 45, "", "hook_blue.xpm", 35},
    {"Picture3(2)", K::MarkPicture, "", 0, 0, 75, 45, "", "hook_blue.xpm", 38},
    {"Picture3(3)", K::MarkPicture, "", 0, 0, 75, 45, "", "hook_blue.xpm", 51},
    {"Picture3(4)", K::MarkPicture, "", 0, 0, 75, 45, "", "hook_blue.xpm", 47},
    {"Picture4(0)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 36},
    {"Picture4(1)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 39},
    {"Picture4(2)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 40},
    {"Picture4(3)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 42},
    {"Picture4(4)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 43},
    {"Picture4(5)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 45},
    {"Picture4(6)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 44},
    {"Picture4(7)", K::MarkPicture, "", 0, 0, 30, 30, "", "slash_blue.xpm", 46},
    {"Picture5(0)", K::MarkPicture, "", 0, 0, 75, 30, "", "dot_blue.xpm", 37},
    {"Picture5(1)", K::MarkPicture, "", 0, 0, 75, 30, "", "dot_blue.xpm", 41},
    {"Picture5(2)", K::MarkPicture, "", 0, 0, 75, 30, "", "dot_blue.xpm", 48},
    {"Picture5(3)", K::MarkPicture, "Picture5(0)", 0, 0, 75, 30, "", "dot_blue.xpm", 49},
});

constexpr std::array kLines = std::to_array<LineRow>({
    {"Line1", 0, 120, 9840, 120},
    {"Line2", 0, 1200, 9840, 1200},
    {"Line3", 0, 1200, 0, 120},
    {"Line4", 9840, 120, 9840, 1200},
});

} // namespace

std::span<const platform::ControlRow> form1Controls() { return kControls; }
std::span<const LineRow> form1Lines() { return kLines; }

} // namespace quorvel
