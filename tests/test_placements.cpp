// The 64 mark lists: that each keeps within the pools of Form1, that the
// hand-placed ones are unchanged, and that every mark stands over a letter
// it can serve, so that the marks of an entry turn the ASCII Polish that
// Text2 shows into the entry's Polish with diacritics.

#include "catalogue/catalogue_data.h"
#include "diacritics_oracle.h"
#include "font_advances.h"
#include "platform/strings.h"
#include "support/catalogue_rows.h"
#include "marks/diacritics.h"
#include "marks/mark_letters.h"
#include "marks/placement_lists.h"

#include <QtTest>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace quorvel;

Q_DECLARE_METATYPE(std::vector<quorvel::MarkPlacement>)
using quorvel::test::advance;

namespace {

using enum MarkKind;

// This file's tables are typed in from the design on purpose: independent oracles for the data and its generator.
constexpr int kSlotLimit[] = {4, 8, 3}; // hooks, slashes, dots: the placeable pool members
constexpr QSize kSize[] = {{75, 45}, {30, 30}, {75, 30}}; // twips

std::size_t index(MarkKind kind) { return static_cast<std::size_t>(kind); }

struct KeptList {
    int subject;
    int entry;
    std::vector<MarkPlacement> marks;
};

// Placed by hand against the screen before the rest of the catalogue
// existed, in their own order (3.1 places its dot amid its slashes).
const KeptList kKept[] = {
    {1, 1, {{Slash, 0, 5020, 2110}, {Slash, 1, 5070, 2110}}},
    {2, 1, {{Hook, 0, 820, 2250}, {Hook, 1, 2580, 2250}}},
    {3, 1, {{Slash, 0, 850, 2110}, {Slash, 1, 1290, 2110}, {Slash, 2, 1800, 2110}, {Slash, 3, 2070, 2110},
            {Dot, 0, 3990, 2110}, {Slash, 4, 3950, 2110}, {Slash, 5, 4380, 2110}, {Slash, 6, 4900, 2110},
            {Slash, 7, 5100, 2110}}},
    {4, 1, {{Hook, 0, 1020, 2250}, {Hook, 1, 3990, 2250}, {Slash, 0, 1850, 2110}, {Slash, 1, 2630, 2080},
            {Slash, 2, 4620, 2110}}},
    {4, 2, {{Hook, 0, 1250, 2250}, {Slash, 0, 1920, 2080}, {Slash, 1, 4740, 2110}, {Slash, 2, 4930, 2110},
            {Slash, 3, 5610, 2110}, {Slash, 4, 6360, 2110}, {Slash, 5, 6450, 2110}, {Dot, 0, 1360, 2110}}},
    {5, 1, {}},
    {5, 5, {{Slash, 0, 1970, 2110}, {Slash, 1, 6240, 2110}, {Dot, 0, 5320, 2110}, {Dot, 1, 7260, 2100}}},
    {6, 1, {{Slash, 0, 580, 2110}, {Slash, 1, 4710, 2110}}},
    {6, 2, {{Slash, 0, 580, 2110}}},
    {6, 3, {}},
    {6, 4, {{Hook, 0, 1020, 2250}, {Hook, 1, 3580, 2250}, {Slash, 0, 1740, 2110}}},
    {7, 1, {{Hook, 0, 730, 2250}, {Hook, 1, 2200, 2250}, {Hook, 2, 5020, 2250}, {Slash, 0, 660, 2110},
            {Dot, 0, 870, 2110}}},
    {8, 1, {{Hook, 0, 3110, 2250}, {Hook, 1, 4420, 2250}, {Hook, 2, 5620, 2250}, {Slash, 0, 590, 2110}}},
    {9, 1, {{Hook, 0, 780, 2250}, {Hook, 1, 2500, 2250}, {Hook, 2, 2820, 2250}}},
    {10, 1, {{Hook, 0, 3350, 2250}, {Slash, 0, 1620, 2110}, {Slash, 1, 2370, 2110}, {Slash, 2, 5490, 2110}}},
    {11, 1, {{Hook, 0, 1600, 2250}, {Hook, 1, 3010, 2250}, {Hook, 2, 4140, 2250}, {Slash, 0, 590, 2110},
             {Slash, 1, 1300, 2110}, {Slash, 2, 2180, 2110}, {Slash, 3, 2760, 2110}, {Slash, 4, 4360, 2110},
             {Dot, 0, 3150, 2110}}},
    {12, 1, {{Slash, 0, 1580, 2110}}},
};

bool isKept(int subject, int entry)
{
    for (const KeptList& k : kKept) {
        if (k.subject == subject && k.entry == entry)
            return true;
    }
    return false;
}

// The top a placement must have: the kind's standard top, except just above
// the capital S of "Sniegiem" and "Snieg", and the second dot of 5.5, which
// was placed ten twips higher.
int expectedTop(int subject, int entry, const MarkPlacement& m)
{
    if (m.kind == Hook)
        return 2250;
    if (m.kind == Slash && ((subject == 4 && entry == 1 && m.slot == 1) || (subject == 4 && entry == 2 && m.slot == 0)))
        return 2080;
    if (m.kind == Dot && subject == 5 && entry == 5 && m.slot == 1)
        return 2100;
    return 2110;
}

QRect rect(const MarkPlacement& m) { return {QPoint(m.left, m.top), kSize[index(m.kind)]}; }

using platform::toQString;

QString describe(const MarkPlacement& m)
{
    static const char* const names[] = {"Hook", "Slash", "Dot"};
    return QString("%1 %2 at %3,%4").arg(names[index(m.kind)]).arg(m.slot).arg(m.left).arg(m.top);
}

// The letter beneath a mark, read from the ASCII text and the font's
// advances alone: the letter whose cell holds a point one pixel into the
// mark's letter, for each letter the kind can serve; the closest fit wins.
struct Reading {
    const test::DiacriticOracle* serves = nullptr;
    std::size_t at = 0;
    int error = 0;
};

Reading readUnder(const PhraseText& row, const MarkPlacement& m)
{
    Reading best;
    for (const test::DiacriticOracle& s : test::kDiacriticOracle) {
        if (s.kind != m.kind)
            continue;
        const int probe = m.left - s.baseLeft + 15;
        int x = 0;
        for (std::size_t i = 0; i < row.polish.size(); ++i) {
            const int cell = 15 * advance(row.polish[i]);
            if (probe >= x && probe < x + cell && row.polish[i] == s.base) {
                const int error = m.left - (s.baseLeft + x);
                if (!best.serves || std::abs(error) < std::abs(best.error))
                    best = {&s, i, error};
            }
            x += cell;
        }
    }
    return best;
}

void addEntryRows()
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("entry");
    for (const PhraseText& row : phraseTexts())
        QTest::addRow("%d.%d", row.subject, row.entry) << row.subject << row.entry;
}


} // namespace

