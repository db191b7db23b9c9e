#pragma once

#include "marks/mark_placement.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The kind of mark that turns its base letter into this Polish letter
// (UTF-8, one letter), by the table of marks/diacritics.h. False for any
// other text.
bool markKindOf(std::string_view letter, MarkKind& kind);

// For each placement of an entry's list, in list order, the Polish letter
// it completes (UTF-8), read from the entry's text with diacritics: the k-th
// mark of a kind from the left stands over the k-th letter of that kind in
// the sentence. A placement beyond the letters of its kind gets "".
std::vector<std::string> completedLetters(std::string_view polishWithDiacritics,
                                          std::span<const MarkPlacement> placements);

// For each placement, as completedLetters, the whole word of the sentence
// its letter stands in ("Mój" for the ó of "Mój zlew"); "" where the
// placement has no letter.
std::vector<std::string> wordsOfCompletedLetters(std::string_view polishWithDiacritics,
                                                 std::span<const MarkPlacement> placements);

} // namespace quorvel
