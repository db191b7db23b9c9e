#include "app/accessible_names.h"

namespace quorvel {

namespace {

// In the program's bilingual way, as the speech buttons' captions are: each
// row names its language first ("Say it in English/Powiedz po Angielsku",
// "Powiedz po Polsku/Say it in Polish"), so the English box and its arrow
// speak English first and the Polish ones Polish first.
constexpr platform::AccessibleText kNames[] = {
    {"Text1", "English/Angielski"},
    {"Text2", "Polski/Polish"},
    {"Picture1", "The dialogue goes on/Dialog trwa dalej"},
    {"Picture2", "Dialog trwa dalej/The dialogue goes on"},
    // The Polish captions are drawn in plain letters; read as written.
    {"Command3p", "PODRÓŻ"},
    {"Command8p", "ŻYCIE"},
    {"Command10p", "PAMIĘĆ"},
};

} // namespace

std::span<const platform::AccessibleText> form1AccessibleNames() { return kNames; }

// English first, as the English arrow's name that it stands in for.
QString form1LastSentenceText() { return QStringLiteral("This was the last sentence/To było ostatnie zdanie"); }

QString form1SentenceEndText(Language language)
{
    return language == Language::English ? QStringLiteral("End of the English sentence/Koniec zdania po angielsku")
                                         : QStringLiteral("Koniec zdania po polsku/End of the Polish sentence");
}

QString form1WindowDescription()
{
    return QStringLiteral("Quorvel, a phrasebook of English and Polish that speaks its sentences.");
}

} // namespace quorvel
