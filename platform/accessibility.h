#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace quorvel::platform {

class Controls;

// What assistive technology is told of the control kinds of this program:
// picture boxes are images, and take the focus only while they are shown;
// a label reads as its caption. Installed once, by the start-up's
// initialise step, before any control exists.
void installAccessibility();

// The accessible name of one control of a window, by designer name.
struct AccessibleText {
    std::string_view control;
    std::string_view name;
};

// Names the window's controls; a name for a control the window lacks throws
// MissingControl, as the window is built.
void nameControls(const Controls& controls, std::span<const AccessibleText> names);

// A caption as a screen reader should read it: one line a line, without
// the line breaks it ends with.
QString readableText(const QString& caption);

} // namespace quorvel::platform
