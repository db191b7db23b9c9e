#pragma once

// The keys the program's windows answer beyond Tab, Space, Enter and the
// editing keys, named as Qt's QKeySequence reads them and as --help and the
// README list them. Plain data, so that the window binds, and the help
// prints, the one spelling of each.
//
// The three phrasebook keys work wherever the focus is in the main window,
// in the boxes too, so they are keys that type nothing and that no box
// takes: F7, F8 and F9. Orca, in its desktop layout, binds only the keypad
// and Insert-modified keys, and in its laptop layout only CapsLock-modified
// ones; its browse keys are letters in documents. Qt's standard keys take
// F1 (help), F3 (find next), F5 (refresh) and F11 (full screen), GTK and
// Windows programs F6 (next pane) and F10 (the menu bar), the desktops
// Alt+F-keys and Ctrl+F-keys; a bare F7, F8 or F9 is none of these. No key
// is a mnemonic: an Alt+letter would underline a letter of a caption.
//
// Escape, Ctrl+W and Ctrl+Q are what every desktop program does with them:
// Escape closes a dialog, Ctrl+W the window, Ctrl+Q the program.

#include <string_view>

namespace quorvel::platform::keys {

inline constexpr std::string_view kSayEnglish = "F7";
inline constexpr std::string_view kSayPolish = "F8";
inline constexpr std::string_view kNextEntry = "F9";
inline constexpr std::string_view kCloseInstructions = "Esc";
inline constexpr std::string_view kCloseWindow = "Ctrl+W";
inline constexpr std::string_view kQuit = "Ctrl+Q";

} // namespace quorvel::platform::keys
