#pragma once

#include "app/form1.h"
#include "app/form1_layout.h"
#include "marks/mark_placement.h"
#include "marks/mark_pools.h"
#include "platform/strings.h"
#include "platform/twips.h"

#include <QString>

#include <array>
#include <utility>

namespace quorvel::test {

// The main window's mark pools, read from its layout table: the designer's
// array of each kind and its number of members.
inline const std::array<MarkPoolRows, 3>& form1Pools()
{
    static const std::array<MarkPoolRows, 3> pools = markPoolRows(form1Controls());
    return pools;
}

inline QString poolName(MarkKind kind) { return platform::toQString(form1Pools()[static_cast<std::size_t>(kind)].array); }

inline QString memberName(MarkKind kind, int slot)
{
    return platform::designerName(form1Pools()[static_cast<std::size_t>(kind)].array, slot);
}

// Each pool's kind and number of members.
inline const std::array<std::pair<MarkKind, int>, 3> kPoolSizes = {{
    {MarkKind::Hook, form1Pools()[0].size},
    {MarkKind::Slash, form1Pools()[1].size},
    {MarkKind::Dot, form1Pools()[2].size},
}};

// The window's own pool member of this designer name, "Picture4(0)"; null
// for a name that is no member.
inline QWidget* markNamed(const Form1& form, const QString& name)
{
    for (const auto& [kind, size] : kPoolSizes)
        for (int slot = 0; slot < size; ++slot)
            if (memberName(kind, slot) == name)
                return form.marks().member(kind, slot);
    return nullptr;
}

// Twips to logical pixels: the program's one rounding.
inline constexpr int pixels(int twips) { return platform::twipsToPixels(twips); }

} // namespace quorvel::test
