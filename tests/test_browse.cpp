// Stepping through a subject: the shared cursor of each subject's two
// buttons, the continuation arrows and the wrap after the last entry, first
// as plain data and then by clicking the real buttons.

#include "app/form1.h"
#include "browse/subject_cursors.h"
#include "catalogue/phrase_catalogue.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"

#include <QLineEdit>
#include <QtTest>

#include <string>
#include <vector>

using namespace quorvel;

namespace {

// Each click carries the result expected right after it, so a sequence is a script with its
// answers built in. The same scripts run twice: against a bare SubjectCursors, then against a
// shown form, where the texts and arrows must agree with the catalogue. Every script assumes that
// no subject has been stepped yet, so each run makes its own cursors or form.
struct Click {
    char language; // the button's row: 'e' English, 'p' Polish
    // Counted from 1, while the button and count arrays count from 0: subject 6 is
    // polishSubject[5].
    int subject;
    int entry;          // the entry shown after the click
    bool arrowsVisible;
};

struct Sequence {
    std::string name;
    std::vector<Click> clicks;
};

std::vector<Sequence> sequences();

// One row a sequence, by its name.
void addSequenceRows()
{
    // A row carries only an index, and the test calls sequences() again to look it up, so both
    // calls must give the same order.
    QTest::addColumn<int>("sequence");
    const std::vector<Sequence> all = sequences();
    for (std::size_t i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name.c_str()) << int(i);
}

std::vector<Sequence> sequences()
{
    // These rows rest on the catalogue's counts: subject 6 must have four entries and subject 8
    // seven, or the hidden arrows and the wrap fall on other clicks.
    std::vector<Sequence> all = {
        {"housing five times", {{'e', 6, 1, true}, {'e', 6, 2, true}, {'e', 6, 3, true}, {'e', 6, 4, false}, {'e', 6, 1, true}}},
        {"English and Polish buttons share the cursor", {{'e', 6, 1, true}, {'p', 6, 2, true}, {'e', 6, 3, true}, {'p', 6, 4, false}}},
        {"a subject keeps its place while another is browsed",
         {{'e', 1, 1, true}, {'e', 1, 2, true}, {'e', 1, 3, true}, {'e', 6, 1, true}, {'p', 1, 4, true}}},
        {"arrows follow the subject clicked last",
         {{'e', 8, 1, true}, {'e', 8, 2, true}, {'e', 8, 3, true}, {'e', 8, 4, true}, {'e', 8, 5, true},
          {'e', 8, 6, true}, {'e', 8, 7, false}, {'e', 2, 1, true}, {'p', 8, 1, true}}},
    };
    // Every subject, three rounds: the arrows hide on the N-th, 2N-th and
    // 3N-th click only, and the cursor wraps to 1 after N. Both buttons
    // take turns.
    for (const Subject& s : subjects()) {
        Sequence rounds{"three rounds of subject " + std::to_string(s.number), {}};
        for (int click = 1; click <= 3 * s.entryCount; ++click) {
            // With four entries, click 4 gives 3 % 4 + 1 = 4 and click 5 gives 4 % 4 + 1 = 1. A
            // subject without entries adds no clicks, so the division by zero is never reached.
            const int entry = (click - 1) % s.entryCount + 1;
            rounds.clicks.push_back({click % 2 ? 'e' : 'p', s.number, entry, entry != s.entryCount});
        }
        all.push_back(rounds);
    }
    return all;
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void cursorsAsPlainData_data() { addSequenceRows(); }

    // Checks both the step that advance returns and the cursor kept afterwards. The click's
    // language is not passed on, since the cursor belongs to the subject alone.
    void cursorsAsPlainData()
    {
        QFETCH(int, sequence);
        const Sequence run = sequences().at(std::size_t(sequence));
        SubjectCursors cursors(subjectEntryCounts());
        cursors.resetAll();
        for (std::size_t i = 0; i < run.clicks.size(); ++i) {
            const Click& c = run.clicks[i];
            const SubjectStep step = cursors.advance(c.subject);
            // Counted from 1. The named array keeps the message alive for the checks below, which
            // take a bare pointer.
            const QByteArray where = "click " + QByteArray::number(int(i + 1));
            QVERIFY2(step.entry == c.entry, where.constData());
            QVERIFY2(step.arrowsVisible == c.arrowsVisible, where.constData());
            QCOMPARE(cursors.cursor(c.subject), c.entry);
        }
    }

    void cursorNeverLeavesItsRange()
    {
        SubjectCursors cursors(subjectEntryCounts());
        cursors.resetAll();
        const int n = subjectEntryCounts()[7]; // subject 8, the longest
        for (int i = 0; i < 100000; ++i) {
            const SubjectStep step = cursors.advance(8);
            QVERIFY(step.entry >= 1 && step.entry <= n);
        }
        // A remainder of 0 means the cursor rests on the last entry, not on 0. With seven entries,
        // 100000 % 7 = 5, so it ends at 5.
        QCOMPARE(cursors.cursor(8), 100000 % n == 0 ? n : 100000 % n);
        // A subject never stepped stays at 0 after the reset, however far its neighbour moves.
        QCOMPARE(cursors.cursor(9), 0);
    }

    void clickingTheRealButtons_data() { addSequenceRows(); }

    void clickingTheRealButtons()
    {
        QFETCH(int, sequence);
        const Sequence run = sequences().at(std::size_t(sequence));
        test::ShownForm1 form;
        auto* text1 = form.ui().Text1;
        auto* text2 = form.ui().Text2;
        for (const Click& c : run.clicks) {
            QTest::mouseClick(test::subjectButton(form, c.subject, c.language), Qt::LeftButton);
            const PhraseEntry& shown = form.catalogue().entry(c.subject, c.entry);
            QCOMPARE(text1->text().toStdString(), std::string(shown.english));
            QCOMPARE(text2->text().toStdString(), std::string(shown.polish));
            // isVisible is true only when the parents are visible too, so this needs a form that
            // is on screen.
            QCOMPARE(form.ui().Picture1->isVisible(), c.arrowsVisible);
            QCOMPARE(form.ui().Picture2->isVisible(), c.arrowsVisible);
        }
    }

    // Compares with literal sentences, not with the catalogue, so a changed or misplaced entry
    // shows up here.
    void firstHousingClickShowsItsSentences()
    {
        test::ShownForm1 form;
        QTest::mouseClick(form.ui().polishSubject[5], Qt::LeftButton);
        QCOMPARE(form.ui().Text1->text(), QStringLiteral("My kitchen sink is clogged! What is wrong with the drain?"));
        QCOMPARE(form.ui().Text2->text(), QStringLiteral("Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?"));
    }

    void typedTextStaysUntilTheNextSubjectClick()
    {
        test::ShownForm1 form;
        auto* text1 = form.ui().Text1;
        auto* text2 = form.ui().Text2;
        QTest::mouseClick(form.ui().englishSubject[11], Qt::LeftButton);
        text1->setFocus();
        // The selection makes the typing replace the first text; the second text has none and is
        // only added to.
        text1->selectAll();
        QTest::keyClicks(text1, "my own words");
        QTest::keyClicks(text2, " ja");
        QCOMPARE(text1->text(), QStringLiteral("my own words"));
        QTest::mouseClick(form.ui().Command101, Qt::LeftButton);
        QTest::mouseClick(form.ui().Command103, Qt::LeftButton);
        QCOMPARE(text1->text(), QStringLiteral("my own words"));
        QVERIFY(text2->text().endsWith(QStringLiteral(" ja")));
        QCOMPARE(form.cursors().cursor(12), 1);
        // The second click on subject 12, now from the other row, moves to entry 2 and overwrites
        // both typed texts.
        QTest::mouseClick(form.ui().polishSubject[11], Qt::LeftButton);
        QCOMPARE(text1->text().toStdString(), std::string(form.catalogue().entry(12, 2).english));
        QCOMPARE(text2->text().toStdString(), std::string(form.catalogue().entry(12, 2).polish));
        // Closes the windows left by the clicks above, so that none stays open after this test.
        for (auto* w : QApplication::topLevelWidgets())
            if (w != &form)
                w->close();
    }
};

QTEST_MAIN(TestBrowse)
#include "test_browse.moc"
