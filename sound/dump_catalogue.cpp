// Prints what each of the 128 recordings says, one line per wave file:
// the file name as it lies in the application directory, the voice
// ("engine:voice", as sound/make_recordings.sh knows them) and the spoken
// text, separated by tabs. The build speaks these lines.
//
// Usage: quorvel_dump_catalogue [ENGLISH_VOICE]   (default espeak-ng:en-us)

#include "catalogue/phrase_catalogue.h"
#include "catalogue/spoken_forms.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string englishVoice = argc > 1 ? argv[1] : "espeak-ng:en-us";
    const quorvel::PhraseCatalogue catalogue;
    for (const quorvel::PhraseEntry& e : catalogue.entries()) {
        // Dropping the leading backslash gives the name in the directory.
        std::cout << e.englishWaveFile().substr(1) << '\t' << englishVoice << '\t'
                  << quorvel::spokenText(e, quorvel::Language::English) << '\n';
        // espeak-ng is the one Polish voice Debian has. It reads the
        // diacritic text: from the plain letters it says "Byl ... mily" for
        // "Był ... miły" and drops the nasal of "imię".
        std::cout << e.polishWaveFile().substr(1) << "\tespeak-ng:pl\t"
                  << quorvel::spokenText(e, quorvel::Language::Polish) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
