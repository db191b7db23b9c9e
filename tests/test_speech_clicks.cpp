// Every speech click of the real window, judged by the exact path it hands
// to the sound call, or by its handing none; a sound that subject and Help
// clicks leave playing, heard through SDL's disk driver; and Help leaving
// the main window's marks alone.
//
// The expected file names and sentences are written out here, not taken
// from the catalogue: they are this test's own oracle.

#include "app/form1.h"
#include "sound/sound_device.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"
#include "support/instructions_fixture.h"
#include "support/wave_file.h"
#include "support/form1_marks.h"

#include <QLineEdit>
#include <QtEndian>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel;

namespace {

// The targets are designer names, resolved through the window's own
// controls, which fail on a name the window does not have.
struct Step {
    enum Kind { Click, Type } kind;
    std::string target; // a button, or the box typed into
    QString text;       // what the box holds after the typing
};

Step click(const char* button) { return {Step::Click, button, {}}; }
Step type(const char* box, const QString& text) { return {Step::Type, box, text}; }

const QString k61English = QStringLiteral("My kitchen sink is clogged! What is wrong with the drain?");
const QString k51English = QStringLiteral("Excuse me, how much does it cost?  It costs $50. That is too expensive!");
const QString k121English = QStringLiteral("Excuse me, what time is it? It's quarter after two.");
const QString k121Polish = QStringLiteral("Przepraszam, ktora jest godzina? Jest kwadrans po drugiej.");

std::string applicationDirectory() { return QCoreApplication::applicationDirPath().toStdString(); }

// The mark pictures of the main window: which are shown, and where.
QList<QPair<QString, QPoint>> shownMarks(const Form1& form)
{
    QList<QPair<QString, QPoint>> shown;
    for (const auto& [kind, size] : test::kPoolSizes)
        for (int slot = 0; slot < size; ++slot) {
            const QWidget* mark = form.marks().member(kind, slot);
            if (mark->isVisible())
                shown.append({test::memberName(kind, slot), mark->pos()});
        }
    return shown;
}

struct Samples {
    int rate = 0;
    int channels = 0;
    QByteArray data; // 16-bit little-endian
    qsizetype frames() const { return data.size() / 2 / std::max(channels, 1); }
    int at(qsizetype frame) const { return qFromLittleEndian<qint16>(data.constData() + 2 * frame * channels); }
};

// Milliseconds from the first to the last sample louder than -40 dBFS.
double soundingMs(const Samples& s)
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < s.frames(); ++i)
        if (std::abs(s.at(i)) >= test::kVoicedSample) {
            if (first < 0)
                first = i;
            last = i;
        }
    return first < 0 ? 0 : 1000.0 * double(last - first) / s.rate;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class TestSpeechClicks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void playedPaths_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // a file name, or empty: nothing played

        QTest::newRow("empty boxes at start, English") << std::vector<Step>{} << "Command101" << "";
        QTest::newRow("empty boxes at start, Polish") << std::vector<Step>{} << "Command102" << "";
        const std::vector<Step> first{click("Command6e")};
        QTest::newRow("6.1 English") << first << "Command101" << "\\WE6.wav";
        QTest::newRow("6.1 Polish") << first << "Command102" << "\\WP6.wav";
        const std::vector<Step> second{click("Command6e"), click("Command6p")};
        QTest::newRow("6.2 English") << second << "Command101" << "\\WE6_2.wav";
        QTest::newRow("6.2 Polish") << second << "Command102" << "\\WP6_2.wav";
        const std::vector<Step> fifth{click("Command6e"), click("Command6p"), click("Command6e"), click("Command6p"),
                                      click("Command6e")};
        QTest::newRow("fifth click of 6, English") << fifth << "Command101" << "\\WE6.wav";
        QTest::newRow("fifth click of 6, Polish") << fifth << "Command102" << "\\WP6.wav";

        const std::vector<Step> lowered{click("Command6e"), type("Text1", "m" + k61English.mid(1))};
        QTest::newRow("6.1 English with a lower-case first letter") << lowered << "Command101" << "";
        QTest::newRow("6.1 English edited, Polish untouched") << lowered << "Command102" << "\\WP6.wav";
        QTest::newRow("6.1 English with a space at its end")
            << std::vector<Step>{click("Command6e"), type("Text1", k61English + " ")} << "Command101" << "";
        QTest::newRow("6.1 Polish with its last letter gone")
            << std::vector<Step>{click("Command6e"), type("Text2", "Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem")}
            << "Command102" << "";
        QTest::newRow("5.1 with one of its two spaces")
            << std::vector<Step>{click("Command5e"), type("Text1", QString(k51English).replace("?  ", "? "))} << "Command101" << "";
        QTest::newRow("5.1 typed again with both spaces")
            << std::vector<Step>{click("Command5e"), type("Text1", k51English)} << "Command101" << "\\WE5.wav";

        QTest::newRow("12.1 English typed while 6.1 shows")
            << std::vector<Step>{click("Command6e"), type("Text1", k121English)} << "Command101" << "\\WE12.wav";
        QTest::newRow("12.1 Polish typed while 6.1 shows")
            << std::vector<Step>{click("Command6e"), type("Text2", k121Polish)} << "Command102" << "\\WP12.wav";
        QTest::newRow("12.1 English typed, the Polish box still 6.1")
            << std::vector<Step>{click("Command6e"), type("Text1", k121English)} << "Command102" << "\\WP6.wav";

        QTest::newRow("an English sentence in the Polish box")
            << std::vector<Step>{click("Command6e"), type("Text2", k61English)} << "Command102" << "";
        QTest::newRow("a Polish sentence in the English box")
            << std::vector<Step>{click("Command12e"), type("Text1", k121Polish)} << "Command101" << "";
    }

    // Each row: the steps, then one speech click; the sound call must have
    // been handed exactly the application directory and that file, or
    // nothing at all, and nothing before the speech click.
    void playedPaths()
    {
        QFETCH(std::vector<Step>, steps);
        QFETCH(QString, button);
        QFETCH(QString, expected);

        test::ShownForm1 form(test::Speech::Recorded);
        const std::vector<std::string>& played = form.played.paths;
        for (const Step& step : steps) {
            if (step.kind == Step::Click) {
                form.click(step.target);
            } else {
                auto* box = form.controls().get<platform::TextBox>(step.target);
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClicks(box, step.text);
                QCOMPARE(box->text(), step.text);
            }
        }
        QVERIFY2(played.empty(), "a subject click or typing played a sound");

        form.click(button.toStdString());
        std::vector<std::string> want;
        if (!expected.isEmpty())
            want.push_back(applicationDirectory() + expected.toStdString());
        QCOMPARE(played, want);
    }

    // Subject and Help clicks hand the sound call nothing, so a sound that
    // plays goes on to its end: through the real sound call and SDL's disk
    // driver, what was mixed sounds exactly as long as the recording.
    void subjectAndHelpClicksLeaveTheSoundPlaying()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath("heard.raw");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));

        const std::optional<test::Wave> wave = test::readWave(QCoreApplication::applicationDirPath() + "/WP6.wav");
        QVERIFY2(wave, "WP6.wav is missing or not the build's wave file");
        const Samples recording{wave->rate, 1, wave->samples};
        const double recordingMs = soundingMs(recording);
        QVERIFY(recordingMs > 1000);

        test::ShownForm1 form(test::Speech::RecordedAndPlayed);
        const std::vector<std::string>& played = form.played.paths;
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        QTest::qWait(300);
        QTest::mouseClick(form.ui().englishSubject[0], Qt::LeftButton);
        QTest::mouseClick(form.ui().Command103, Qt::LeftButton);
        QTest::mouseClick(form.ui().polishSubject[5], Qt::LeftButton);
        // Until the sound has ended by itself; a busy machine only makes
        // that take longer.
        QTRY_VERIFY_WITH_TIMEOUT(!sound::soundIsPlaying(), 30000);
        sound::closeSoundDevice();
        for (FrmInstructions* instructions : test::instructionWindows())
            instructions->close();

        QCOMPARE(played, std::vector<std::string>{applicationDirectory() + "\\WP6.wav"});
        QFile raw(output);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const Samples heard{44100, 2, raw.readAll()};
        const double heardMs = soundingMs(heard);
        // Cut off at the subject click, it would have sounded 300 ms; a sound
        // started by one of the clicks would run on past the recording.
        QVERIFY2(std::abs(heardMs - recordingMs) < 5,
                 qPrintable(QString("heard %1 ms of sound, the recording holds %2 ms").arg(heardMs).arg(recordingMs)));
    }

    // The Help button opens the instructions window and leaves every mark
    // of the main window as it was: 4.4 shows the most of them.
    void helpChangesNoMarkOfTheMainWindow_data()
    {
        QTest::addColumn<QStringList>("subjectClicks");
        QTest::newRow("at start, no marks") << QStringList{};
        QTest::newRow("4.4, ten marks") << QStringList{"Command4e", "Command4p", "Command4e", "Command4p"};
        QTest::newRow("6.1") << QStringList{"Command6e"};
    }

    void helpChangesNoMarkOfTheMainWindow()
    {
        QFETCH(QStringList, subjectClicks);
        test::ShownForm1 form(test::Speech::Recorded);
        for (const QString& name : subjectClicks)
            form.click(name.toStdString());
        const auto before = shownMarks(form);
        if (subjectClicks.size() == 4)
            QCOMPARE(before.size(), 10);
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(form.ui().Command103, Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(shownMarks(form), before);
        }
        for (FrmInstructions* instructions : test::instructionWindows())
            instructions->close();
    }
};

QTEST_MAIN(TestSpeechClicks)
#include "test_speech_clicks.moc"
