// End to end, as the user hears it: HOUSING, then "Powiedz po Polsku/Say it
// in Polish" clicked in the real window, with the program playing to a
// PulseAudio server of the test's own (ctest starts it through
// tests/pulse/with_private_pulse.sh) and parec recording the null sink's
// monitor. The recording must hold 6.1's Polish sentence, as much sound as
// the wave file and shaped like it, starting shortly after the click: the
// first click of the run plays, with no warm-up click before it. The
// phrasebook keys, F7, F8 and F9 then F7 or F8, pressed through the window
// with the focus on another control are heard the same way.
//
// Then every wave encoding the classic call plays, each a tone of its own
// pitch made by sox, played through the sound call and heard at the server
// with that pitch and length; and two long sounds heard to their ends.

#include "app/form1.h"
#include "sound/sound_device.h"
#include "support/app_setup.h"
#include "support/monitor_recording.h"
#include "support/wave_encodings.h"
#include "support/wave_file.h"
#include "support/form1_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace quorvel;

namespace {

constexpr int kRate = test::kMonitorRate;
constexpr int kWindow = kRate / 100; // 10 ms

// Loudness of each 10 ms of 16-bit mono samples.
std::vector<double> envelope(const QByteArray& samples)
{
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    std::vector<double> rms;
    for (qsizetype w = 0; w + kWindow <= samples.size() / 2; w += kWindow) {
        double sum = 0;
        for (int i = 0; i < kWindow; ++i)
            sum += double(s[w + i]) * s[w + i];
        rms.push_back(std::sqrt(sum / kWindow));
    }
    return rms;
}

// The first window from `from` on that is louder than quiet, or -1.
int firstSounding(const std::vector<double>& rms, std::size_t from)
{
    constexpr double kQuiet = 100;
    for (std::size_t i = from; i < rms.size(); ++i) {
        if (rms[i] > kQuiet)
            return int(i);
    }
    return -1;
}

double correlation(const double* a, const double* b, int n)
{
    double ma = 0, mb = 0;
    for (int i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// How closely the heard loudness follows the file's: the worst correlation
// of any second of the file with the heard envelope where that second sounds
// most alike, within 200 ms of where the seconds before it were found. A
// recorder that lost a block on a loaded machine shifts all that follows by
// a few windows, which a single alignment at the start would read as
// another sound; another sentence matches in no second.
double worstSecond(const std::vector<double>& heard, const std::vector<double>& file)
{
    constexpr int kSecond = 100, kSlack = 20;
    double worst = 1;
    int drift = 0;
    for (int start = 0; start + kSecond <= int(file.size()); start += kSecond) {
        double best = -1;
        int bestShift = 0;
        for (int shift = -kSlack; shift <= kSlack; ++shift) {
            const int at = start + drift + shift;
            if (at < 0 || at + kSecond > int(heard.size()))
                continue;
            const double r = correlation(heard.data() + at, file.data() + start, kSecond);
            if (r > best) {
                best = r;
                bestShift = shift;
            }
        }
        drift += bestShift;
        worst = std::min(worst, best);
    }
    return worst;
}

// The samples with every stretch of silence of a millisecond or more cut
// out. When the player falls behind (a loaded machine, a sanitizer build),
// the server fills the gap with silence and the rest of the sentence comes
// later: the same sound with pauses of its own. Cutting the silences out of
// both the file and what was heard leaves only the sounding parts, which then
// line up again sample for sample, whatever pauses either had.
QByteArray withoutSilences(const QByteArray& samples)
{
    constexpr int kQuietSample = 8;
    constexpr qsizetype kShortestSilence = kRate / 1000;
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    const qsizetype n = samples.size() / 2;
    QByteArray kept;
    kept.reserve(samples.size());
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && std::abs(s[j]) <= kQuietSample)
            ++j;
        if (j - i >= kShortestSilence) {
            i = j;
            continue;
        }
        // Sound, or a dip too short to be a silence: kept.
        j = std::max(j, i + 1);
        kept.append(reinterpret_cast<const char*>(s + i), (j - i) * 2);
        i = j;
    }
    return kept;
}

// The sounding windows of a recording: where the sound starts and how many
// 10 ms windows it lasts, counted from the first loud window to the last.
struct Sounding {
    int from = -1;
    int windows = 0;
};

Sounding sounding(const std::vector<double>& rms)
{
    constexpr double kLoud = 1000;
    Sounding s;
    for (int i = 0; i < int(rms.size()); ++i)
        if (rms[std::size_t(i)] > kLoud) {
            if (s.from < 0)
                s.from = i;
            s.windows = i - s.from + 1;
        }
    return s;
}

// The pitch of a steady tone, from the sign changes of its samples.
double pitch(const qint16* samples, qsizetype count)
{
    int changes = 0;
    for (qsizetype i = 1; i < count; ++i)
        changes += (samples[i - 1] < 0) != (samples[i] < 0);
    return changes / 2.0 * kRate / double(count);
}

constexpr int kToneMs = 400;

} // namespace

