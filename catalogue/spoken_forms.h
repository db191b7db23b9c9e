#pragma once

#include "catalogue/phrase_catalogue.h"

#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// A piece of a shown text that the recordings say differently, because a
// speech synthesiser reads the shown form wrongly: festival, which speaks
// the English, reads "I 've" as the two words "I" and "ve", and espeak-ng,
// which speaks the Polish and the English where festival is missing, says
// "$50" as "dollar fifty". The shown text keeps its form (the lookup
// compares it character for character); only the recording changes.
struct SpokenForm {
    int subject;
    int entry;
    Language language;
    std::string_view shown;  // as it stands in the text, once
    std::string_view spoken;
};

// Every spoken form, in catalogue order.
std::span<const SpokenForm> spokenForms();

// What the recording of an entry says: the English text, or the Polish text
// with its diacritics, with the entry's spoken forms put in.
std::string spokenText(const PhraseEntry& entry, Language language);

} // namespace quorvel
