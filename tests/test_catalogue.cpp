// The phrase table's content: its keys, the sentences that came with the
// first recordings, and what the rest of the program leans on: texts that
// tell their entry apart for the sound lookup, and plain ASCII that fits
// Text2. That each row's Polish is its diacritic text stripped, with only
// letters the mark pictures make, is checked while compiling, beside the
// rows (catalogue/catalogue_data.cpp).

#include "catalogue/catalogue_data.h"
#include "catalogue/phrase_catalogue.h"
#include "font_advances.h"
#include "platform/strings.h"
#include "support/catalogue_rows.h"

#include <QtTest>

#include <set>
#include <string>

using namespace quorvel;
using quorvel::test::isPrintableAscii;
using quorvel::test::textWidth;

namespace {

// Typed in from the twelve dialogues on purpose, an independent oracle for the subject table.
constexpr int kEntryCounts[] = {6, 4, 6, 5, 5, 4, 5, 7, 7, 4, 5, 6};

// One phrase typed in by hand with its key. Subject and entry both count from 1, as in the
// catalogue, and the texts are compared character for character, so a double space or an odd
// spelling here is part of the expectation and must not be tidied.
struct Quoted {
    int subject;
    int entry;
    const char* english;
    const char* polish;
};

// Recorded before the rest of the catalogue was written; every space counts.
const Quoted kQuoted[] = {
    {1, 1, "Excuse me, sir. I am lost. Where is the Main Street?",
     "Przepraszam Pana bardzo. Ja jestem zgubiony. Gdzie jest ulica Glowna?"},
    {2, 1, "What is your name? My name is John. How old are you? I am 23 years old.",
     "Jak sie nazywasz? Mam na imie John. Ile masz lat? Mam 23 lata."},
    {3, 1, "What would you do ifyou were a millionaire?  I would travel around the World.",
     "Co bys zrobil gdybys byl milionerem?  Ja bym podrozowal dookola swiata."},
    {4, 1, "May I speak to Mr Snow, please? May I ask who's calling? This is John speaking.",
     "Czy moge rozmawiac z Panem Sniegiem? Czy moge zapytac kto dzwoni? To jest John."},
    {4, 2, "I'm afraid Mr Snow is out of the office today. Would you like to leave a message?",
     "Obawiam sie ze Pan Snieg nie jest w biurze dzisiaj. Czy chcialbys zostawic wiadomosc?"},
    {5, 1, "Excuse me, how much does it cost?  It costs $50. That is too expensive!",
     "Przepraszam bardzo, ile to kosztuje?  To kosztuje $50. To jest za drogo!"},
    {5, 5, "You can always run to the discount stores whenever you're out of something you need right away.",
     "Kiedy nie masz czegos czego potrzebujesz natychmiast to zawsze mozesz poleciec do sklepu znizkowego."},
    {6, 1, "My kitchen sink is clogged! What is wrong with the drain?",
     "Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?"},
    {6, 2, "My water faucet is dripping badly now.", "Moj kurek wodny bardzo cieknie teraz."},
    {6, 3, "Don't you have air-conditioning in your apartment?",
     "Czy nie masz wentylacji w twoim apartamencie?"},
    {6, 4, "Can I open a window and get some fresh air in here?",
     "Czy moge otworzyc okno i przewietrzyc troche tutaj?"},
    {7, 1, "I think I'm running a temperature. Do you have anything for a cold?",
     "Mysle ze mam temperature. Czy masz cokolwiek przeciwko przeziebieniu?"},
    {8, 1, "I 've got a pretty tight schedule today! I'm up to my neck in work.",
     "Moj dzisiejszy plan dnia jest bardzo zajety! Jestem po szyje zawalony robota."},
    {9, 1, "You look concerned. What's on your mind?", "Wygladasz zatroskany . Co cie gnebi?"},
    {10, 1, "It simply slipped my mind. I can't remember it right now.",
     "Po prostu wypadlo mi to z glowy. Nie moge sobie teraz tego przypomniec."},
    {11, 1, "My car broke down. It turned out to be a piece of junk.",
     "Moj samochod sie zepsul. Okazalo sie ze jest on kupa zlomu."},
    {12, 1, "Excuse me, what time is it? It's quarter after two.",
     "Przepraszam, ktora jest godzina? Jest kwadrans po drugiej."},
};

using platform::toQString;


} // namespace

