// The diacritic marks over Text2, as the user sees them: for every entry,
// click through to it in the real window, and check both which pool members
// are shown and, in the grabbed pixels, that each mark's ink stands over
// the ink of the letter it serves. The executable runs at device pixel
// ratio 1, again at 2 and again at 3.

#include "app/form1.h"
#include "diacritics_oracle.h"
#include "font_advances.h"
#include "support/app_setup.h"
#include "support/form1_marks.h"
#include "support/form1_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

#include <map>
#include <set>

using namespace quorvel;
using test::kPoolSizes;
using test::memberName;
using test::pixels;

namespace {

constexpr int kTextOrigin = 28;        // window x of the first letter's cell
constexpr int kGlyphRowsTop = 143;     // rows of letter ink that no mark covers
constexpr int kGlyphRowsBottom = 149;  // (the baseline is below row 149)
const QRgb kTextInk = qRgb(0, 0, 255);
const QRgb kHookAndDotInk = qRgb(64, 0, 255);
const QRgb kSlashInk = qRgb(0, 128, 255);

// Clicks the entry's subject button until the entry is shown: a dialogue
// goes round once in as many clicks as it has entries, so a cursor that
// never reaches the entry fails here rather than clicking for good.
bool showEntry(Form1& form, int subject, int entry)
{
    auto* button = test::subjectButton(form, subject, 'e');
    const int most = subjectEntryCounts()[std::size_t(subject - 1)];
    for (int click = 0; click < most && form.cursors().cursor(subject) != entry; ++click)
        QTest::mouseClick(button, Qt::LeftButton);
    return form.cursors().cursor(subject) == entry;
}

std::set<QString> visibleMarks(const Form1& form)
{
    std::set<QString> visible;
    for (const auto& [kind, size] : kPoolSizes)
        for (int slot = 0; slot < size; ++slot)
            if (form.marks().member(kind, slot)->isVisible())
                visible.insert(memberName(kind, slot));
    return visible;
}

QPoint markPosition(const Form1& form, MarkKind kind, int slot)
{
    return form.marks().member(kind, slot)->pos();
}

} // namespace

class TestMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void noMarkBeforeTheFirstClick()
    {
        test::ShownForm1 form;
        QVERIFY(visibleMarks(form).empty());
    }

    void everyEntryShowsItsMarksOverItsLetters_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        const PhraseCatalogue catalogue;
        for (const PhraseEntry& e : catalogue.entries())
            QTest::addRow("%d.%d", e.subject, e.entry) << e.subject << e.entry;
    }

    void everyEntryShowsItsMarksOverItsLetters()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        test::ShownForm1 form;
        // From the entry before it in catalogue order, so that its marks
        // must go as these come.
        const auto entries = form.catalogue().entries();
        const auto row = std::find_if(entries.begin(), entries.end(),
                                      [&](const PhraseEntry& p) { return p.subject == subject && p.entry == entry; });
        QVERIFY(row != entries.end());
        if (row != entries.begin())
            QVERIFY2(showEntry(form, (row - 1)->subject, (row - 1)->entry), "the subject's cursor never reached the entry");
        const PhraseEntry& e = *row;
        QVERIFY2(showEntry(form, e.subject, e.entry), "the subject's cursor never reached the entry");
        const QByteArray key = QByteArray::number(e.subject) + "." + QByteArray::number(e.entry);

        std::set<QString> expected;
        for (const MarkPlacement& m : e.marks)
            expected.insert(memberName(m.kind, m.slot));
        QVERIFY2(visibleMarks(form) == expected, key.constData());

        const test::Grab grab(&form);
        const std::string_view text = e.polish;
        for (const MarkPlacement& m : e.marks) {
            const QByteArray what = key + " " + memberName(m.kind, m.slot).toLatin1();
            const QPoint at = markPosition(form, m.kind, m.slot);
            QCOMPARE(at, QPoint(pixels(m.left), pixels(m.top)));

            // The mark's own ink, found in the pixels of its rectangle.
            const QSize size = m.kind == MarkKind::Slash ? QSize(2, 2) : m.kind == MarkKind::Hook ? QSize(5, 3) : QSize(5, 2);
            const QRgb ink = m.kind == MarkKind::Slash ? kSlashInk : kHookAndDotInk;
            std::set<int> markColumns;
            int inkPixels = 0;
            for (int y = at.y(); y < at.y() + size.height(); ++y)
                for (int x = at.x(); x < at.x() + size.width(); ++x)
                    if (grab.at(x, y) == ink) {
                        markColumns.insert(x);
                        ++inkPixels;
                    }
            const int expectedInk = m.kind == MarkKind::Hook ? 3 : m.kind == MarkKind::Slash ? 2 : 1;
            QVERIFY2(inkPixels == expectedInk, what.constData());

            // The letter whose cell holds the mark's first ink column.
            int cellLeft = kTextOrigin;
            std::size_t letter = 0;
            while (letter < text.size() && cellLeft + test::advance(text[letter]) <= *markColumns.begin())
                cellLeft += test::advance(text[letter++]);
            QVERIFY2(letter < text.size(), what.constData());
            QVERIFY2(test::canServe(m.kind, text[letter]), (what + " over '" + text[letter] + "'").constData());

            // And the glyph's ink shares a column with the mark's.
            bool shared = false;
            for (int x = cellLeft; x < cellLeft + test::advance(text[letter]); ++x)
                for (int y = kGlyphRowsTop; y <= kGlyphRowsBottom; ++y)
                    shared = shared || (grab.at(x, y) == kTextInk && markColumns.count(x));
            QVERIFY2(shared, (what + " beside the ink of '" + text[letter] + "'").constData());
        }
    }

    void marksOfTheLastEntryGoWithIt_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QList<QPoint>>("positions");
        // 6.1 then 6.2: the ł of 6.1 goes, the ó stays at 580, 2110.
        QTest::newRow("6.1 then 6.2") << "6e 6e" << QStringList{"Picture4(0)"} << QList<QPoint>{{39, 141}};
        QTest::newRow("6.2 then 6.3") << "6e 6e 6e" << QStringList{} << QList<QPoint>{};
        QTest::newRow("3.1 then 12.1") << "3e 12e" << QStringList{"Picture4(0)"} << QList<QPoint>{{105, 141}};
        // The acute over the capital S stands higher than the others.
        QTest::newRow("4.2") << "4e 4e" << QStringList{"Picture3(0)", "Picture4(0)", "Picture4(1)", "Picture4(2)", "Picture4(3)", "Picture4(4)", "Picture4(5)", "Picture5(0)"}
                             << QList<QPoint>{{83, 150}, {128, 139}, {316, 141}, {329, 141}, {374, 141}, {424, 141}, {430, 141}, {91, 141}};
        QTest::newRow("5.5 dots") << "5e 5e 5e 5e 5e" << QStringList{"Picture4(0)", "Picture4(1)", "Picture5(0)", "Picture5(1)"}
                                  << QList<QPoint>{{131, 141}, {416, 141}, {355, 141}, {484, 140}};
        QTest::newRow("wrap shows entry 1 again") << "6e 6e 6e 6e 6e" << QStringList{"Picture4(0)", "Picture4(1)"} << QList<QPoint>{{39, 141}, {314, 141}};
    }

    void marksOfTheLastEntryGoWithIt()
    {
        QFETCH(QString, clicks);
        QFETCH(QStringList, visible);
        QFETCH(QList<QPoint>, positions);
        test::ShownForm1 form;
        for (const QString& click : clicks.split(' ')) // "6e": Command6e
            QTest::mouseClick(test::subjectButton(form, click.chopped(1).toInt(), click.back().toLatin1()), Qt::LeftButton);
        std::set<QString> expected(visible.begin(), visible.end());
        QVERIFY(visibleMarks(form) == expected);
        for (qsizetype i = 0; i < visible.size(); ++i)
            QCOMPARE(test::markNamed(form, visible[i])->pos(), positions[i]);
        QVERIFY(!form.marks().member(MarkKind::Hook, 4)->isVisible());
        QVERIFY(!form.marks().member(MarkKind::Dot, 3)->isVisible());
    }

    void typingAndTheTopButtonsMoveNoMark()
    {
        test::ShownForm1 form;
        QTest::mouseClick(form.ui().englishSubject[2], Qt::LeftButton);
        const auto before = visibleMarks(form);
        std::map<QString, QPoint> where;
        for (const QString& name : before)
            where[name] = test::markNamed(form, name)->pos();
        auto* text2 = form.ui().Text2;
        text2->setFocus();
        QTest::keyClick(text2, Qt::Key_Home);
        QTest::keyClicks(text2, "abc ");
        QTest::keyClick(text2, Qt::Key_Delete);
        text2->setCursorPosition(200);
        for (QWidget* button : {form.ui().Command101, form.ui().Command102})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(visibleMarks(form), before);
        for (const auto& [name, pos] : where)
            QCOMPARE(test::markNamed(form, name)->pos(), pos);
    }

    // A screen reader reads what the marks show: the sentence with its
    // diacritics, for as long as the box holds the catalogue's text.
    void screenReadersHearTheDiacritics()
    {
        test::ShownForm1 form;
        auto* text2 = form.ui().Text2;
        const auto description = [&] {
            return QAccessible::queryAccessibleInterface(text2)->text(QAccessible::Description);
        };
        QCOMPARE(description(), QString());
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QCOMPARE(description(), QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"));
        text2->setFocus();
        QTest::keyClick(text2, Qt::Key_End);
        QTest::keyClicks(text2, "!");
        QCOMPARE(description(), QString());
        QTest::keyClick(text2, Qt::Key_Backspace);
        QCOMPARE(description(), QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"));
        // Typing another entry's sentence describes that entry.
        text2->setText(QStringLiteral("Przepraszam, ktora jest godzina? Jest kwadrans po drugiej."));
        QCOMPARE(description(), QStringLiteral("Przepraszam, która jest godzina? Jest kwadrans po drugiej."));
    }

    // Only the whole sentence is described: a box that holds part of a
    // catalogue sentence, or more than it, is not that sentence.
    void onlyTheWholeSentenceIsDescribed_data()
    {
        const QString housing = QStringLiteral("Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?");
        const QString described = QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("the whole sentence") << housing << described;
        QTest::newRow("all but its last character") << housing.chopped(1) << QString();
        QTest::newRow("its first word") << QStringLiteral("Moj") << QString();
        QTest::newRow("its first character") << QStringLiteral("M") << QString();
        QTest::newRow("emptied") << QString() << QString();
        QTest::newRow("one character more") << housing + QLatin1Char('!') << QString();
        QTest::newRow("a space before it") << QLatin1Char(' ') + housing << QString();
    }

    void onlyTheWholeSentenceIsDescribed()
    {
        QFETCH(QString, text);
        QFETCH(QString, description);
        test::ShownForm1 form;
        auto* text2 = form.ui().Text2;
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QVERIFY(!text2->accessibleDescription().isEmpty());
        text2->setText(text);
        QCOMPARE(QAccessible::queryAccessibleInterface(text2)->text(QAccessible::Description), description);
    }
};

QTEST_MAIN(TestMarks)
#include "test_marks.moc"
