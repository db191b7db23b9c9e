// Real playback through SDL's disk driver, which writes what it mixes, at
// the pace of a sound card, to a raw file (16-bit stereo at 44 100 Hz). The
// test plays generated tone files and reads that file back in 20 ms windows,
// each labelled with the tone it holds: every file opens with the same
// 100 ms marker tone "M" and goes on with a tone of its own, so "MA" means
// file A was heard from its start. The expected labels follow from the steps
// by the three rules the program relies on: a good file plays from its
// start, a new call cuts off the sound before it, and an unplayable file is
// silent.
//
// Run with --write-test-files DIR: writes the files the test plays into
// DIR, where the fuzz run (tests/fuzz/run.sh) takes the small ones as seeds.
//
// Run with --play-expecting-silence FILE...: the child that the no-device
// and pipe tests start; it plays each file twice and exits 0 if every call
// stayed silent, and quick.

#include "platform/sound_device.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel::platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned kFlags = SND_ASYNC | SND_NODEFAULT;
constexpr int kFileRate = 22050; // what espeak-ng writes
constexpr int kDeviceRate = 44100;
constexpr int kWindowMs = 20;
constexpr int kWindow = kDeviceRate * kWindowMs / 1000;
constexpr int kMarkerMs = 100;

struct Tone {
    char label;
    double hertz;
};
constexpr Tone kTones[] = {{'M', 3000}, {'A', 500}, {'B', 1000}, {'C', 1500}, {'D', 2000}};

struct TestFile {
    const char* name;
    char tone;     // 0: not a playable file
    int audibleMs; // marker and tone; a longer file is silent after it
};
constexpr TestFile kFiles[] = {
    {"a.wav", 'A', 2000},
    {"b.wav", 'B', 2000},
    {"c.wav", 'C', 500},
    // 200 MB: one second of tone, then over an hour of silence.
    {"big.wav", 'D', 1000},
    {"missing.wav", 0, 0},
    {"empty.wav", 0, 0},
    {"truncated.wav", 0, 0}, // cut off inside its header
    {"random.wav", 0, 0},
    {"not_pcm.wav", 0, 0},   // a well-formed header for a codec no wave player has
    {"aiff.wav", 'C', 500},  // c.wav's sound as AIFF, which SDL_mixer's wave loader reads too
    // c.wav, and its AIFF, claiming 5.6 MHz: SDL's resampler then computes
    // a negative buffer size (the fuzz run found the wave one).
    {"fast.wav", 0, 0},
    {"fast_aiff.wav", 0, 0},
    {"fifo.wav", 0, 0},      // a named pipe nobody writes to: opening it must not block
    {"overlong.wav", 'C', 500}, // its header claims ten times the data it holds
};

const TestFile& fileNamed(const QString& name)
{
    for (const TestFile& f : kFiles)
        if (name == QLatin1String(f.name))
            return f;
    qFatal("no test file %s", qPrintable(name));
}

