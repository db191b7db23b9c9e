// A sentence is heard whole on a busy machine. Two busy loops per core run
// beside the sound server (at normal priority, as a server without
// RealtimeKit runs) while the sound call plays real recordings (the
// shortest and longest few of either language) and a tone in every wave
// encoding it plays; the sink's monitor is recorded, and every sounding
// 20 ms of each file must be in the recording at its place, and the sound
// as long as the file's (support/heard_whole.h). ctest runs it at a private
// PulseAudio server. QUORVEL_BUSY_LOOPS sets another number of busy loops,
// 0 for none: at PipeWire, which under load loses paplay's sound as well,
// the test tells the program's losses from the server's only without
// them.
//
// The recorder is checked in the same run: paplay plays each file too,
// recorded by the same recorder. If paplay's playback is not heard whole,
// the recorder (or the server) lost it, not the program, and the file is
// tried again; if it never is, the test fails saying so.
//
// First, the verdict itself, on recordings made up from the files: a 5 ms
// gap in the middle of a sentence fails it.

#include "sound/sound_device.h"
#include "support/child_process.h"
#include "support/heard_whole.h"
#include "support/monitor_recording.h"
#include "support/wave_encodings.h"
#include "support/wave_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

using namespace quorvel;

namespace {

// A null sink of the test's own that does not rewind. When a stream starts,
// or comes back after running dry, PulseAudio rewinds the sink to mix it
// in at once; its monitor has handed the rewound stretch to the recorder
// already and drops the new one, so the recording lacks up to the sink's
// latency of the stream (the first 2.4 ms of a sentence, in 3 of 4 plays
// by paplay) where a listener lost nothing. PipeWire, which never rewinds,
// loads it all the same. It is never suspended either, as the fixture's
// sink is not: PipeWire cuts off the start of a stream that wakes a sink.
const QString kSink = QStringLiteral("quorvel_whole_sink");
const QString kSinkModule =
    QStringLiteral("sink_name=%1 norewinds=1 sink_properties=session.suspend-timeout-seconds=0").arg(kSink);

constexpr int kLatencyMs = 100;    // that the recorder and the stream of silence ask for
constexpr int kTries = 3;          // of a file whose control was not heard whole
constexpr int kQuietMs = 300;      // of silence that ends a recording
constexpr int kPatienceMs = 10000; // beyond the file's length, for a sound that does not end
// A tone starts after 20 ms of silence and fades in and out, as a sentence
// does: PulseAudio drops the first and last millisecond or two of a stream
// it resamples (at 8 kHz, paplay's as much as the program's), which a tone
// at full loudness from its first sample to its last would show. 400 ms is
// ten of the GSM file's blocks: sox pads a last half block with a byte that
// libsndfile decodes as one more block of noise.
constexpr int kToneMs = 400, kToneLeadMs = 20;
constexpr int kShortest = 3, kLongest = 2; // recordings of either language

QString withinDirectory(const QString& dir, const QString& name)
{
    return dir + QLatin1Char('\\') + name;
}

qsizetype evenBytes(qsizetype bytes)
{
    return bytes & ~qsizetype(1);
}

// Whether the last `ms` of 16-bit samples are quieter than a sound.
bool quietEnd(const QByteArray& samples, int rate, int ms)
{
    const qsizetype count = qsizetype(rate) * ms / 1000;
    if (samples.size() / 2 < count)
        return false;
    const std::vector<float> tail = test::heard_whole::toFloats(samples.right(count * 2));
    return test::heard_whole::rms(tail.data(), qsizetype(tail.size())) < test::heard_whole::kSoundingRms / 8;
}

// What the monitor recorded from byte `from` on, once the player is done and
// the sink has been quiet for kQuietMs: what the server still held when the
// player said it had ended is in it too.
QByteArray untilQuiet(test::MonitorRecorder& monitor, qsizetype from, int rate, int fileMs,
                      const std::function<bool()>& playing)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype ms = fileMs;
    for (;;) {
        const QByteArray got = monitor.after(from, ms);
        if ((!playing() && quietEnd(got, rate, kQuietMs)) || clock.elapsed() > fileMs + kPatienceMs)
            return got;
        ms += 100;
    }
}

