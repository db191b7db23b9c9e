// Prints the phrase catalogue as the program holds it, for tools that check
// or generate data from it (tools/place_marks.py): one record a line, fields
// separated by tabs, a backslash, tab or line break inside a text written
// as \\, \t or \n.
//
//   subject  NUMBER  ENGLISH CAPTION  POLISH CAPTION  ENTRY COUNT
//   entry    SUBJECT  ENTRY  ENGLISH  POLISH (ASCII)  POLISH WITH DIACRITICS (UTF-8)
//   mark     SUBJECT  ENTRY  Hook|Slash|Dot  SLOT  LEFT  TOP      (twips, list order)
//   diacritic  LETTER (UTF-8)  BASE LETTER  Hook|Slash|Dot  BASE LEFT  TOP
//                                            (twips, marks/diacritics.h)
//   spoken   SUBJECT  ENTRY  English|Polish  SHOWN  SPOKEN
//                                            (catalogue/spoken_forms.cpp)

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

int main()
{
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
    return std::cout.good() ? 0 : 1;
}
