#pragma once

#include <span>
#include <string_view>

namespace quorvel {

// The lines of the two instruction texts, in order; an empty line stands
// for a line of its own with nothing on it. The window joins them, each
// followed by CR LF.
std::span<const std::string_view> englishInstructionLines();
std::span<const std::string_view> polishInstructionLines();

} // namespace quorvel
