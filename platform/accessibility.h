#pragma once

#include <QString>

class QWidget;

#include <functional>
#include <span>
#include <string_view>

namespace quorvel::platform {

class Controls;

// What assistive technology is told of the control kinds of this program:
// picture boxes are images, and take the focus only while they are shown;
// a label reads as its caption; a frame is a grouping, not a window; a text
// box reads its letters as set by setReadableLetters, in the language of its
// locale; a top-level window has the role given by setWindowRole. Installed
// once, by the start-up's initialise step, before any control exists.
void installAccessibility();

// What a top-level window is to a screen reader. Orca takes the window a
// control lies in for the nearest ancestor with a window role, and presents
// a dialog's texts when the dialog opens. Set before the window is shown.
enum class WindowRole { Window, Dialog };
void setWindowRole(QWidget* window, WindowRole role);

// Whether the window is busy playing a sound, as AT-SPI's busy state of the
// window, which a screen reader is told of as it changes. Orca 43 takes the
// change in silence, so telling it does not talk over the sound. The
// window's role must be set (setWindowRole).
void setWindowBusy(QWidget* window, bool busy);

// Says message through the control that has the keyboard focus, without
// moving the focus: Orca speaks a change of the focused control's name, so
// the control's name carries the message after its own until the control
// loses the focus. Does nothing if the control does not have the focus.
// The same message twice in a row is said twice.
void announceThroughFocus(QWidget* control, const QString& message);

// Runs takeFocus, a control's own handling of the focus coming in, with
// the text selection and caret moves it makes withheld from assistive
// technology; the focus event Qt sends right after tells both as they are.
void takeFocusQuietly(const std::function<void()>& takeFocus);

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
