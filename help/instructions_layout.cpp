#include "help/instructions_layout.h"

#include "platform/colours.h"

#include <array>

namespace quorvel {

namespace {

using platform::BoldFont;
using platform::ControlRow;
using platform::InitiallyVisible;
using platform::kNoTab;
using K = platform::ControlKind;

constexpr std::uint32_t kNavy = 0x00800000;
constexpr std::uint32_t kMaroon = 0x00000080;
constexpr auto kFrameBack = platform::scheme::ActiveBorder;
constexpr auto kLabelBack = platform::scheme::CaptionText;
constexpr auto D = platform::kDefaultColour;

constexpr const char* kHook = "hook_maroon.xpm";
constexpr const char* kSlash = "slash_maroon.xpm";
constexpr const char* kDot = "dot_maroon.xpm";

// name, kind, container, left, top, width, height, caption, picture, tab,
// fore colour, back colour, options. The marks come after the labels so
// that they stack above them; their positions here are placeholders, as
// the load step moves each one. The captions are set by the load step too.
// Nothing here takes the keyboard focus: the window has nothing to operate.
constexpr std::array kControls = std::to_array<ControlRow>({
    {"Frame1", K::Frame, "", 0, 0, 5895, 5055, "", "", kNoTab, D, kFrameBack},
    {"Label1", K::Label, "Frame1", 120, 240, 5655, 2295, "", "", kNoTab, kNavy, kLabelBack, BoldFont},
    {"Label2", K::Label, "Frame1", 120, 2640, 5655, 2295, "", "", kNoTab, kMaroon, kLabelBack, BoldFont},

    {"Picture1(0)", K::MarkPicture, "Frame1", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(1)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(2)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(3)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(4)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(5)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(6)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(7)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(8)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture1(9)", K::MarkPicture, "", 0, 0, 75, 45, "", kHook, kNoTab, D, D, InitiallyVisible},
    {"Picture2(0)", K::MarkPicture, "Frame1", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(1)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(2)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(3)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(4)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(5)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(6)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture2(7)", K::MarkPicture, "", 0, 0, 30, 30, "", kSlash, kNoTab, D, D, InitiallyVisible},
    {"Picture3(0)", K::MarkPicture, "Frame1", 0, 0, 75, 30, "", kDot, kNoTab, D, D, InitiallyVisible},
    {"Picture3(1)", K::MarkPicture, "", 0, 0, 75, 30, "", kDot, kNoTab, D, D, InitiallyVisible},
    {"Picture3(2)", K::MarkPicture, "", 0, 0, 75, 30, "", kDot, kNoTab, D, D, InitiallyVisible},
});

using M = MarkKind;

// Laid out for Label2's text in the bold face: the heading, the notice
// lines, then the three usage lines, the last of them broken before
// "kontynuoje.".
constexpr std::array kPlacements = std::to_array<MarkPlacement>({
    {M::Hook, 0, 2060, 2840},
    {M::Slash, 0, 1800, 2700},
    {M::Hook, 1, 3900, 3030},
    {M::Slash, 1, 870, 3090},
    {M::Hook, 2, 1320, 3230},
    {M::Hook, 3, 4100, 3810},
    {M::Slash, 2, 720, 3680},
    {M::Slash, 3, 2600, 3680},
    {M::Dot, 0, 5310, 3680},
    {M::Hook, 4, 996, 4000},
    {M::Hook, 5, 2020, 4010},
    {M::Hook, 6, 3930, 4010},
    {M::Hook, 7, 4960, 4010},
    {M::Hook, 8, 5570, 4010},
    {M::Hook, 9, 5110, 4200},
    {M::Slash, 4, 490, 3870},
    {M::Slash, 5, 750, 3870},
    {M::Slash, 6, 1250, 4060},
    {M::Slash, 7, 880, 4250},
    {M::Dot, 1, 380, 4060},
    {M::Dot, 2, 4140, 4060},
});

} // namespace

std::span<const platform::ControlRow> instructionsControls() { return kControls; }
std::span<const MarkPlacement> instructionsPlacements() { return kPlacements; }

} // namespace quorvel
