#pragma once

#include <QKeySequence>

class QWidget;

#include <string_view>

namespace quorvel::platform {

// A key of platform/window_keys.h as Qt reads it.
QKeySequence keySequence(std::string_view key);

// Ctrl+W closes the window, wherever its focus is, and Ctrl+Q closes every
// window of the program, which then ends as it does when the user closes
// them one by one.
void bindWindowKeys(QWidget* window);

} // namespace quorvel::platform