class TestSoundPulse : public QObject {
    Q_OBJECT

    QProcess keeper_;
    test::MonitorRecorder monitor_;

    // A tone of `hertz` and `milliseconds` in sox's `encoding`, played
    // through the sound call: what the monitor heard from the call on, for
    // `afterMs` past the tone's length, by when the sound must have ended.
    void playTone(const QStringList& encoding, int milliseconds, int hertz, int afterMs, QByteArray& captured)
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("tone.wav");
        const QStringList sox = QStringList{"-n"} + encoding
            + QStringList{file, "synth", QString::number(milliseconds / 1000.0), "sine", QString::number(hertz), "vol", "0.5"};
        QCOMPARE(QProcess::execute("sox", sox), 0);

        const qsizetype from = monitor_.samples().size();
        QVERIFY(sound::sndPlaySound((dir.path() + '\\' + "tone.wav").toStdString(),
                                       sound::SND_ASYNC | sound::SND_NODEFAULT));
        captured = monitor_.after(from, milliseconds + afterMs);
        QVERIFY2(!sound::soundIsPlaying(), "the tone has not ended");
    }

    // What the monitor heard from the click's window on is the file: sound
    // within half a second, and as much of it as the file holds.
    void checkHeard(const QByteArray& captured, std::size_t clickWindow, const QByteArray& file)
    {
        const std::vector<double> heard = envelope(captured);
        const int heardFrom = firstSounding(heard, clickWindow);
        QVERIFY2(heardFrom >= 0, "nothing was heard after the click");
        // Sound within half a second of the click (a hang or a lost first
        // click would not be); the benchmark measures the real delay.
        QVERIFY2(heardFrom - int(clickWindow) < 50, qPrintable(QString::number((heardFrom - int(clickWindow)) * 10) + " ms"));

        const std::vector<double> sounded = envelope(withoutSilences(captured.mid(qsizetype(clickWindow) * kWindow * 2)));
        const std::vector<double> recorded = envelope(withoutSilences(file));
        QVERIFY(!recorded.empty());
        // As much sound as the file holds, to within 50 ms: not cut short,
        // not played at the wrong rate, nothing played twice.
        const int heardLength = int(sounded.size()), fileLength = int(recorded.size());
        QVERIFY2(std::abs(heardLength - fileLength) <= 5,
                 qPrintable(QStringLiteral("heard %1 ms of sound, the file holds %2 ms").arg(heardLength * 10).arg(fileLength * 10)));
    }

    // And shaped like the file: the loudness rises and falls with the
    // file's, second by second. That holds above 0.9 for the Polish voice;
    // the English voice's quiet stretches, cut out with the silences or
    // kept by a hair, leave it between 0.85 and 0.92 from run to run, so
    // the English rows rest on the length, which tells each file from the
    // other language's by more than 50 ms.
    void checkShaped(const QByteArray& captured, std::size_t clickWindow, const QByteArray& file)
    {
        const std::vector<double> sounded = envelope(withoutSilences(captured.mid(qsizetype(clickWindow) * kWindow * 2)));
        const std::vector<double> recorded = envelope(withoutSilences(file));
        const double r = worstSecond(sounded, recorded);
        QVERIFY2(r > 0.9, qPrintable(QString::number(r)));
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUORVEL_PULSE_SINK"))
            QSKIP("needs the private PulseAudio server that ctest starts (fixture private_pulse)");
        test::setUpApplication();
    }

    void housingThenSayItInPolish()
    {
        const QByteArray file = test::readWave(QCoreApplication::applicationDirPath() + "/WP6.wav").value_or(test::Wave{}).samples;
        QVERIFY2(!file.isEmpty(), "WP6.wav is missing from the application directory");

        test::MonitorRecorder monitor;
        QVERIFY2(monitor.start(qEnvironmentVariable("QUORVEL_PULSE_SINK")), "parec (pulseaudio-utils) cannot record");

        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QCOMPARE(form.ui().Text2->text().toStdString(), std::string(form.catalogue().entry(6, 1).polish));
        const std::size_t clickWindow = std::size_t(monitor.samples().size() / 2 / kWindow);
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        // The file and a second.
        const QByteArray captured = monitor.finish(file.size() / 2 * 1000 / kRate + 1000);
        checkHeard(captured, clickWindow, file);
        checkShaped(captured, clickWindow, file);
    }

    // The phrasebook keys through the window, wherever the focus is: the
    // key plays its box's sentence, heard at the sink as the click's is.
    // F9 first shows HOUSING's next entry from there.
    void aKeyIsHeardWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("nextEntryFirst");
        QTest::addColumn<QString>("file");
        QTest::newRow("F7 in the Polish box") << "Text2" << int(Qt::Key_F7) << false << "WE6.wav";
        QTest::newRow("F7 on Help/Pomoc") << "Command103" << int(Qt::Key_F7) << false << "WE6.wav";
        QTest::newRow("F8 in the English box") << "Text1" << int(Qt::Key_F8) << false << "WP6.wav";
        QTest::newRow("F8 on Say it in English") << "Command101" << int(Qt::Key_F8) << false << "WP6.wav";
        QTest::newRow("F9, F8 on another subject") << "Command3e" << int(Qt::Key_F8) << true << "WP6_2.wav";
        QTest::newRow("F9, F7 on an arrow") << "Picture1" << int(Qt::Key_F7) << true << "WE6_2.wav";
    }

    void aKeyIsHeardWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, nextEntryFirst);
        QFETCH(QString, file);
        const QByteArray wave = test::readWave(QCoreApplication::applicationDirPath() + "/" + file).value_or(test::Wave{}).samples;
        QVERIFY2(!wave.isEmpty(), qPrintable(file + " is missing from the application directory"));

        test::MonitorRecorder monitor;
        QVERIFY2(monitor.start(qEnvironmentVariable("QUORVEL_PULSE_SINK")), "parec (pulseaudio-utils) cannot record");
        test::ShownForm1 form(test::Speech::RecordedAndPlayed);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        form.control(focus.toStdString())->setFocus();
        QCOMPARE(QApplication::focusWidget(), form.control(focus.toStdString()));
        if (nextEntryFirst) {
            QTest::keyClick(form.windowHandle(), Qt::Key_F9);
            QTRY_COMPARE(form.cursors().cursor(6), 2);
        }
        const std::size_t keyWindow = std::size_t(monitor.samples().size() / 2 / kWindow);
        QTest::keyClick(form.windowHandle(), Qt::Key(key));
        // A shortcut presses its button as Enter does, for Qt's 100 ms.
        QTRY_COMPARE(form.played.paths.size(), std::size_t(1));
        const QByteArray captured = monitor.finish(wave.size() / 2 * 1000 / kRate + 1000);
        checkHeard(captured, keyWindow, wave);
        if (file.startsWith(u"WP"))
            checkShaped(captured, keyWindow, wave);
        QCOMPARE(QApplication::focusWidget(), form.control(focus.toStdString()));
    }

    void everyWaveEncodingIsHeard_data()
    {
        QTest::addColumn<QStringList>("encoding"); // sox's output options
        QTest::addColumn<int>("hertz");
        for (const test::WaveEncoding& row : test::kWaveEncodings)
            QTest::newRow(row.name) << QString::fromLatin1(row.soxOptions).split(' ') << row.hertz;
    }

    // One recording of the monitor for all rows. With no stream playing,
    // the null sink renders, and its monitor delivers, in blocks of two
    // seconds; a stream of silence that asks for 20 ms keeps it delivering
    // within that, so that each row takes as long as its tone.
    void startListening()
    {
        keeper_.setStandardInputFile(QStringLiteral("/dev/zero"));
        keeper_.start(QStringLiteral("pacat"), {"--playback", "--raw", "--latency-msec=20"});
        QVERIFY2(keeper_.waitForStarted(), "pacat (pulseaudio-utils) cannot play");
        QVERIFY2(monitor_.start(qEnvironmentVariable("QUORVEL_PULSE_SINK")), "parec (pulseaudio-utils) cannot record");
    }

    void everyWaveEncodingIsHeard()
    {
        QFETCH(QStringList, encoding);
        QFETCH(int, hertz);
        QByteArray captured;
        playTone(encoding, kToneMs, hertz, 600, captured);
        if (QTest::currentTestFailed())
            return;

        const Sounding heard = sounding(envelope(captured));
        QVERIFY2(heard.from >= 0, "nothing was heard");
        // Its length to within two windows at either end.
        QVERIFY2(std::abs(heard.windows * 10 - kToneMs) <= 40, qPrintable(QStringLiteral("heard %1 ms").arg(heard.windows * 10)));
        // Its pitch, over its middle, to within 2 %: the wrong rate would be
        // off by far more.
        const auto* samples = reinterpret_cast<const qint16*>(captured.constData());
        const qsizetype middle = qsizetype(heard.from + 5) * kWindow;
        const double heardHertz = pitch(samples + middle, qsizetype(heard.windows - 10) * kWindow);
        QVERIFY2(std::abs(heardHertz - hertz) <= hertz * 0.02, qPrintable(QStringLiteral("heard %1 Hz").arg(heardHertz)));
    }

    // A recording copied in may be long: played to its end when libpulse
    // would give up waiting for the server's word that it has played out
    // (30 s), and when it is more than the server's largest buffer (4 MB
    // of decoded sound, 11.9 s at 44.1 kHz stereo), topped up as it plays.
    void aLongSoundIsHeardToItsEnd_data()
    {
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("32 s, longer than libpulse waits for an answer")
            << QStringList{"-r", "22050", "-b", "16", "-c", "1"} << 32000;
        QTest::newRow("13 s of 44.1 kHz stereo, more than the server's buffer")
            << QStringList{"-r", "44100", "-b", "16", "-c", "2"} << 13000;
    }

    void aLongSoundIsHeardToItsEnd()
    {
        QFETCH(QStringList, encoding);
        QFETCH(int, milliseconds);
        QByteArray captured;
        playTone(encoding, milliseconds, 500, 1000, captured);
        if (QTest::currentTestFailed())
            return;
        const Sounding heard = sounding(envelope(captured));
        QVERIFY2(heard.from >= 0, "nothing was heard");
        // Not cut short, to within two windows. It may seem longer: the
        // engine asks again for the drain that libpulse stopped waiting
        // for, the server then mixes anew what it had mixed ahead, and this
        // sink's monitor hands that on twice (80 ms here); a sound card
        // plays it once.
        QVERIFY2(heard.windows * 10 >= milliseconds - 40 && heard.windows * 10 <= milliseconds + 200,
                 qPrintable(QStringLiteral("heard %1 ms of %2").arg(heard.windows * 10).arg(milliseconds)));
    }

    void cleanupTestCase()
    {
        monitor_.finish(0);
        keeper_.kill();
        keeper_.waitForFinished();
    }
};

QTEST_MAIN(TestSoundPulse)
#include "test_sound_pulse.moc"
