#include "help/instructions_text.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array<std::string_view, 12> kEnglish = {
    "Quorvel",
    "Copyright (C) 2026 the Quorvel authors. Copies are allowed.",
    "Font: typeface taken from Wine, LGPL 2.1 or later.",
    "",
    "",
    "Click on one of the subjects and when text appears you may",
    "play sounds by clicking on the English or Polish version",
    "button. If there is an arrow at the end of a sentence",
    "it means that the dialogue continues.",
    "",
    "",
    "",
};

// The Polish is written in plain letters like the catalogue; the window's
// mark pictures stand at fixed places over it. The two notice lines are
// worded so that, in the bold face, the three marks over them fall on the
// a of "sa" (a hook: "są"), the o of "kroj" (a slash: "krój") and the e of
// "wziety" (a hook: "wzięty"), and no other letter of them needs a mark.
constexpr std::array<std::string_view, 8> kPolish = {
    "Quorvel",
    "Copyright (C) 2026 autorzy Quorvel. Kopie sa dozwolone.",
    "Font: kroj wziety z Wine, licencja LGPL 2.1 lub nowsza.",
    "",
    "",
    "Przycisnij na jednym z tematow i kiedy tekst sie pojawi to mozesz",
    "grac dzwieki naciskajac na guzik z angielska albo polska wersja.",
    "Jezeli na koncu zdania jest strzalka to znaczy ze dialog sie kontynuoje.",
};

} // namespace

std::span<const std::string_view> englishInstructionLines() { return kEnglish; }
std::span<const std::string_view> polishInstructionLines() { return kPolish; }

} // namespace quorvel
