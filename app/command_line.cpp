/*
 * Decides, from the arguments and three environment variables, whether the process should end
 * early with a text and an exit code or go on to its window. earlyExit drives the rest: it parses
 * the arguments first and checks for a display only when they ask for nothing else, so help,
 * version and refusals need none. Nothing here prints or exits; the caller gets the text and the
 * stream to use. Only displayEnvironment reads the environment, so the decision itself depends on
 * its parameters alone.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quorvel {

namespace {

constexpr std::string_view kProgram = "quorvel";

struct Option {
    std::string_view shortName;
    std::string_view longName;
    CommandLineRequest request;
    std::string_view help;
};
// Both findOption and usageText read this table, so a new row is accepted and listed together; a
// new request value also needs its case in earlyExit.
constexpr Option kOptions[] = {
    {"-h", "--help", CommandLineRequest::Help, "print this help and the keys, then exit"},
    {"-v", "--version", CommandLineRequest::Version, "print the version, then exit"},
};

const Option* findOption(std::string_view argument)
{
    for (const Option& option : kOptions) {
        if (argument == option.shortName || argument == option.longName)
            return &option;
    }
    return nullptr;
}

// The view points into the environment's own storage, so changing that variable later can leave it
// dangling.
std::optional<std::string_view> variable(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string_view(value);
    return std::nullopt;
}

// A variable set to an empty string counts as unset.
bool isSet(const std::optional<std::string_view>& value)
{
    return value && !value->empty();
}

// The platforms that reach a window system through DISPLAY or
// WAYLAND_DISPLAY; every other one Qt has draws without either.
bool needsDisplayVariable(std::string_view platform)
{
    return platform == "xcb" || platform.starts_with("wayland");
}

// The argument as the user typed it, on one line whatever it holds: a
// control character is written as its escape.
std::string quoted(std::string_view argument)
{
    std::string out = "'";
    for (const char c : argument) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; the cast keeps UTF-8 letters unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four characters, as in \x1b, and the terminating null.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Two columns, the second starting two spaces after the longest entry of
// the first.
template <typename Rows, typename Left, typename Right>
std::string columns(const Rows& rows, Left left, Right right)
{
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, left(row).size());
    std::string out;
    for (const auto& row : rows) {
        const std::string first(left(row));
        // "-v, --version" makes the width 13, so "-h, --help", 10 long, gets 13 - 10 + 2 = 5
        // spaces. The width is the maximum, so the subtraction cannot wrap.
        out += "  " + first + std::string(width - first.size() + 2, ' ') + std::string(right(row)) + "\n";
    }
    return out;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    CommandLine result;
    for (const std::string_view argument : arguments) {
        const Option* option = findOption(argument);
        if (!option)
            return {CommandLineRequest::Refused, std::string(argument)};
        // The first option decides, but the loop runs on: "--help foo" is still refused for "foo".
        if (result.request == CommandLineRequest::OpenWindow)
            result.request = option->request;
    }
    return result;
}

DisplayEnvironment displayEnvironment()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

bool hasDisplayToOpen(const DisplayEnvironment& environment)
{
    if (isSet(environment.display) || isSet(environment.waylandDisplay))
        return true;
    // A list such as "wayland;xcb" is tried in order; each name may carry
    // options after a colon ("vnc:size=800x600").
    std::string_view platforms = environment.qpaPlatform.value_or("");
    while (!platforms.empty()) {
        // Without a further semicolon find gives npos, which min turns into the rest of the list.
        // "wayland;vnc:size=800x600" first yields "wayland", which needs a display, then "vnc",
        // which does not, so the answer is true.
        const std::size_t end = std::min(platforms.find(';'), platforms.size());
        std::string_view name = platforms.substr(0, end);
        name = name.substr(0, std::min(name.find(':'), name.size()));
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty() && !needsDisplayVariable(name))
            return true;
        // After the last name end + 1 is past the end, and remove_prefix beyond the size is
        // undefined, hence the clamp.
        platforms.remove_prefix(std::min(end + 1, platforms.size()));
    }
    return false;
}

std::optional<EarlyExit> earlyExit(std::span<const std::string_view> arguments,
                                   const DisplayEnvironment& environment)
{
    const CommandLine line = parseCommandLine(arguments);
    switch (line.request) {
    case CommandLineRequest::Help:
        return EarlyExit{0, false, usageText()};
    case CommandLineRequest::Version:
        return EarlyExit{0, false, versionText()};
    case CommandLineRequest::Refused:
        return EarlyExit{2, true, refusalText(line.refused)};
    case CommandLineRequest::OpenWindow:
        break;
    }
    if (!hasDisplayToOpen(environment))
        return EarlyExit{1, true, noDisplayText()};
    return std::nullopt;
}

std::string usageText()
{
    std::string out = "Usage: " + std::string(kProgram) + " [--help | --version]\n";
    out += "A phrasebook of everyday English and Polish that speaks its sentences.\n";
    out += "\nOptions:\n";
    out += columns(
        kOptions, [](const Option& o) { return std::string(o.shortName) + ", " + std::string(o.longName); },
        [](const Option& o) { return o.help; });
    out += "\nKeys:\n";
    out += columns(
        keyHelp, [](const KeyHelp& k) { return k.keys; }, [](const KeyHelp& k) { return k.action; });
    return out;
}

std::string versionText()
{
    return std::string(kProgram) + " " QUORVEL_VERSION "\n";
}

std::string refusalText(std::string_view argument)
{
    // A lone "-" or an empty argument is reported as unexpected, not as an unknown option.
    const bool option = argument.size() > 1 && argument.front() == '-';
    return std::string(kProgram) + (option ? ": unknown option " : ": unexpected argument ") + quoted(argument)
        + " (try '" + std::string(kProgram) + " --help')\n";
}

std::string noDisplayText()
{
    return std::string(kProgram)
        + ": no display to open: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set\n";
}

} // namespace quorvel
