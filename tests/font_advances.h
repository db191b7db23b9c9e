#pragma once

#include <array>
#include <string_view>

namespace quorvel::test {

// Advance widths in pixels of the 13-pixel MS Sans Serif strike that Text2
// draws with, for the printable ASCII characters ' ' to '~'; test_font holds
// the generated face, which the program and tools/place_marks.py read, to them.
// Typed in from the design's strike on purpose: an independent oracle, not read from the face under test.
inline constexpr std::array<int, 95> kAdvance = {
    3, 3, 5, 7, 6, 8, 6, 2, 3, 3, 4, 6, 3, 3, 3, 5,         // ' ' ! " # $ % & ' ( ) * + , - . /
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                           // 0 to 9
    3, 3, 6, 6, 6, 6, 11,                                   // : ; < = > ? @
    7, 7, 7, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9,                  // A to M
    8, 8, 7, 8, 8, 7, 7, 8, 7, 11, 7, 7, 7,                 // N to Z
    3, 5, 3, 6, 6, 3,                                       // [ \ ] ^ _ `
    6, 6, 6, 6, 6, 3, 6, 6, 2, 2, 6, 2, 8,                  // a to m
    6, 6, 6, 6, 3, 5, 3, 6, 6, 8, 5, 5, 5,                  // n to z
    4, 2, 4, 7,                                             // { | } ~
};

inline constexpr bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// Only for printable ASCII; callers check that first.
inline constexpr int advance(char c) { return kAdvance[static_cast<std::size_t>(c - ' ')]; }

inline constexpr int textWidth(std::string_view text)
{
    int width = 0;
    for (char c : text)
        width += advance(c);
    return width;
}

static_assert(advance('M') == 9 && advance('o') == 6 && advance('~') == 7);
static_assert(textWidth("Moj") == 17);

} // namespace quorvel::test
