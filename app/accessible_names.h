#pragma once

#include "platform/accessibility.h"

#include <span>

namespace quorvel {

// What a screen reader says at the controls of the main window that show no
// caption of their own.
std::span<const platform::AccessibleText> form1AccessibleNames();

} // namespace quorvel
