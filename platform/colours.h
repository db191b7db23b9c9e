#pragma once

#include <QColor>
#include <cstdint>

namespace quorvel::platform {

// A 32-bit colour as the classic window system writes it: &H00BBGGRR& is a
// fixed colour, &H800000nn& stands for entry nn of the system colour scheme.
// We always answer with the classic standard scheme, so the window looks the
// same on every desktop theme.
QColor classicColour(std::uint32_t value);

// The scheme entries this program names.
namespace scheme {
inline constexpr std::uint32_t Window = 0x80000005;
inline constexpr std::uint32_t WindowText = 0x80000008;
inline constexpr std::uint32_t CaptionText = 0x80000009;
inline constexpr std::uint32_t ActiveBorder = 0x8000000A;
inline constexpr std::uint32_t AppWorkspace = 0x8000000C;
inline constexpr std::uint32_t Highlight = 0x8000000D;
inline constexpr std::uint32_t HighlightText = 0x8000000E;
inline constexpr std::uint32_t ButtonFace = 0x8000000F;
inline constexpr std::uint32_t ButtonShadow = 0x80000010;
inline constexpr std::uint32_t GreyText = 0x80000011;
inline constexpr std::uint32_t ButtonText = 0x80000012;
inline constexpr std::uint32_t ButtonHighlight = 0x80000014;
inline constexpr std::uint32_t DarkShadow3D = 0x80000015;
inline constexpr std::uint32_t Light3D = 0x80000016;
inline constexpr std::uint32_t TooltipText = 0x80000017;
inline constexpr std::uint32_t TooltipBackground = 0x80000018;
} // namespace scheme

} // namespace quorvel::platform
