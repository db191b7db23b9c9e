#include "catalogue/spoken_forms.h"

namespace quorvel {
namespace {

// Prices as a reader says them, and 8.1's contraction closed up. festival
// reads the English prices right itself; their forms are for espeak-ng,
// the English voice where festival is missing. Numbers on their own ("23
// years", "Mam 23 lata") both voices read right, so they need no spoken
// form.
constexpr SpokenForm kSpokenForms[] = {
    {5, 1, Language::English, "$50", "50 dollars"},
    {5, 1, Language::Polish, "$50", "50 dolarów"},
    {5, 3, Language::English, "$20", "20 dollars"},
    {5, 3, Language::Polish, "$20", "20 dolarów"},
    {8, 1, Language::English, "I 've", "I've"},
};

} // namespace

std::span<const SpokenForm> spokenForms() { return kSpokenForms; }

std::string spokenText(const PhraseEntry& entry, Language language)
{
    std::string text(language == Language::English ? entry.english : entry.polishWithDiacritics);
    for (const SpokenForm& form : kSpokenForms) {
        if (form.subject != entry.subject || form.entry != entry.entry || form.language != language)
            continue;
        const std::size_t at = text.find(form.shown);
        if (at != std::string::npos)
            text.replace(at, form.shown.size(), form.spoken);
    }
    return text;
}

} // namespace quorvel