// QtTest runs the private slots as tests. A slot with a twin ending in _data runs once per row the
// twin adds, and a failure is reported under that row's name, so the two names must stay in step.
class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void keysRunInCatalogueOrder()
    {
        QList<QPair<int, int>> expected;
        // Subjects count from 1 and the array from 0, hence s - 1. Subject 1 gives (1,1) to (1,6),
        // then subject 2 gives (2,1) to (2,4), and so on.
        for (int s = 1; s <= 12; ++s)
            for (int n = 1; n <= kEntryCounts[s - 1]; ++n)
                expected.append({s, n});
        QList<QPair<int, int>> keys;
        for (const PhraseText& row : phraseTexts())
            keys.append({row.subject, row.entry});
        // Comparing the whole lists catches a missing, doubled or misplaced row, which a
        // comparison of sizes alone would let through.
        QCOMPARE(keys, expected);
        // The twelve counts add up to 64. Spelling out the total means that a count and the rows
        // changed together still stop here.
        QCOMPARE(keys.size(), 64);
        // The subject table states its own entry counts, apart from the phrase rows. Both are held
        // against kEntryCounts, so a row added to one table but not the other is noticed.
        QList<int> tableCounts;
        for (const Subject& s : subjects())
            tableCounts.append(s.entryCount);
        QCOMPARE(tableCounts, QList<int>(std::begin(kEntryCounts), std::end(kEntryCounts)));
    }

    // The sound lookup plays every entry whose text equals the box, each
    // cutting off the one before, so the last match is heard: a text shared
    // by two entries would play the later one's recording for both.
    void allTextsDiffer()
    {
        // One set takes both languages, so an English text equal to some Polish text fails as
        // well. The views compare by content, not by address.
        std::set<std::string_view> seen;
        for (const PhraseText& row : phraseTexts()) {
            // insert reports in second whether the text was new; false means an earlier row
            // already has it, and the message then shows the shared text.
            QVERIFY2(seen.insert(row.english).second, qPrintable(toQString(row.english)));
            QVERIFY2(seen.insert(row.polish).second, qPrintable(toQString(row.polish)));
        }
        // 64 rows with two texts each make 128.
        QCOMPARE(int(seen.size()), 128);
    }

    void eachText_data()
    {
        // The rows carry the key and not the text, so a failure is named by key, such as 4.2. The
        // column names and types must match the QFETCH lines in eachText.
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        for (const PhraseText& row : phraseTexts())
            QTest::addRow("%d.%d", row.subject, row.entry) << row.subject << row.entry;
    }

    void eachText()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        const PhraseText& row = *test::findRow(subject, entry);

        for (std::string_view text : {row.english, row.polish}) {
            // Needed before the character loop, which runs zero times for an empty text and would
            // pass it.
            QVERIFY(!text.empty());
            for (char c : text)
                QVERIFY2(isPrintableAscii(c), qPrintable(toQString(text)));
            // Text2 and Text1 show one line without scrolling.
            QVERIFY2(textWidth(text) <= 590, qPrintable(QString::number(textWidth(text))));
        }
    }

    void quotedEntries_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("polish");
        // The narrow literals become QString here, decoded as UTF-8, so that both sides of the
        // later comparison have the same type and a mismatch prints both texts.
        for (const Quoted& e : kQuoted)
            QTest::addRow("%d.%d", e.subject, e.entry) << e.subject << e.entry << QString(e.english)
                                                       << QString(e.polish);
    }

    void quotedEntries()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        QFETCH(QString, english);
        QFETCH(QString, polish);
        const PhraseText* row = test::findRow(subject, entry);
        // A key in kQuoted that the table lacks fails its own row here, before the pointer is
        // used.
        QVERIFY(row);
        QCOMPARE(toQString(row->english), english);
        QCOMPARE(toQString(row->polish), polish);
    }

    void waveFileNames_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("polish");
        QTest::newRow("first entry: no suffix") << 1 << 1 << "\\WE1.wav" << "\\WP1.wav";
        QTest::newRow("second entry") << 1 << 2 << "\\WE1_2.wav" << "\\WP1_2.wav";
        QTest::newRow("6.4") << 6 << 4 << "\\WE6_4.wav" << "\\WP6_4.wav";
        // Subject 10 keeps both digits and still takes no suffix for its first entry, so the rule
        // depends on the entry number and not on the length of the name.
        QTest::newRow("two-digit subject, first entry") << 10 << 1 << "\\WE10.wav" << "\\WP10.wav";
        QTest::newRow("two-digit subject, later entry") << 10 << 2 << "\\WE10_2.wav" << "\\WP10_2.wav";
        QTest::newRow("last of a seven-entry subject") << 8 << 7 << "\\WE8_7.wav" << "\\WP8_7.wav";
        QTest::newRow("last in catalogue order") << 12 << 6 << "\\WE12_6.wav" << "\\WP12_6.wav";
    }

    void waveFileNames()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        QFETCH(QString, english);
        QFETCH(QString, polish);
        // The catalogue is a named local so that it lives as long as the reference to its entry
        // below.
        const PhraseCatalogue catalogue;
        const PhraseEntry& e = catalogue.entry(subject, entry);
        // The key is checked before the file names, so an entry fetched from the wrong place shows
        // up as a wrong key rather than as a puzzling name.
        QCOMPARE(e.subject, subject);
        QCOMPARE(e.entry, entry);
        QCOMPARE(QString::fromStdString(e.englishWaveFile()), english);
        QCOMPARE(QString::fromStdString(e.polishWaveFile()), polish);
    }

    void everyEntryFoundByItsKeyWithItsOwnFiles()
    {
        const PhraseCatalogue catalogue;
        QCOMPARE(int(catalogue.entries().size()), 64);
        std::set<std::string> names;
        for (const Subject& s : subjects()) {
            QCOMPARE(catalogue.entryCount(s.number), s.entryCount);
            // Walks the keys from the subject table, not from the catalogue's own list, so an
            // entry filed under a wrong key is found.
            for (int n = 1; n <= s.entryCount; ++n) {
                const PhraseEntry& e = catalogue.entry(s.number, n);
                QCOMPARE(e.subject, s.number);
                QCOMPARE(e.entry, n);
                // A right key could still carry another row's text; this ties the entry back to
                // its row in the phrase table.
                QCOMPARE(toQString(e.english), toQString(test::findRow(s.number, n)->english));
                // A name already in the set means two recordings would share a file. English and
                // Polish names go into the same set, so a clash between languages counts too.
                QVERIFY(names.insert(e.englishWaveFile()).second);
                QVERIFY(names.insert(e.polishWaveFile()).second);
            }
        }
        QCOMPARE(names.size(), std::size_t(128));
        // First entries go without a suffix, so no name may hold _1 right before the extension.
        // The dot is part of the search to tie it to the entry number: \WE1_2.wav passes.
        QVERIFY(std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.find("_1.") != std::string::npos; }));
    }
};

// Creates no application object, as these tests work on tables and strings and open no window.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
