#pragma once

#include <span>
#include <string_view>

namespace quorvel {

// One row of the phrase table as written by its authors.
struct PhraseText {
    int subject;
    int entry;
    std::string_view english;
    std::string_view polish;
    std::string_view polishWithDiacritics;
};

// The 64 rows, 1.1 to 12.6.
std::span<const PhraseText> phraseTexts();

} // namespace quorvel
