#include "sound/sound_lookup.h"

namespace quorvel {

void playMatchingEntries(const PhraseCatalogue& catalogue, Language language, std::string_view boxText,
                         std::string_view applicationDirectory, const PlaySink& play)
{
    const bool english = language == Language::English;
    for (const PhraseEntry* entry : catalogue.entriesShowing(language, boxText)) {
        // The directory as the platform gives it, then the name with its
        // leading backslash, untouched: at the root that makes two
        // separators in a row, which the sound device still opens.
        std::string path(applicationDirectory);
        path += english ? entry->englishWaveFile() : entry->polishWaveFile();
        play(path);
    }
}

} // namespace quorvel