QByteArray waveHeader(quint32 dataBytes, quint16 format = 1, quint32 rate = kFileRate)
{
    QByteArray h;
    QDataStream out(&h, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << format << quint16(1) << rate << quint32(kFileRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    return h;
}

QByteArray toneSamples(double hertz, int fromMs, int toMs)
{
    QByteArray samples;
    for (int i = kFileRate * fromMs / 1000; i < kFileRate * toMs / 1000; ++i) {
        const auto v = qint16(12000 * std::sin(2 * std::numbers::pi * hertz * i / kFileRate));
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    return samples;
}

double hertzOf(char label)
{
    for (const Tone& t : kTones)
        if (t.label == label)
            return t.hertz;
    return 0;
}

// 16-bit mono samples as a big-endian AIFF file; the rate is an 80-bit float.
QByteArray asAiff(QByteArray samples, quint32 rate)
{
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        std::swap(samples[i], samples[i + 1]);
    int exponent = 31;
    while (!(rate >> exponent))
        --exponent;
    QByteArray aiff;
    QDataStream be(&aiff, QIODevice::WriteOnly);
    be.writeRawData("FORM", 4);
    be << quint32(4 + 26 + 16 + samples.size());
    be.writeRawData("AIFFCOMM", 8);
    be << quint32(18) << quint16(1) << quint32(samples.size() / 2) << quint16(16) << quint16(16383 + exponent)
       << (quint64(rate) << (63 - exponent));
    be.writeRawData("SSND", 4);
    be << quint32(8 + samples.size()) << quint32(0) << quint32(0);
    be.writeRawData(samples.constData(), int(samples.size()));
    return aiff;
}

void writeFiles(const QString& dir)
{
    for (const TestFile& f : kFiles) {
        if (!f.tone || QLatin1String(f.name) == QLatin1String("aiff.wav"))
            continue;
        const QByteArray sound = toneSamples(hertzOf('M'), 0, kMarkerMs) + toneSamples(hertzOf(f.tone), kMarkerMs, f.audibleMs);
        const quint32 dataBytes = f.tone == 'D' ? 200u << 20 : quint32(sound.size());
        const bool overlong = QLatin1String(f.name) == QLatin1String("overlong.wav");
        QFile out(dir + '/' + f.name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(waveHeader(overlong ? dataBytes * 10 : dataBytes) + sound);
        QVERIFY(out.resize(44 + dataBytes)); // the big file's silence is sparse
    }
    for (const char* name : {"/empty.wav", "/empty.conf"}) {
        QFile empty(dir + name);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    QFile truncated(dir + "/truncated.wav");
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    truncated.write(waveHeader(40000).left(30));
    QFile random(dir + "/random.wav");
    QVERIFY(random.open(QIODevice::WriteOnly));
    std::mt19937 bytes(5);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char& c : noise)
        c = char(bytes());
    random.write(noise);
    // Format tag 0x0055: MPEG layer 3 data inside a wave file.
    QFile notPcm(dir + "/not_pcm.wav");
    QVERIFY(notPcm.open(QIODevice::WriteOnly));
    notPcm.write(waveHeader(quint32(noise.size()), 0x0055) + noise);
    const QByteArray cSound = toneSamples(hertzOf('M'), 0, kMarkerMs) + toneSamples(hertzOf('C'), kMarkerMs, 500);
    QFile fast(dir + "/fast.wav");
    QVERIFY(fast.open(QIODevice::WriteOnly));
    fast.write(waveHeader(quint32(cSound.size()), 1, 5636130) + cSound);
    for (const auto& [name, rate] : {std::pair{"/aiff.wav", kFileRate}, std::pair{"/fast_aiff.wav", 5636130}}) {
        QFile aiff(dir + name);
        QVERIFY(aiff.open(QIODevice::WriteOnly));
        aiff.write(asAiff(cSound, quint32(rate)));
    }
    QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo.wav").constData(), 0600), 0);
    // A directory whose name holds a backslash, with a recording in it.
    QVERIFY(QDir(dir).mkdir("back\\slash"));
    QVERIFY(QFile::copy(dir + "/c.wav", dir + "/back\\slash/c.wav"));
}

// A run of equal window labels: a tone's letter, or '.' for silence, '?'
// for sound that is none of the tones.
struct Run {
    char label;
    int ms;
};

char labelOf(const qint16* frames)
{
    double energy = 0;
    for (int i = 0; i < kWindow; ++i)
        energy += double(frames[2 * i]) * frames[2 * i];
    if (std::sqrt(energy / kWindow) < 300)
        return '.';
    // Goertzel at each tone; the tones lie on the window's 50 Hz bins, so a
    // pure tone puts all of its energy into its own bin.
    for (const Tone& t : kTones) {
        const double k = 2 * std::cos(2 * std::numbers::pi * t.hertz / kDeviceRate);
        double s1 = 0, s2 = 0;
        for (int i = 0; i < kWindow; ++i) {
            const double s0 = frames[2 * i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (2 * power / (double(kWindow) * energy) > 0.6)
            return t.label;
    }
    return '?';
}

void append(std::vector<Run>& runs, Run run)
{
    if (!runs.empty() && runs.back().label == run.label)
        runs.back().ms += run.ms;
    else
        runs.push_back(run);
}

std::vector<Run> heard(const QByteArray& raw)
{
    const auto* frames = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 4;
    std::vector<Run> windows;
    for (qsizetype w = 0; w + kWindow <= count; w += kWindow)
        append(windows, {labelOf(frames + 2 * w), kWindowMs});
    // A window that straddles a change of tone belongs to neither.
    std::vector<Run> runs;
    for (const Run& r : windows)
        if (r.ms > kWindowMs)
            append(runs, r);
    // Silence before the first sound is the device starting; after the last,
    // the wait for the device to close.
    if (!runs.empty() && runs.front().label == '.')
        runs.erase(runs.begin());
    if (!runs.empty() && runs.back().label == '.')
        runs.pop_back();
    return runs;
}

struct Step {
    QString path;
    int waitMs;
};

std::vector<Run> expected(const std::vector<Step>& steps)
{
    std::vector<Run> runs;
    for (const Step& step : steps) {
        const TestFile& f = fileNamed(step.path.section('\\', -1));
        const int played = std::min(step.waitMs, f.audibleMs);
        if (played > 0) {
            append(runs, {'M', std::min(played, kMarkerMs)});
            if (played > kMarkerMs)
                append(runs, {f.tone, played - kMarkerMs});
        }
        if (step.waitMs > played)
            append(runs, {'.', step.waitMs - played});
    }
    if (!runs.empty() && runs.back().label == '.')
        runs.pop_back();
    return runs;
}

QString describe(const std::vector<Run>& runs)
{
    QStringList parts;
    for (const Run& r : runs)
        parts << QStringLiteral("%1 %2 ms").arg(r.label).arg(r.ms);
    return parts.join(", ");
}

bool sameSound(const std::vector<Run>& got, const std::vector<Run>& want)
{
    if (got.size() != want.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The disk driver keeps time with sleeps, and a loaded machine
        // stretches them, so lengths are loose: still far apart for a file
        // cut off after 200 ms and one played for its full 1900 ms.
        if (got[i].label != want[i].label || std::abs(got[i].ms - want[i].ms) > 80 + want[i].ms / 4)
            return false;
    }
    return true;
}

int playExpectingSilence(int argc, char** argv)
{
    const auto start = Clock::now();
    bool anyStarted = false;
    for (int round = 0; round < 2; ++round)
        for (int i = 2; i < argc; ++i)
            anyStarted |= sndPlaySound(argv[i], kFlags);
    closeSoundDevice();
    const bool quick = Clock::now() - start < std::chrono::seconds(2);
    return !anyStarted && quick ? 0 : 1;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class TestSoundDevice : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The Windows form of a path in the test directory.
    QString windowsPath(const char* name) const { return dir_.path() + '\\' + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        writeFiles(dir_.path());
    }

    // The first slot, so that the libraries are still loading: the window
    // starts loading them after its first paint, and a click can come at
    // once. It plays, and the load and the click share nothing unguarded
    // (the ThreadSanitizer build runs this).
    void aClickWhileTheLibrariesLoad()
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_.filePath("loading.raw")));
        prepareSoundDevice();
        QVERIFY(sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        QVERIFY(soundIsPlaying());
        closeSoundDevice();
        QVERIFY(!soundIsPlaying());
    }

    // SDL's audio starts but no device opens (ALSA with no card); shutting
    // it down is left to the device's worker. Closing waits for that, so
    // the next call opens at once, without the second's wait.
    void aFailedOpenIsReleasedBeforeTheNextOpen()
    {
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(dir_.filePath("empty.conf")));
        qputenv("SDL_AUDIODRIVER", "alsa");
        QVERIFY(!sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        QVERIFY(!soundIsPlaying());
        closeSoundDevice();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_.filePath("released.raw")));
        QVERIFY(sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        QVERIFY(soundIsPlaying());
        closeSoundDevice();
    }

    void failedOpenIsRetried_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::newRow("SDL's audio does not start") << QByteArray("no-such-driver");
        QTest::newRow("no device opens, the worker shuts the audio down") << QByteArray("alsa");
    }

    void failedOpenIsRetried()
    {
        QFETCH(QByteArray, driver);
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(dir_.filePath("empty.conf")));
        qputenv("SDL_AUDIODRIVER", driver);
        QVERIFY(!sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        // The device turns up; within a second of the failure nobody looks,
        // after it the next call finds it.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_.filePath("retry.raw")));
        QVERIFY(!sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        QVERIFY(sndPlaySound(windowsPath("c.wav").toStdString(), kFlags));
        closeSoundDevice();
    }

    void playback_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        const auto w = [this](const char* name) { return windowsPath(name); };
        // The program in the root directory joins "/" and "\name".
        const auto root = [this](const char* name) { return dir_.path() + "/\\" + name; };
        const struct {
            const char* name;
            std::vector<Step> steps;
        } cases[] = {
            {"plays the file from its start", {{w("a.wav"), 2300}}},
            {"root form of the path, two separators in a row", {{root("c.wav"), 800}}},
            {"a directory whose name holds a backslash", {{dir_.path() + "/back\\slash\\c.wav", 800}}},
            {"a second call cuts off the first", {{w("a.wav"), 300}, {w("b.wav"), 2300}}},
            {"the same file again restarts it", {{w("b.wav"), 400}, {w("b.wav"), 2300}}},
            {"unplayable files are silent, the next good one plays",
             {{w("c.wav"), 700}, {w("missing.wav"), 300}, {w("c.wav"), 700}, {w("empty.wav"), 300}, {w("c.wav"), 700},
              {w("truncated.wav"), 300}, {w("c.wav"), 700}, {w("random.wav"), 300}, {w("c.wav"), 700},
              {w("not_pcm.wav"), 300}, {w("c.wav"), 700}, {w("fast.wav"), 300}, {w("c.wav"), 700},
              {w("fast_aiff.wav"), 300}, {w("c.wav"), 700}, {w("fifo.wav"), 300}, {w("c.wav"), 700}}},
            {"a header that claims more than the file holds plays what is there", {{w("overlong.wav"), 800}, {w("c.wav"), 700}}},
            {"an AIFF file named .wav plays", {{w("aiff.wav"), 800}, {w("c.wav"), 700}}},
            {"a 200 MB file starts at once and is cut off", {{w("big.wav"), 600}, {w("c.wav"), 700}}},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.steps;
    }

    void playback()
    {
        QFETCH(std::vector<Step>, steps);
        const QString output = dir_.filePath(QStringLiteral("%1.raw").arg(QTest::currentDataTag()).replace(' ', '_'));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));

        // Also closed when a step fails, so that the next row has its own.
        auto closeOnFailure = qScopeGuard([] { closeSoundDevice(); });
        for (const Step& step : steps) {
            const auto start = Clock::now();
            const bool started = sndPlaySound(step.path.toStdString(), kFlags);
            // A hang detector, not a timing test.
            QVERIFY2(Clock::now() - start < std::chrono::seconds(1), qPrintable(step.path));
            QCOMPARE(started, fileNamed(step.path.section('\\', -1)).tone != 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(step.waitMs));
        }
        closeOnFailure.dismiss();
        closeSoundDevice();

        QFile raw(output);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const std::vector<Run> got = heard(raw.readAll());
        const std::vector<Run> want = expected(steps);
        QVERIFY2(sameSound(got, want), qPrintable("heard " + describe(got) + "\nwanted " + describe(want)));
    }

    // The tests that start a child come last: once this process has
    // started one, ThreadSanitizer stops it at its next new thread (SDL's
    // audio thread), "starting new threads after multi-threaded fork".

    // Inputs the fuzz run found (tests/fuzz/run.sh), kept as they were: each
    // is refused, at once. In a child, so that one that kills the process
    // (one did, with SIGFPE) fails here by name.
    void foundByFuzzing_data()
    {
        QTest::addColumn<QString>("path");
        const QDir found(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fuzz/found"));
        const QStringList names = found.entryList(QDir::Files);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << found.filePath(name);
    }

    void foundByFuzzing()
    {
        QFETCH(QString, path);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", dir_.filePath("found.raw"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--play-expecting-silence", QFileInfo(path).path() + '\\' + QFileInfo(path).fileName()});
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, "the call crashed");
        QCOMPARE(child.exitCode(), 0); // silent, and quick
    }

    // A named pipe that has a writer, which sends nothing: opening it does
    // not block, but a read would wait for good, so it must not be read.
    // In a child, so that a call that blocks shows as a child that does not
    // end, rather than as a test that never ends.
    void aPipeWithAWriterIsNotRead()
    {
        const QByteArray fifo = QFile::encodeName(dir_.filePath("held_fifo.wav"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(writer >= 0);
        auto closeWriter = qScopeGuard([writer] { ::close(writer); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", dir_.filePath("held_fifo.raw"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--play-expecting-silence", windowsPath("held_fifo.wav")});
        const bool ended = child.waitForFinished(10000);
        if (!ended)
            child.kill();
        QVERIFY2(ended, "the call read the pipe and waited for its writer");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void noSoundDevice_data()
    {
        QTest::addColumn<QStringList>("environment");
        // An empty ALSA configuration has no devices, whatever the machine
        // has; ALSA still complains about it on stderr if let.
        const QString noAlsa = "ALSA_CONFIG_PATH=" + dir_.filePath("empty.conf");
        const QString noPulse = "PULSE_SERVER=unix:" + dir_.filePath("no-such-socket");
        QTest::newRow("no sound server, no sound card") << QStringList{noAlsa, noPulse};
        QTest::newRow("ALSA alone, with no card") << QStringList{noAlsa, "SDL_AUDIODRIVER=alsa"};
        QTest::newRow("a driver that does not exist") << QStringList{"SDL_AUDIODRIVER=no-such-driver"};
    }

    void noSoundDevice()
    {
        QFETCH(QStringList, environment);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("SDL_AUDIODRIVER");
        env.remove("SDL_DISKAUDIOFILE");
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--play-expecting-silence", windowsPath("c.wav"), windowsPath("missing.wav"), windowsPath("a.wav")});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.readAllStandardError(), QByteArray());
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0); // silent, and quick
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write-test-files") == 0) {
        writeFiles(QFile::decodeName(argv[2]));
        return QFile::exists(QFile::decodeName(argv[2]) + "/back\\slash/c.wav") ? 0 : 1; // the last one written
    }
    if (argc >= 2 && qstrcmp(argv[1], "--play-expecting-silence") == 0)
        return playExpectingSilence(argc, argv);
    QCoreApplication app(argc, argv);
    TestSoundDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sound_device.moc"
