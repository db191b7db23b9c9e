#pragma once

#include <span>
#include <string_view>

namespace quorvel {

// The lines of the two instruction texts, in order; an empty line stands
// for a line of its own with nothing on it. The window joins them, each
// followed by CR LF.
std::span<const std::string_view> englishInstructionLines();
std::span<const std::string_view> polishInstructionLines();
// The Polish lines with their diacritics, UTF-8: what a screen reader reads.
std::span<const std::string_view> polishInstructionLinesWithDiacritics();

} // namespace quorvel
