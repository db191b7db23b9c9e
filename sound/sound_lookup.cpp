#include "sound/sound_lookup.h"

namespace quorvel {

std::size_t playMatchingEntries(const PhraseCatalogue& catalogue, Language language, std::string_view boxText,
                                std::string_view applicationDirectory, const PlaySink& play)
{
    const bool english = language == Language::English;
    const auto matching = catalogue.entriesShowing(language, boxText);
    for (const PhraseEntry* entry : matching) {
        // The directory as the platform gives it, then the name with its
        // leading backslash, untouched: at the root that makes two
        // separators in a row, which the sound device still opens.
        std::string path(applicationDirectory);
        path += english ? entry->englishWaveFile() : entry->polishWaveFile();
        play(path);
    }
    return matching.size();
}

} // namespace quorvel
