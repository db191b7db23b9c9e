#pragma once

#include "marks/mark_placement.h"

#include <span>

namespace quorvel {

// The fixed placement list of catalogue entry subject.entry, in the order
// the marks are applied. Empty for entries without diacritics.
std::span<const MarkPlacement> placementsFor(int subject, int entry);

} // namespace quorvel
