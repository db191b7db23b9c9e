// Prints the phrase catalogue as the program holds it, for the tools that
// generate data from it (tools/place_marks.py) and the build step that
// speaks the recordings (sound/make_recordings.sh): one record a line,
// fields separated by tabs, a backslash, tab or line break inside a text
// written as \\, \t or \n.
//
//   quorvel_dump_catalogue [--english-voice ENGINE:VOICE]
//                          (the voice of the English recordings; default
//                           espeak-ng:en-us)
//
//   subject  NUMBER  ENGLISH CAPTION  POLISH CAPTION  ENTRY COUNT
//   entry    SUBJECT  ENTRY  ENGLISH  POLISH (ASCII)  POLISH WITH DIACRITICS (UTF-8)
//   mark     SUBJECT  ENTRY  Hook|Slash|Dot  SLOT  LEFT  TOP      (twips, list order)
//   diacritic  LETTER (UTF-8)  BASE LETTER  Hook|Slash|Dot  BASE LEFT  TOP
//                                            (twips, marks/diacritics.h)
//   spoken   SUBJECT  ENTRY  English|Polish  SHOWN  SPOKEN
//                                            (catalogue/spoken_forms.cpp)
//   recording  FILE  ENGINE:VOICE  TEXT     (each of the 128 wave files: its
//                                            name in the application
//                                            directory, its voice as
//                                            make_recordings.sh knows them,
//                                            what it says)

#include "catalogue/phrase_catalogue.h"
#include "catalogue/spoken_forms.h"
#include "marks/diacritics.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

const char* kindName(quorvel::MarkKind kind)
{
    switch (kind) {
    case quorvel::MarkKind::Hook: return "Hook";
    case quorvel::MarkKind::Slash: return "Slash";
    case quorvel::MarkKind::Dot: return "Dot";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    std::string englishVoice = "espeak-ng:en-us";
    if (argc == 3 && std::string_view(argv[1]) == "--english-voice") {
        englishVoice = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: " << argv[0] << " [--english-voice ENGINE:VOICE]\n";
        return 2;
    }

    for (const quorvel::Subject& s : quorvel::subjects())
        std::cout << "subject\t" << s.number << '\t' << escaped(s.englishCaption) << '\t' << escaped(s.polishCaption)
                  << '\t' << s.entryCount << '\n';
    const quorvel::PhraseCatalogue catalogue;
    for (const quorvel::PhraseEntry& e : catalogue.entries())
        std::cout << "entry\t" << e.subject << '\t' << e.entry << '\t' << escaped(e.english) << '\t'
                  << escaped(e.polish) << '\t' << escaped(e.polishWithDiacritics) << '\n';
    for (const quorvel::PhraseEntry& e : catalogue.entries())
        for (const quorvel::MarkPlacement& m : e.marks)
            std::cout << "mark\t" << e.subject << '\t' << e.entry << '\t' << kindName(m.kind) << '\t' << m.slot
                      << '\t' << m.left << '\t' << m.top << '\n';
    for (const quorvel::Diacritic& d : quorvel::kDiacritics)
        std::cout << "diacritic\t" << d.letter << '\t' << d.base << '\t' << kindName(d.kind) << '\t' << d.baseLeft
                  << '\t' << d.top << '\n';
    for (const quorvel::SpokenForm& f : quorvel::spokenForms())
        std::cout << "spoken\t" << f.subject << '\t' << f.entry << '\t'
                  << (f.language == quorvel::Language::English ? "English" : "Polish") << '\t' << escaped(f.shown)
                  << '\t' << escaped(f.spoken) << '\n';
    for (const quorvel::PhraseEntry& e : catalogue.entries()) {
        // Dropping the leading backslash gives the name in the directory.
        std::cout << "recording\t" << escaped(e.englishWaveFile().substr(1)) << '\t' << escaped(englishVoice) << '\t'
                  << escaped(quorvel::spokenText(e, quorvel::Language::English)) << '\n';
        // espeak-ng is the one Polish voice Debian has. It reads the
        // diacritic text: from the plain letters it says "Byl ... mily" for
        // "Był ... miły" and drops the nasal of "imię".
        std::cout << "recording\t" << escaped(e.polishWaveFile().substr(1)) << "\tespeak-ng:pl\t"
                  << escaped(quorvel::spokenText(e, quorvel::Language::Polish)) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