// Busy loops, one process each, at the test's own priority. Each dies with
// the test, also when the test crashes or is killed at its deadline.
class BusyLoops {
public:
    ~BusyLoops() { stop(); }

    bool start(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (!loop->waitForStarted())
                return false;
            loops_.push_back(std::move(loop));
        }
        return true;
    }

    int running() const
    {
        return int(std::count_if(loops_.begin(), loops_.end(),
                                 [](const auto& loop) { return loop->state() == QProcess::Running; }));
    }

    void stop()
    {
        for (const auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished();
        }
        loops_.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// The made-up recordings of the verdict's own check.
enum Change { AsPlayed, FromFirstSample, Quieter, GapInMiddle, LostInMiddle, EndCut, StartLost, PlayedTwice, Silent };

// Whether the file's 20 ms window k sounds.
bool sounds(const std::vector<float>& file, qsizetype window, qsizetype k)
{
    return k >= 0 && (k + 1) * window <= qsizetype(file.size()) &&
           test::heard_whole::rms(file.data() + k * window, window) >= test::heard_whole::kSoundingRms;
}

// The start of the sounding window nearest the middle of the file, in samples.
qsizetype middleOfSound(const QByteArray& samples, int rate)
{
    const std::vector<float> file = test::heard_whole::toFloats(samples);
    const qsizetype window = rate * test::heard_whole::kWindowMs / 1000;
    const qsizetype middle = qsizetype(file.size()) / 2 / window;
    for (qsizetype distance = 0; distance <= middle; ++distance)
        for (const qsizetype k : {middle + distance, middle - distance})
            if (sounds(file, window, k))
                return k * window;
    return -1;
}

// The end of the file's last sounding window, in samples.
qsizetype endOfSound(const QByteArray& samples, int rate)
{
    const std::vector<float> file = test::heard_whole::toFloats(samples);
    const qsizetype window = rate * test::heard_whole::kWindowMs / 1000;
    for (qsizetype k = qsizetype(file.size()) / window - 1; k >= 0; --k)
        if (sounds(file, window, k))
            return (k + 1) * window;
    return -1;
}

QByteArray silence(int rate, int ms)
{
    return QByteArray(qsizetype(rate) * ms / 1000 * 2, '\0');
}

// A tone of 16-bit samples.
QByteArray tone(int rate, int hertz, int ms)
{
    QByteArray out(qsizetype(rate) * ms / 1000 * 2, '\0');
    auto* s = reinterpret_cast<qint16*>(out.data());
    for (qsizetype i = 0; i < out.size() / 2; ++i)
        s[i] = qint16(std::lround(12000 * std::sin(2 * std::numbers::pi * hertz * double(i) / rate)));
    return out;
}

// What a recorder would have heard of the file with `change`, 137 ms after
// it started and with some silence after; `at` is the byte where a change
// in the middle is made, `end` the byte where its sound ends.
QByteArray madeUp(const QByteArray& file, int rate, Change change, qsizetype at, qsizetype end)
{
    const qsizetype fiveMs = qsizetype(rate) * 5 / 1000 * 2;
    QByteArray heard;
    switch (change) {
    case AsPlayed:
        heard = file;
        break;
    case FromFirstSample:
        return file + silence(rate, 400);
    case Quieter: {
        heard = file;
        auto* s = reinterpret_cast<qint16*>(heard.data());
        for (qsizetype i = 0; i < heard.size() / 2; ++i)
            s[i] = qint16(s[i] / 3);
        break;
    }
    case GapInMiddle:
        heard = file.left(at) + silence(rate, 5) + file.mid(at);
        break;
    case LostInMiddle:
        heard = file.left(at) + file.mid(at + fiveMs);
        break;
    case EndCut:
        heard = file.left(end - qsizetype(rate) * 60 / 1000 * 2);
        break;
    case StartLost:
        heard = silence(rate, 40) + file.mid(qsizetype(rate) / 25 * 2);
        break;
    case PlayedTwice:
        heard = file + silence(rate, 200) + file;
        break;
    case Silent:
        heard = silence(rate, int(file.size() / 2 * 1000 / rate));
        break;
    }
    return silence(rate, 137) + heard + silence(rate, 400);
}

} // namespace

