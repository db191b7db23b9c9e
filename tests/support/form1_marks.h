#pragma once

#include "marks/mark_placement.h"

#include <QString>

#include <array>
#include <utility>

namespace quorvel::test {

// The main window's mark pools as its designer named them.
inline const char* poolName(MarkKind kind)
{
    switch (kind) {
    case MarkKind::Hook: return "Picture3";
    case MarkKind::Slash: return "Picture4";
    case MarkKind::Dot: return "Picture5";
    }
    return "";
}

inline QString memberName(MarkKind kind, int slot)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(poolName(kind))).arg(slot);
}

// Each pool's kind and number of members.
inline constexpr std::array<std::pair<MarkKind, int>, 3> kPoolSizes = {
    {{MarkKind::Hook, 5}, {MarkKind::Slash, 8}, {MarkKind::Dot, 4}}};

// Twips to logical pixels, 15 to a pixel, rounded to nearest.
inline constexpr int pixels(int twips) { return (2 * twips + 15) / 30; }

} // namespace quorvel::test
