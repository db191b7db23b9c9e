#pragma once

#include "catalogue/phrase_catalogue.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// Called once per matching entry, with the full path (passed by reference,
// the caller's own string).
using PlaySink = std::function<void(const std::string& path)>;

// What a "Say it" button does with the text of its box: every entry whose
// text of that language equals boxText character for character hands
// applicationDirectory + its wave-file name to play. Entries are tried in
// catalogue order and all of them are tried, so with duplicate texts the
// last match would be the one left playing. Returns how many were handed.
std::size_t playMatchingEntries(const PhraseCatalogue& catalogue, Language language, std::string_view boxText,
                                std::string_view applicationDirectory, const PlaySink& play);

} // namespace quorvel
