#pragma once

#include "marks/mark_placement.h"

#include <string_view>

namespace quorvel {

// One Polish letter that a mark picture completes: the ASCII letter the
// text shows under it, the kind of mark laid over that letter, and where
// the mark goes over Text2 of the main window.
struct Diacritic {
    std::string_view letter; // UTF-8, one letter
    char base;
    MarkKind kind;
    // The mark's left, in twips of the main window, for a letter that
    // starts the line: each picture sits on its own spot of its letter, and
    // the characters before the letter add their advance widths to it.
    int baseLeft;
    // The mark's top, in twips of the main window: under the line for a
    // hook, just above the lowercase letters, higher above a capital.
    int top;
};

// Every letter the three pictures make, and nothing else. The acute of ź is
// the slash, placed as over the s of ś: the catalogue has no ź, but the
// instructions window draws one over the z of "dzwieki".
inline constexpr Diacritic kDiacritics[] = {
    {"ą", 'a', MarkKind::Hook, 420, 2250},
    {"ę", 'e', MarkKind::Hook, 420, 2250},
    {"ł", 'l', MarkKind::Slash, 435, 2110},
    {"Ś", 'S', MarkKind::Slash, 440, 2080},
    {"ś", 's', MarkKind::Slash, 445, 2110},
    {"ź", 'z', MarkKind::Slash, 445, 2110},
    {"ó", 'o', MarkKind::Slash, 450, 2110},
    {"ń", 'n', MarkKind::Slash, 450, 2110},
    {"ć", 'c', MarkKind::Slash, 460, 2110},
    {"ż", 'z', MarkKind::Dot, 420, 2110},
};

// True when plain is withDiacritics with each diacritic letter written as
// its base letter, and withDiacritics holds no other non-ASCII character.
constexpr bool isStrippedOf(std::string_view plain, std::string_view withDiacritics)
{
    std::size_t at = 0;
    while (!withDiacritics.empty()) {
        if (at == plain.size())
            return false;
        std::size_t taken = 0;
        if (static_cast<unsigned char>(withDiacritics.front()) < 0x80) {
            if (plain[at] != withDiacritics.front())
                return false;
            taken = 1;
        } else {
            for (const Diacritic& d : kDiacritics)
                if (withDiacritics.starts_with(d.letter) && plain[at] == d.base)
                    taken = d.letter.size();
            if (taken == 0)
                return false;
        }
        withDiacritics.remove_prefix(taken);
        ++at;
    }
    return at == plain.size();
}

static_assert(isStrippedOf("Moj kon", "Mój koń"));
static_assert(!isStrippedOf("Moj", "Mój koń") && !isStrippedOf("Moj kon", "Mój"));
static_assert(isStrippedOf("zle", "źle") && !isStrippedOf("ue", "üe") && !isStrippedOf("Mój", "Mój"));

} // namespace quorvel