class TestSoundWhole : public QObject {
    Q_OBJECT

    QString server_; // as the server names itself
    int sinkRate_ = 0;
    QString moduleIndex_;
    QProcess keeper_;
    BusyLoops busy_;
    int loops_ = 0;
    QTemporaryDir tones_;

    bool haveServer() const { return !moduleIndex_.isEmpty(); }

    static std::optional<QString> pactl(const QStringList& arguments, QString& failure)
    {
        const auto run = test::runChild(QStringLiteral("pactl"), arguments, 20000, failure);
        if (!run)
            return std::nullopt;
        if (run->exitCode != 0) {
            failure = run->describe();
            return std::nullopt;
        }
        return QString::fromUtf8(run->standardOutput).trimmed();
    }

    // Unloads the sink of an earlier run at this server that did not end
    // its own, by its arguments (the fixture's sink is a null sink too).
    static void unloadLeftSink()
    {
        QString failure;
        const auto modules =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, failure);
        if (!modules)
            return;
        for (const QString& line : modules->split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("sink_name=") + kSink))
                pactl({QStringLiteral("unload-module"), line.section(QLatin1Char('\t'), 0, 0)}, failure);
    }

    // Plays the file through the sound call, then `control` (the same
    // sound) through paplay, both recorded by one recorder at the file's
    // rate, and judges both against the reference samples.
    struct Try {
        test::WholeVerdict program, control;
        QString failure; // of the try itself
    };
    Try playBoth(const QString& dir, const QString& name, const QString& control, const test::Wave& reference)
    {
        Try result;
        const int fileMs = int(reference.samples.size() / 2 * 1000 / reference.rate);
        test::MonitorRecorder monitor;
        if (!monitor.start(kSink, reference.rate, kLatencyMs)) {
            result.failure = QStringLiteral("parec (pulseaudio-utils) cannot record %1.monitor").arg(kSink);
            return result;
        }
        if (!sound::sndPlaySound(withinDirectory(dir, name).toStdString(), sound::SND_ASYNC | sound::SND_NODEFAULT)) {
            result.failure = QStringLiteral("the sound call did not take %1").arg(name);
            return result;
        }
        const QByteArray program =
            untilQuiet(monitor, 0, reference.rate, fileMs, [] { return sound::soundIsPlaying(); });

        const qsizetype controlFrom = evenBytes(program.size());
        QProcess paplay;
        paplay.setProcessChannelMode(QProcess::MergedChannels);
        paplay.start(QStringLiteral("paplay"), {control});
        if (!paplay.waitForStarted()) {
            result.failure = QStringLiteral("paplay (pulseaudio-utils) did not start");
            return result;
        }
        const QByteArray heardControl = untilQuiet(monitor, controlFrom, reference.rate, fileMs, [&paplay] {
            paplay.waitForFinished(0);
            return paplay.state() != QProcess::NotRunning;
        });
        monitor.finish(0);
        if (paplay.state() != QProcess::NotRunning && !paplay.waitForFinished(5000)) {
            paplay.kill();
            paplay.waitForFinished();
        }
        if (paplay.exitStatus() != QProcess::NormalExit || paplay.exitCode() != 0) {
            result.failure = test::withOutput(QStringLiteral("paplay %1 failed").arg(control), paplay.readAll());
            return result;
        }
        result.program = test::judgeWhole(reference.samples, program, reference.rate, sinkRate_);
        result.control = test::judgeWhole(reference.samples, heardControl, reference.rate, sinkRate_);
        return result;
    }

    // The verdict on the file's playback through the sound call, counted
    // only from a try whose control was heard whole.
    void checkHeardWhole(const QString& dir, const QString& name, const QString& control, const test::Wave& reference)
    {
        QVERIFY2(busy_.running() == loops_, "a busy loop has ended");
        QStringList controls;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            const Try played = playBoth(dir, name, control, reference);
            QVERIFY2(played.failure.isEmpty(), qPrintable(played.failure));
            if (played.control.whole) {
                QVERIFY2(played.program.whole,
                         qPrintable(QStringLiteral("%1 played through the sound call at %2 was not heard whole: %3 "
                                                   "(paplay's playback of it, recorded alike, was heard whole)")
                                        .arg(name, server_, played.program.why)));
                return;
            }
            controls << QStringLiteral("try %1: %2").arg(attempt).arg(played.control.why);
            qInfo("%s: paplay's playback at %s was not heard whole, so this try does not count: %s", qPrintable(name),
                  qPrintable(server_), qPrintable(played.control.why));
        }
        QFAIL(qPrintable(QStringLiteral("the recorder could not hear the control: paplay's playback of %1 at %2 "
                                        "was not heard whole in %3 tries (%4)")
                             .arg(name, server_)
                             .arg(kTries)
                             .arg(controls.join(QStringLiteral("; ")))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tones_.isValid());
        if (qEnvironmentVariableIsEmpty("QUORVEL_PULSE_SINK"))
            return; // the playing functions skip
        QString failure;
        const auto info = pactl({QStringLiteral("info")}, failure);
        QVERIFY2(info, qPrintable(failure));
        server_ = QRegularExpression(QStringLiteral("^Server Name: (.*)$"), QRegularExpression::MultilineOption)
                      .match(*info)
                      .captured(1);
        QVERIFY2(!server_.isEmpty(), qPrintable(*info));
        unloadLeftSink();
        const auto index = pactl(QStringList{QStringLiteral("load-module"), QStringLiteral("module-null-sink")} +
                                     kSinkModule.split(QLatin1Char(' ')),
                                 failure);
        QVERIFY2(index, qPrintable(failure));
        moduleIndex_ = *index;
        // The rate the sink plays at, from its own line of the server's
        // list: index, name, driver, "FORMAT CHANNELSch RATEHz", state.
        const auto sinks = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, failure);
        QVERIFY2(sinks, qPrintable(failure));
        sinkRate_ = QRegularExpression(QStringLiteral("^\\d+\t%1\t[^\t]*\t\\S+ \\d+ch (\\d+)Hz\t")
                                           .arg(QRegularExpression::escape(kSink)),
                                       QRegularExpression::MultilineOption)
                        .match(*sinks)
                        .captured(1)
                        .toInt();
        QVERIFY2(sinkRate_ > 0, qPrintable(*sinks));
        // The sound call and paplay play to it; nothing else of the server
        // changes, so a test after this one finds its sink the default.
        qputenv("PULSE_SINK", kSink.toUtf8());

        // At PulseAudio a stream of silence keeps the sink rendering in
        // blocks of kLatencyMs, not two seconds, so that the monitor delivers
        // in time and a new stream is mixed in within that (it is not
        // rewound in). PipeWire's graph runs whenever a stream plays, as
        // often as the stream that asks most often needs: a stream of
        // silence would only make it run more often than the players ask.
        if (!server_.contains(QStringLiteral("PipeWire"))) {
            keeper_.setStandardInputFile(QStringLiteral("/dev/zero"));
            keeper_.start(
                QStringLiteral("pacat"),
                {"--playback", "--raw", "--latency-msec=" + QString::number(kLatencyMs), "--device=" + kSink});
            QVERIFY2(keeper_.waitForStarted(), "pacat (pulseaudio-utils) cannot play");
        }

        loops_ = qEnvironmentVariableIsSet("QUORVEL_BUSY_LOOPS") ? qEnvironmentVariableIntValue("QUORVEL_BUSY_LOOPS")
                                                                 : 2 * QThread::idealThreadCount();
        QVERIFY2(busy_.start(loops_), "sh did not start a busy loop");
        qInfo("%d busy loops beside %s", loops_, qPrintable(server_));
    }

    void verdictCatchesWhatIsLost_data()
    {
        QTest::addColumn<QString>("file"); // a recording, or empty for a 600 Hz tone
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("whole");
        const struct {
            const char* name;
            const char* file;
            Change change;
            bool whole;
        } rows[] = {
            {"English, as played", "WE11_4.wav", AsPlayed, true},
            {"English, from the recording's first sample", "WE11_4.wav", FromFirstSample, true},
            {"English, at a third of the loudness", "WE11_4.wav", Quieter, true},
            {"English, a 5 ms gap in the middle", "WE11_4.wav", GapInMiddle, false},
            {"English, 5 ms lost in the middle", "WE11_4.wav", LostInMiddle, false},
            {"English, its last 60 ms of sound cut off", "WE11_4.wav", EndCut, false},
            {"English, its first 40 ms lost", "WE11_4.wav", StartLost, false},
            {"English, played twice", "WE11_4.wav", PlayedTwice, false},
            {"English, nothing heard", "WE11_4.wav", Silent, false},
            {"Polish, as played", "WP4_3.wav", AsPlayed, true},
            {"Polish, a 5 ms gap in the middle", "WP4_3.wav", GapInMiddle, false},
            {"Polish, 5 ms lost in the middle", "WP4_3.wav", LostInMiddle, false},
            {"tone, as played", "", AsPlayed, true},
            {"tone, from the recording's first sample", "", FromFirstSample, true},
            {"tone, a 5 ms gap in the middle", "", GapInMiddle, false},
            {"tone, 5 ms lost in the middle", "", LostInMiddle, false},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.file) << int(row.change) << row.whole;
    }

    void verdictCatchesWhatIsLost()
    {
        QFETCH(QString, file);
        QFETCH(int, change);
        QFETCH(bool, whole);
        test::Wave wave{22050, tone(22050, 600, kToneMs)};
        if (!file.isEmpty()) {
            const auto read = test::readWave(QDir(QCoreApplication::applicationDirPath()).filePath(file));
            QVERIFY2(read, qPrintable(file + " is missing from the application directory"));
            wave = *read;
        }
        const qsizetype at = middleOfSound(wave.samples, wave.rate) * 2 + qsizetype(wave.rate) * 7 / 1000 * 2;
        QVERIFY(at > 0);
        const QByteArray heard =
            madeUp(wave.samples, wave.rate, Change(change), at, endOfSound(wave.samples, wave.rate) * 2);
        const test::WholeVerdict verdict = test::judgeWhole(wave.samples, heard, wave.rate);
        QVERIFY2(verdict.whole == whole,
                 qPrintable(verdict.why.isEmpty() ? QStringLiteral("heard whole") : verdict.why));
        if (change == GapInMiddle || change == LostInMiddle) {
            // Where it was lost and by how much, in the message: the
            // sentence after the gap is heard 5 ms late, after the loss 5 ms
            // early. (A steady tone matches a period on, so only its span
            // tells.)
            const int atMs = int(at / 2 * 1000 / wave.rate);
            const double movedMs = change == GapInMiddle ? 5 : -5;
            const auto there =
                std::find_if(verdict.losses.begin(), verdict.losses.end(),
                             [atMs](const test::SoundLoss& loss) { return loss.fromMs <= atMs && atMs < loss.toMs; });
            if (!file.isEmpty()) {
                QVERIFY2(there != verdict.losses.end(),
                         qPrintable(QStringLiteral("lost at %1 ms, but: %2").arg(atMs).arg(verdict.why)));
                QVERIFY2(there->movedMs && std::abs(*there->movedMs - movedMs) < 0.1, qPrintable(verdict.why));
            }
            QVERIFY2(verdict.why.contains(QStringLiteral(" ms")), qPrintable(verdict.why));
        }
    }

    void recordingIsHeardWhole_data()
    {
        QTest::addColumn<QString>("name");
        const QDir dir(QCoreApplication::applicationDirPath());
        const QRegularExpression recording(QStringLiteral("^W([EP])\\d+(_\\d+)?\\.wav$"));
        struct Length {
            QString name;
            int ms;
        };
        std::vector<Length> english, polish;
        for (const QString& name : dir.entryList({QStringLiteral("W*.wav")}, QDir::Files)) {
            const auto match = recording.match(name);
            if (!match.hasMatch())
                continue;
            const auto wave = test::readWave(dir.filePath(name));
            if (!wave)
                QFAIL(qPrintable(name + " is not a 16-bit mono wave file"));
            (match.captured(1) == QLatin1String("E") ? english : polish)
                .push_back({name, int(wave->samples.size() / 2 * 1000 / wave->rate)});
        }
        for (auto* language : {&english, &polish}) {
            if (int(language->size()) < kShortest + kLongest)
                QFAIL(qPrintable(QStringLiteral("too few recordings in %1").arg(dir.path())));
            std::sort(language->begin(), language->end(), [](const Length& a, const Length& b) { return a.ms < b.ms; });
            for (int i = 0; i < kShortest; ++i)
                QTest::addRow("%s, %d ms, among the shortest", qPrintable((*language)[std::size_t(i)].name),
                              (*language)[std::size_t(i)].ms)
                    << (*language)[std::size_t(i)].name;
            for (std::size_t i = language->size() - kLongest; i < language->size(); ++i)
                QTest::addRow("%s, %d ms, among the longest", qPrintable((*language)[i].name), (*language)[i].ms)
                    << (*language)[i].name;
        }
    }

    void recordingIsHeardWhole()
    {
        if (!haveServer())
            QSKIP("needs the private sound server that ctest starts (fixture private_pulse or private_pipewire)");
        QFETCH(QString, name);
        const QString dir = QCoreApplication::applicationDirPath();
        const auto wave = test::readWave(QDir(dir).filePath(name));
        QVERIFY(wave);
        checkHeardWhole(dir, name, QDir(dir).filePath(name), *wave);
    }

    void everyWaveEncodingIsHeardWhole_data()
    {
        QTest::addColumn<QStringList>("encoding"); // sox's output options
        QTest::addColumn<int>("hertz");
        for (const test::WaveEncoding& row : test::kWaveEncodings)
            QTest::newRow(row.name) << QString::fromLatin1(row.soxOptions).split(QLatin1Char(' ')) << row.hertz;
    }

    void everyWaveEncodingIsHeardWhole()
    {
        if (!haveServer())
            QSKIP("needs the private sound server that ctest starts (fixture private_pulse or private_pipewire)");
        QFETCH(QStringList, encoding);
        QFETCH(int, hertz);
        const QString name = QStringLiteral("tone.wav"), file = QDir(tones_.path()).filePath(name);
        const QString reference = QDir(tones_.path()).filePath(QStringLiteral("reference.wav"));
        QString failure;
        const QString toneSeconds = QString::number((kToneMs - kToneLeadMs) / 1000.0);
        const auto made = test::runChild(QStringLiteral("sox"),
                                         QStringList{"-n"} + encoding +
                                             QStringList{file, "synth", toneSeconds, "sine", QString::number(hertz),
                                                         "vol", "0.5", "fade", "q", "0.01", toneSeconds, "0.02", "pad",
                                                         QString::number(kToneLeadMs / 1000.0)},
                                         30000, failure);
        QVERIFY2(made && made->exitCode == 0, qPrintable(made ? made->describe() : failure));
        // What the file holds, decoded as libsndfile decodes it, as 16-bit
        // mono samples at its own rate (no dither: the same every run).
        const auto decoded =
            test::runChild(QStringLiteral("sox"),
                           {"-D", file, "-e", "signed-integer", "-b", "16", "-c", "1", reference}, 30000, failure);
        QVERIFY2(decoded && decoded->exitCode == 0, qPrintable(decoded ? decoded->describe() : failure));
        const auto wave = test::readWave(reference);
        QVERIFY(wave);
        // paplay plays the decoded tone: it hands u-law and A-law to the
        // server as they are, and PipeWire 0.3.65 ends such a stream with
        // zero bytes, which decode to a loud constant (-5,504 in A-law),
        // not silence.
        checkHeardWhole(tones_.path(), name, reference, *wave);
    }

    void cleanupTestCase()
    {
        busy_.stop();
        sound::closeSoundDevice();
        if (keeper_.state() != QProcess::NotRunning) {
            keeper_.kill();
            keeper_.waitForFinished();
        }
        if (haveServer()) {
            QString failure;
            pactl({QStringLiteral("unload-module"), moduleIndex_}, failure);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundWhole)
#include "test_sound_whole.moc"