class TestPlacements : public QObject {
    Q_OBJECT

private slots:
    // The table the program, its marks' names and tools/place_marks.py use,
    // letter by letter against the design's.
    void theDiacriticTableIsTheDesigns()
    {
        QCOMPARE(std::size(kDiacritics), std::size(test::kDiacriticOracle));
        for (std::size_t i = 0; i < std::size(kDiacritics); ++i) {
            const Diacritic& d = kDiacritics[i];
            const test::DiacriticOracle& o = test::kDiacriticOracle[i];
            const QString what = toQString(o.letter);
            QCOMPARE(toQString(d.letter), what);
            QCOMPARE(d.base, o.base);
            QVERIFY2(d.kind == o.kind, qPrintable(what));
            QCOMPARE(d.baseLeft, o.baseLeft);
            QCOMPARE(d.top, o.top);
            MarkKind kind{};
            QVERIFY2(markKindOf(o.letter, kind) && kind == o.kind, qPrintable(what));
        }
        // Letters no mark makes: plain letters, capitals other than Ś, and
        // diacritics of other languages.
        for (std::string_view other : {"a", "z", "S", "Ć", "Ó", "Ż", "Ł", "ü", "é", "ąę", ""}) {
            MarkKind kind{};
            QVERIFY2(!markKindOf(other, kind), qPrintable(toQString(other)));
        }
    }

    void eachList_data() { addEntryRows(); }

    void eachList()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        const auto marks = placementsFor(subject, entry);

