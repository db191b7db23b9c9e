#include "help/instructions_text.h"

#include "marks/diacritics.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array<std::string_view, 12> kEnglish = {
    "Quorvel",
    "(C) 2026 the Quorvel authors: free software, GNU GPL 3 or later.",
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
// e of "objety" (a hook: "objęty"), the o of "kroj" (a slash: "krój") and
// the e of "wziety" (a hook: "wzięty"), and no other letter of them needs a
// mark. The two marks above them lie on the heading line, right of
// "Quorvel", where no wording can put a letter under them.
constexpr std::array<std::string_view, 8> kPolish = {
    "Quorvel",
    "(C) 2026 autorzy Quorvel: wolny program objety GNU GPL 3+.",
    "Font: kroj wziety z Wine, licencja LGPL 2.1 lub nowsza.",
    "",
    "",
    "Przycisnij na jednym z tematow i kiedy tekst sie pojawi to mozesz",
    "grac dzwieki naciskajac na guzik z angielska albo polska wersja.",
    "Jezeli na koncu zdania jest strzalka to znaczy ze dialog sie kontynuoje.",
};

// The same lines as a Pole writes them, for screen readers, which see only
// the plain letters and none of the marks. Letter for letter the lines above
// with the diacritics put on (checked while compiling, below); "kontynuoje"
// stays as the window spells it.
constexpr std::array<std::string_view, 8> kPolishWithDiacritics = {
    "Quorvel",
    "(C) 2026 autorzy Quorvel: wolny program objęty GNU GPL 3+.",
    "Font: krój wzięty z Wine, licencja LGPL 2.1 lub nowsza.",
    "",
    "",
    "Przyciśnij na jednym z tematów i kiedy tekst się pojawi to możesz",
    "grać dźwięki naciskając na guzik z angielską albo polską wersją.",
    "Jeżeli na końcu zdania jest strzałka to znaczy że dialog się kontynuoje.",
};

constexpr bool plainLinesAreTheDiacriticLinesStripped()
{
    for (std::size_t i = 0; i < kPolish.size(); ++i)
        if (!isStrippedOf(kPolish[i], kPolishWithDiacritics[i]))
            return false;
    return true;
}
static_assert(plainLinesAreTheDiacriticLinesStripped(), "a Polish line is not its diacritic line stripped (marks/diacritics.h)");

} // namespace

std::span<const std::string_view> englishInstructionLines() { return kEnglish; }
std::span<const std::string_view> polishInstructionLines() { return kPolish; }
std::span<const std::string_view> polishInstructionLinesWithDiacritics() { return kPolishWithDiacritics; }

} // namespace quorvel
