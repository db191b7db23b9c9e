#pragma once

#include "marks/mark_placement.h"
#include "platform/control_table.h"

#include <span>

namespace quorvel {

// Client area of the instructions window, in twips.
inline constexpr int kInstructionsWidth = 5895;
inline constexpr int kInstructionsHeight = 5055;

// The designer's layout of the instructions window, row by row.
std::span<const platform::ControlRow> instructionsControls();

// Where the load step moves the 21 marks, in the order it moves them. The
// pictures inside Frame1 take the same numbers as the others: Frame1 lies
// at the origin of the client area.
std::span<const MarkPlacement> instructionsPlacements();

} // namespace quorvel