        QCOMPARE(marks.empty(), (subject == 5 && entry == 1) || (subject == 6 && entry == 3));
        if (subject == 4 && entry == 4)
            QCOMPARE(int(marks.size()), 10);
        else
            QVERIFY(marks.size() < 10); // 4.4 shows the most marks of any entry

        std::array<std::vector<const MarkPlacement*>, 3> bySlot;
        for (const MarkPlacement& m : marks) {
            QVERIFY2(m.slot >= 0 && m.slot < kSlotLimit[index(m.kind)], qPrintable(describe(m)));
            auto& members = bySlot[index(m.kind)];
            const auto slot = static_cast<std::size_t>(m.slot);
            if (members.size() <= slot)
                members.resize(slot + 1, nullptr);
            QVERIFY2(!members[slot], qPrintable(describe(m) + " uses its slot twice"));
            members[slot] = &m;

            QVERIFY2(m.left >= 580 && m.left <= 7830, qPrintable(describe(m)));
            QCOMPARE(m.top, expectedTop(subject, entry, m));
        }
        // Slot k of a kind is the (k + 1)-th mark of that kind from the left.
        for (const auto& members : bySlot) {
            for (std::size_t k = 0; k < members.size(); ++k) {
                QVERIFY2(members[k], qPrintable(QString("slot %1 missing").arg(k)));
                if (k > 0)
                    QVERIFY2(members[k - 1]->left < members[k]->left, qPrintable(describe(*members[k])));
            }
        }
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                QVERIFY2(!rect(marks[i]).intersects(rect(marks[j])),
                         qPrintable(describe(marks[i]) + " overlaps " + describe(marks[j])));
    }

    void totals()
    {
        std::array<int, 3> count{};
        int nonEmpty = 0;
        for (const PhraseText& row : phraseTexts()) {
            const auto marks = placementsFor(row.subject, row.entry);
            nonEmpty += !marks.empty();
            for (const MarkPlacement& m : marks)
                ++count[index(m.kind)];
        }
        QCOMPARE(count[index(Hook)], 93);
        QCOMPARE(count[index(Slash)], 158);
        QCOMPARE(count[index(Dot)], 29);
        QCOMPARE(nonEmpty, 62);
    }

    void keptLists_data()
    {
        QTest::addColumn<int>("position");
        for (std::size_t i = 0; i < std::size(kKept); ++i)
            QTest::addRow("%d.%d", kKept[i].subject, kKept[i].entry) << int(i);
    }

    void keptLists()
    {
        QFETCH(int, position);
        const KeptList& kept = kKept[position];
        const auto marks = placementsFor(kept.subject, kept.entry);
        QCOMPARE(marks.size(), kept.marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
            QCOMPARE(describe(marks[i]), describe(kept.marks[i]));
    }

    // Read each mark back to the letter beneath it from the ASCII text and
    // the font's advances alone, put its diacritic on that letter, and the
    // ASCII text must become the Polish with diacritics. Computed lists sit
    // exactly on the rule; the kept ones may stray by a pixel or so.
    void marksMakeTheDiacriticText_data() { addEntryRows(); }

    void marksMakeTheDiacriticText()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        const PhraseText* found = test::findRow(subject, entry);
        QVERIFY(found);
        const PhraseText& row = *found;
        const int tolerance = isKept(subject, entry) ? 20 : 0;

        std::vector<std::string> letters;
        for (char c : row.polish)
            letters.emplace_back(1, c);

        std::set<std::size_t> served;
        for (const MarkPlacement& m : placementsFor(subject, entry)) {
            const Reading reading = readUnder(row, m);
            const test::DiacriticOracle* best = reading.serves;
            const std::size_t bestAt = reading.at;
            const int bestError = reading.error;
            QVERIFY2(best, qPrintable(describe(m) + " is over no letter it can serve"));
            QVERIFY2(std::abs(bestError) <= tolerance,
                     qPrintable(describe(m) + QString(" is %1 twips off its letter").arg(bestError)));
            QVERIFY2(served.insert(bestAt).second, qPrintable(describe(m) + " marks a letter twice"));
            letters[bestAt] = best->letter;
        }

        std::string made;
        for (const std::string& l : letters)
            made += l;
        // The one exception: 6.4's kept list has no mark for the ć of
        // "przewietrzyć", so its marks make "przewietrzyc".
        const std::string_view expected = subject == 6 && entry == 4
            ? std::string_view("Czy mogę otworzyć okno i przewietrzyc trochę tutaj?")
            : row.polishWithDiacritics;
        QCOMPARE(toQString(made), toQString(expected));
        if (subject == 6 && entry == 4)
            QCOMPARE(toQString(row.polishWithDiacritics), QString("Czy mogę otworzyć okno i przewietrzyć trochę tutaj?"));
    }

    // What a screen reader hears at each mark: the letter it completes, from
    // the sentence with diacritics and the marks' order alone, must be the
    // letter that the font's geometry puts the mark over.
    void completedLettersMeetTheGeometry_data() { addEntryRows(); }

    void completedLettersMeetTheGeometry()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        const PhraseText& row = *test::findRow(subject, entry);
        const auto marks = placementsFor(subject, entry);
        const std::vector<std::string> letters = completedLetters(row.polishWithDiacritics, marks);
        QCOMPARE(letters.size(), marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Reading reading = readUnder(row, marks[i]);
            QVERIFY2(reading.serves, qPrintable(describe(marks[i])));
            QCOMPARE(toQString(letters[i]), toQString(reading.serves->letter));
        }
    }

    // Small lists that show the rule: the rank by position within a kind
    // counts, not the list's order; kinds do not count against each other.
    // Each letter comes with its word, which punctuation and spaces end.
    void completedLettersByRank_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<std::vector<MarkPlacement>>("marks");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("6.1") << QString("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?")
                             << std::vector<MarkPlacement>{{Slash, 0, 580, 2110}, {Slash, 1, 4710, 2110}}
                             << QStringList{"ó", "ł"} << QStringList{"Mój", "odpływem"};
        QTest::newRow("listed right to left")
            << QString("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?")
            << std::vector<MarkPlacement>{{Slash, 1, 4710, 2110}, {Slash, 0, 580, 2110}} << QStringList{"ł", "ó"}
            << QStringList{"odpływem", "Mój"};
        QTest::newRow("kinds apart") << QString("Mogę iść, może.")
                                     << std::vector<MarkPlacement>{{Dot, 0, 2000, 2110}, {Hook, 0, 900, 2250},
                                                                   {Slash, 1, 1400, 2110}, {Slash, 0, 1300, 2110}}
                                     << QStringList{"ż", "ę", "ć", "ś"} << QStringList{"może", "Mogę", "iść", "iść"};
        QTest::newRow("more marks than letters") << QString("Mój dom")
                                                 << std::vector<MarkPlacement>{{Slash, 0, 580, 2110}, {Hook, 0, 900, 2250}}
                                                 << QStringList{"ó", ""} << QStringList{"Mój", ""};
        QTest::newRow("word in quotes") << QString("\"żółw\" (pl)")
                                        << std::vector<MarkPlacement>{{Dot, 0, 100, 2110}}
                                        << QStringList{"ż"} << QStringList{"żółw"};
    }

    void completedLettersByRank()
    {
        QFETCH(QString, sentence);
        QFETCH(std::vector<MarkPlacement>, marks);
        QFETCH(QStringList, letters);
        const QByteArray utf8 = sentence.toUtf8();
        QStringList got;
        const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
        for (const std::string& l : completedLetters(text, marks))
            got << toQString(l);
        QCOMPARE(got, letters);
        QFETCH(QStringList, words);
        QStringList gotWords;
        for (const std::string& w : wordsOfCompletedLetters(text, marks))
            gotWords << toQString(w);
        QCOMPARE(gotWords, words);
    }

    void keysOutsideTheCatalogueHaveNoMarks()
    {
        const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {1, 7}, {6, 5}, {12, 7}, {13, 1}, {-1, -1}};
        for (auto [s, n] : outside)
            QVERIFY2(placementsFor(s, n).empty(), qPrintable(QString("%1.%2").arg(s).arg(n)));
    }
};

QTEST_APPLESS_MAIN(TestPlacements)
#include "test_placements.moc"
