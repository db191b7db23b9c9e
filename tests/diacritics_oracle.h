#pragma once

#include "marks/mark_placement.h"

#include <string_view>

namespace quorvel::test {

// The letters the three mark pictures make, with the ASCII letter shown
// under each, its mark, and the mark's base left and top over Text2 in
// twips (a mark's left is the base plus the advances, in twips, of the
// characters before its letter). Typed in from the design on purpose: the
// tests' one independent oracle for marks/diacritics.h, which the program
// and tools/place_marks.py use; test_placements holds that table to it.
struct DiacriticOracle {
    std::string_view letter;
    char base;
    MarkKind kind;
    int baseLeft;
    int top;
};

inline constexpr DiacriticOracle kDiacriticOracle[] = {
    {"ą", 'a', MarkKind::Hook, 420, 2250},  {"ę", 'e', MarkKind::Hook, 420, 2250},
    {"ł", 'l', MarkKind::Slash, 435, 2110}, {"Ś", 'S', MarkKind::Slash, 440, 2080},
    {"ś", 's', MarkKind::Slash, 445, 2110}, {"ź", 'z', MarkKind::Slash, 445, 2110},
    {"ó", 'o', MarkKind::Slash, 450, 2110}, {"ń", 'n', MarkKind::Slash, 450, 2110},
    {"ć", 'c', MarkKind::Slash, 460, 2110}, {"ż", 'z', MarkKind::Dot, 420, 2110},
};

// Whether a mark of this kind over this ASCII letter makes a Polish letter.
inline constexpr bool canServe(MarkKind kind, char letter)
{
    for (const DiacriticOracle& d : kDiacriticOracle)
        if (d.kind == kind && d.base == letter)
            return true;
    return false;
}

static_assert(canServe(MarkKind::Slash, 'S') && canServe(MarkKind::Dot, 'z') && !canServe(MarkKind::Hook, 'o'));

} // namespace quorvel::test
