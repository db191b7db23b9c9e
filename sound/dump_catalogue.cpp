// Prints what each of the 128 recordings says, one line per wave file:
// the file name as it lies in the application directory, the espeak-ng
// voice and the text, separated by tabs. The build speaks these lines.

#include "catalogue/phrase_catalogue.h"

#include <iostream>

int main()
{
    const quorvel::PhraseCatalogue catalogue;
    for (const quorvel::PhraseEntry& e : catalogue.entries()) {
        // Dropping the leading backslash gives the name in the directory.
        std::cout << e.englishWaveFile().substr(1) << "\ten-us\t" << e.english << '\n';
        // The Polish voice reads the diacritic text, so "sie" is said "się".
        std::cout << e.polishWaveFile().substr(1) << "\tpl\t" << e.polishWithDiacritics << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
