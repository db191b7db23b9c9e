// A seeded random run of user events against a small reference model of
// what the window must show: the subject cursors, the arrows, both texts,
// the visible marks with their positions, and whether the instructions
// window is open. After every event the window must equal the model, and
// the paths the event handed to the sound call must be the ones the model
// says it plays: a speech click plays the file of the entry whose text its
// box holds, or nothing; every other event plays nothing.
//
// QUORVEL_SOAK_EVENTS sets the length (10,000 by default; CI runs a
// million) and QUORVEL_SOAK_SEED repeats a run; the seed is printed when a
// run fails.

#include "app/form1.h"
#include "support/app_setup.h"
#include "support/form1_marks.h"
#include "support/form1_fixture.h"

#include <QLineEdit>
#include <QtTest>

#include <array>
#include <map>
#include <random>

using namespace quorvel;
using test::kPoolSizes;
using test::memberName;
using test::pixels;

namespace {

struct Model {
    std::array<int, 12> cursor{};
    bool arrowsVisible = true;
    QString text1, text2;
    // Visible mark pictures by designer name, at their pixel positions.
    std::map<QString, QPoint> marks;
    bool helpOpen = false;
};

// The recording of entry s.n ("\WE6.wav" for 6.1, "\WP6_4.wav" for 6.4), by the naming rule.
// Written out here from that rule: an independent oracle for the catalogue's file names.
std::string modelWaveFile(bool english, int subject, int entry)
{
    const QString suffix = entry == 1 ? QString() : QStringLiteral("_") + QString::number(entry);
    return QStringLiteral("\\W%1%2%3.wav")
        .arg(QString(QLatin1Char(english ? 'E' : 'P')), QString::number(subject), suffix)
        .toStdString();
}

QList<QWidget*> openInstructionWindows()
{
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmInstructions") && w->isVisible())
            open << w;
    return open;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void randomEventsKeepTheWindowEqualToTheModel()
    {
        const qint64 events = qEnvironmentVariableIsSet("QUORVEL_SOAK_EVENTS")
            ? qEnvironmentVariable("QUORVEL_SOAK_EVENTS").toLongLong() : 10000;
        const quint32 seed = qEnvironmentVariableIsSet("QUORVEL_SOAK_SEED")
            ? quint32(qEnvironmentVariable("QUORVEL_SOAK_SEED").toULong()) : std::random_device{}();
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        const QByteArray seedNote = "seed " + QByteArray::number(seed);

        // What the window hands the sound call, which still plays it (SDL's
        // dummy driver).
        test::ShownForm1 form(test::Speech::RecordedAndPlayed);
        std::vector<std::string>& played = form.played.paths;
        const std::string directory = QCoreApplication::applicationDirPath().toStdString();
        qint64 plays = 0;
        auto* text1 = form.ui().Text1;
        auto* text2 = form.ui().Text2;
        std::map<QString, QWidget*> markWidgets;
        for (const auto& [kind, size] : kPoolSizes)
            for (int slot = 0; slot < size; ++slot)
                markWidgets[memberName(kind, slot)] = form.marks().member(kind, slot);

        const auto entryCounts = subjectEntryCounts();
        Model model;
        for (qint64 event = 0; event < events; ++event) {
            const int roll = pick(100);
            QByteArray what;
            std::vector<std::string> shouldPlay;
            played.clear();
            if (roll < 50) {
                const int s = 1 + pick(12);
                const bool english = pick(2);
                what = "click subject " + QByteArray::number(s);
                QTest::mouseClick(test::subjectButton(form, s, english ? 'e' : 'p'), Qt::LeftButton);
                int& c = model.cursor[std::size_t(s - 1)];
                c = c % entryCounts[std::size_t(s - 1)] + 1;
                model.arrowsVisible = c != entryCounts[std::size_t(s - 1)];
                const PhraseEntry& e = form.catalogue().entry(s, c);
                model.text1 = platform::toQString(e.english);
                model.text2 = platform::toQString(e.polish);
                model.marks.clear();
                for (const MarkPlacement& m : e.marks)
                    model.marks[memberName(m.kind, m.slot)] = QPoint(pixels(m.left), pixels(m.top));
            } else if (roll < 70) {
                const bool first = pick(2);
                QLineEdit* box = first ? text1 : text2;
                QString& text = first ? model.text1 : model.text2;
                const int at = pick(int(text.size()) + 1);
                const QChar typed(' ' + pick(95));
                what = "type '" + QByteArray(1, char(typed.unicode())) + "'";
                box->setFocus();
                box->setCursorPosition(at);
                QTest::keyClick(box, typed.toLatin1());
                text.insert(at, typed);
            } else if (roll < 80) {
                const bool first = pick(2);
                QLineEdit* box = first ? text1 : text2;
                QString& text = first ? model.text1 : model.text2;
                const int at = pick(int(text.size()) + 1);
                what = "backspace at " + QByteArray::number(at);
                box->setFocus();
                box->setCursorPosition(at);
                QTest::keyClick(box, Qt::Key_Backspace);
                if (at > 0)
                    text.remove(at - 1, 1);
            } else if (roll < 90) {
                const bool english = pick(2);
                what = english ? "say it in English" : "say it in Polish";
                QTest::mouseClick(english ? form.ui().Command101 : form.ui().Command102, Qt::LeftButton);
                const std::string boxText = (english ? model.text1 : model.text2).toStdString();
                // The model's own match of the text against every entry, kept
                // apart from the catalogue's as an independent oracle.
                for (const PhraseEntry& e : form.catalogue().entries())
                    if ((english ? e.english : e.polish) == boxText)
                        shouldPlay.push_back(directory + modelWaveFile(english, e.subject, e.entry));
            } else if (roll < 95) {
                what = "help";
                QTest::mouseClick(form.ui().Command103, Qt::LeftButton);
                model.helpOpen = true;
            } else {
                what = "close help";
                for (QWidget* w : openInstructionWindows())
                    w->close();
                model.helpOpen = false;
            }

            // Between a user's events the event loop runs: pending paints and
            // deletions are done, so nothing piles up over a long run.
            if (event % 64 == 63) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }

            const QByteArray where = seedNote + ", event " + QByteArray::number(event) + ": " + what;
            QVERIFY2(played == shouldPlay,
                     (where + ": played " + QByteArray::number(qsizetype(played.size())) + " paths, first " +
                      QByteArray(played.empty() ? "none" : played.front().c_str()) + "; the model plays " +
                      QByteArray(shouldPlay.empty() ? "none" : shouldPlay.front().c_str()))
                         .constData());
            plays += qint64(played.size());
            QVERIFY2(text1->text() == model.text1, where.constData());
            QVERIFY2(text2->text() == model.text2, where.constData());
            QVERIFY2(form.ui().Picture1->isVisible() == model.arrowsVisible, where.constData());
            QVERIFY2(form.ui().Picture2->isVisible() == model.arrowsVisible, where.constData());
            for (const auto& [name, widget] : markWidgets) {
                const auto expected = model.marks.find(name);
                const bool shouldShow = expected != model.marks.end();
                QVERIFY2(widget->isVisible() == shouldShow, (where + " " + name.toLatin1()).constData());
                if (shouldShow)
                    QVERIFY2(widget->pos() == expected->second, (where + " " + name.toLatin1()).constData());
            }
            QVERIFY2(openInstructionWindows().size() == (model.helpOpen ? 1 : 0), where.constData());
            for (int s = 1; s <= 12; ++s)
                QVERIFY2(form.cursors().cursor(s) == model.cursor[std::size_t(s - 1)], where.constData());
        }
        for (QWidget* w : openInstructionWindows())
            w->close();
        qInfo("%s: %lld events, %lld sounds played, each the model's", seedNote.constData(), events, plays);
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
#include "platform/strings.h"
