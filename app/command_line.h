#pragma once

// What the command line and the environment ask of the program, decided
// before any Qt object exists: Qt reads no argument of ours, so none of
// its own options can change what the program does, and --help and
// --version answer without a display. Plain C++, so that every case is a
// row of data for the tests.

#include "platform/window_keys.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// One row of the keys that --help lists, in the order it lists them. A
// key the window gains is one more row here, and one more in the README's
// Keyboard table, which the command-line test holds this table to.
struct KeyHelp {
    std::string_view keys;
    std::string_view action;
};
inline constexpr KeyHelp keyHelp[] = {
    {"Tab, Shift+Tab", "move between the buttons and boxes"},
    {"Space, Enter", "press the focused button"},
    {"the usual editing keys", "edit the focused box"},
    {platform::keys::kSayEnglish, "say the English sentence, wherever the focus is"},
    {platform::keys::kSayPolish, "say the Polish sentence, wherever the focus is"},
    {platform::keys::kNextEntry, "show the next sentence of the subject clicked last"},
    {platform::keys::kCloseInstructions, "close the instructions window"},
    {platform::keys::kCloseWindow, "close the window that has the focus"},
    {platform::keys::kQuit, "end the program"},
};

enum class CommandLineRequest {
    OpenWindow, // no argument at all
    Help,       // -h or --help
    Version,    // -v or --version
    Refused,    // anything else, named in CommandLine::refused
};

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::OpenWindow;
    // The first argument that is not an option of the program.
    std::string refused;
};

// The arguments after the program's name. Every argument must be one of
// the four options, else the first that is not is refused, whatever else
// is given; of the options, the first decides.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The variables by which Qt picks a window system and finds it.
struct DisplayEnvironment {
    std::optional<std::string_view> qpaPlatform; // QT_QPA_PLATFORM
    std::optional<std::string_view> display; // DISPLAY
    std::optional<std::string_view> waylandDisplay; // WAYLAND_DISPLAY
};

// This process's own.
DisplayEnvironment displayEnvironment();

// Whether Qt has a window system to try: an X or Wayland display named, or
// a platform asked for that needs neither (offscreen, vnc, linuxfb, eglfs
// and the like). Without one Qt would abort the process.
bool hasDisplayToOpen(const DisplayEnvironment& environment);

// How the program ends instead of opening its window.
struct EarlyExit {
    int code = 0;
    bool toStandardError = false;
    std::string text; // whole lines, each ending in a newline
};

// The whole decision main makes before Qt: nothing when the window is to
// open, else what to print where and the exit code (0 for help and
// version, 2 for a refused argument, 1 for no display to open).
std::optional<EarlyExit> earlyExit(std::span<const std::string_view> arguments,
                                   const DisplayEnvironment& environment);

// The texts themselves.
std::string usageText();
std::string versionText();
std::string refusalText(std::string_view argument);
std::string noDisplayText();

} // namespace quorvel
