#pragma once

#include "platform/control_table.h"

#include <span>

namespace quorvel {

// Client area of the main window, in twips.
inline constexpr int kForm1Width = 9915;
inline constexpr int kForm1Height = 6345;

struct LineRow {
    const char* name;
    int x1, y1, x2, y2;
};

// The designer's layout of the main window, row by row.
std::span<const platform::ControlRow> form1Controls();
// The four lines around the top bar, drawn on the window's own surface.
std::span<const LineRow> form1Lines();

} // namespace quorvel
