// Real playback through SDL's disk driver, which writes what it mixes, at
// the pace of a sound card, to a file (16-bit stereo at 44 100 Hz): here a
// named pipe that the test reads as it fills, since every sound that starts
// in silence gets a device of its own, which opens the file anew. The
// test plays generated tone files and reads what came through in 20 ms windows,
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
// Run with --play FILE...: the child that the no-device, pipe and
// broken-file tests start; it plays each file twice, each time until it
// ends, and exits with kRefused if no call started a sound, kPlayed if
// every sound it started ended by itself, 1 if anything took too long.
//
// Run with --play-many COUNT: the child of the descriptor test, under a low
// limit of open files.

#include "sound/sound_device.h"
#include "support/child_process.h"

#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel::sound;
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
    {"not_pcm.wav", 0, 0},   // MPEG layer 3 data in a wave file, which the classic call leaves to codecs it lacks
    {"aiff.wav", 0, 0},      // c.wav's sound as AIFF: not a wave file, so silent as with the classic call
    // c.wav, and its AIFF, claiming 5.6 MHz: SDL's resampler once computed
    // a negative buffer size for it (the fuzz run found the wave one).
    {"fast.wav", 0, 0},
    {"fast_aiff.wav", 0, 0},
    {"fifo.wav", 0, 0},      // a named pipe nobody writes to: opening it must not block
    {"overlong.wav", 'C', 500}, // its header claims ten times the data it holds
    // c.wav's sound in the first two of 256 channels: SDL keeps a channel
    // count in 8 bits, where 256 is 0, so it must never see this one.
    {"channels_256.wav", 'C', 500},
};

// The child's exit codes.
constexpr int kRefused = 0;
constexpr int kPlayed = 3;

const TestFile& fileNamed(const QString& name)
{
    for (const TestFile& f : kFiles)
        if (name == QLatin1String(f.name))
            return f;
    qFatal("no test file %s", qPrintable(name));
}

QByteArray waveHeader(quint32 dataBytes, quint16 format = 1, quint32 rate = kFileRate, quint16 channels = 1)
{
    QByteArray h;
    QDataStream out(&h, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << format << channels << rate << quint32(rate * 2 * channels) << quint16(2 * channels)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    return h;
}

// 16-bit mono samples in the first two of `channels` channels, the rest silent.
QByteArray spreadOver(const QByteArray& mono, int channels)
{
    QByteArray frames(mono.size() * channels, '\0');
    for (qsizetype i = 0; i < mono.size() / 2; ++i)
        for (int c = 0; c < 2; ++c) {
            frames[(i * channels + c) * 2] = mono[2 * i];
            frames[(i * channels + c) * 2 + 1] = mono[2 * i + 1];
        }
    return frames;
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
        if (!f.tone || QLatin1String(f.name) == QLatin1String("channels_256.wav"))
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
    QFile wide(dir + "/channels_256.wav");
    QVERIFY(wide.open(QIODevice::WriteOnly));
    const QByteArray wideSound = spreadOver(cSound, 256);
    wide.write(waveHeader(quint32(wideSound.size()), 1, kFileRate, 256) + wideSound);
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

// The runs of sound in what the driver wrote, silence left out: between two
// sounds that each opened a device nothing is written at all, so only the
// sounds and their lengths can be compared.
std::vector<Run> heard(const QByteArray& raw)
{
    const auto* frames = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 4;
    std::vector<Run> windows;
    for (qsizetype w = 0; w + kWindow <= count; w += kWindow)
        append(windows, {labelOf(frames + 2 * w), kWindowMs});
    // A window that straddles a change of tone belongs to neither. So do
    // two: a device being closed writes a buffer of silence or two into the
    // same pipe, which may fall just after the next device's first buffer.
    std::vector<Run> runs;
    for (const Run& r : windows) {
        const bool straddle = r.ms <= kWindowMs || (r.label == '?' && r.ms <= 2 * kWindowMs);
        if (!straddle && r.label != '.')
            append(runs, r);
    }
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
    }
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

// SDL's disk driver writing into a named pipe, read as it fills: every
// device the sound call opens in turn writes its part into the same pipe.
class DiskOutput {
public:
    explicit DiskOutput(const QString& path) : path_(QFile::encodeName(path))
    {
        if (::mkfifo(path_.constData(), 0600) != 0)
            return;
        // Read and write: the pipe never reads as ended between two
        // devices, and a device's open never waits for a reader.
        fd_ = ::open(path_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return;
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", path_);
        reader_ = std::thread([this] {
            while (!stopping_) {
                pollfd ready{fd_, POLLIN, 0};
                if (::poll(&ready, 1, 20) > 0)
                    drain();
            }
        });
    }

    ~DiskOutput() { finish(); }

    bool isOpen() const { return fd_ >= 0; }

    qsizetype size()
    {
        const std::lock_guard lock(mutex_);
        return bytes_.size();
    }

    // Everything written so far; call once the devices are closed.
    QByteArray finish()
    {
        if (reader_.joinable()) {
            stopping_ = true;
            reader_.join();
            drain();
        }
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(path_.constData());
            fd_ = -1;
        }
        const std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    void drain()
    {
        char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            const std::lock_guard lock(mutex_);
            bytes_.append(buffer, got);
        }
    }

    QByteArray path_;
    int fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread reader_;
    std::mutex mutex_;
    QByteArray bytes_;
};

// Waits, at most `limit`, until nothing plays.
bool waitUntilSilent(std::chrono::milliseconds limit)
{
    const auto until = Clock::now() + limit;
    while (soundIsPlaying()) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int play(int argc, char** argv)
{
    const auto start = Clock::now();
    bool anyStarted = false, allEnded = true;
    for (int round = 0; round < 2; ++round)
        for (int i = 2; i < argc; ++i) {
            // Without SND_ASYNC the call says whether the sound was heard.
            const bool started = sndPlaySound(argv[i], SND_NODEFAULT);
            anyStarted |= started;
            allEnded &= waitUntilSilent(std::chrono::seconds(2));
        }
    closeSoundDevice();
    if (!allEnded || Clock::now() - start > std::chrono::seconds(8))
        return 1;
    return anyStarted ? kPlayed : kRefused;
}

int openDescriptors()
{
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds))
            count += entry->d_name[0] != '.';
        ::closedir(fds);
    }
    return count - 1; // the directory's own
}

// COUNT rounds of three clicks: a sentence, another that cuts it off, and
// one whose file is missing, which stops it and closes the device. Every
// sentence must start, and once the device is closed the open files must
// be those before the first round.
int playMany(const char* dir, int count)
{
    const rlimit low{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0)
        return 1;
    const std::string a = std::string(dir) + "\\a.wav", b = std::string(dir) + "\\b.wav",
                      missing = std::string(dir) + "\\missing.wav";
    // The libraries and SDL's audio opened once, as the program's first
    // click opens them.
    if (!sndPlaySound(a, SND_NODEFAULT))
        return 2;
    closeSoundDevice();
    const int before = openDescriptors();
    for (int round = 0; round < count; ++round) {
        if (!sndPlaySound(a, kFlags) || !sndPlaySound(b, kFlags)) {
            std::fprintf(stderr, "round %d: a sentence did not start\n", round + 1);
            return 3;
        }
        if (sndPlaySound(missing, SND_NODEFAULT))
            return 4;
    }
    closeSoundDevice();
    const int after = openDescriptors();
    if (after != before) {
        std::fprintf(stderr, "%d files open before the rounds, %d after\n", before, after);
        return 5;
    }
    return 0;
}

// This program as the child that plays, with the given environment and
// arguments; nothing, with the reason, when it crashed or did not end in
// time.
std::optional<quorvel::test::ChildRun> runChild(const QProcessEnvironment& env, const QStringList& arguments, QString& failure)
{
    return quorvel::test::runChild(QCoreApplication::applicationFilePath(), arguments, env, 20000, failure);
}

QProcessEnvironment diskEnvironment(const QString& output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", output);
    return env;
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

    // No device opens (ALSA with no card). A click hands its sound over at
    // once and the open fails on the device's worker, which then shuts SDL's
    // audio down; closing waits for that, so the next call opens at once,
    // without the second's wait.
    void aFailedOpenIsReleasedBeforeTheNextOpen()
    {
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(dir_.filePath("empty.conf")));
        qputenv("SDL_AUDIODRIVER", "alsa");
        sndPlaySound(windowsPath("c.wav").toStdString(), kFlags);
        QVERIFY2(waitUntilSilent(std::chrono::seconds(5)), "a sound plays with no device");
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
        sndPlaySound(windowsPath("c.wav").toStdString(), kFlags);
        QVERIFY2(waitUntilSilent(std::chrono::seconds(5)), "a sound plays with no device");
        // The device turns up, and the next call finds it: a failure costs
        // the window nothing, so nothing holds the next attempt back.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_.filePath("retry.raw")));
        QVERIFY(sndPlaySound(windowsPath("c.wav").toStdString(), SND_NODEFAULT));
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
            {"a click whose file is missing stops the sound", {{w("a.wav"), 300}, {w("missing.wav"), 600}}},
            {"a click whose file is unplayable stops the sound", {{w("a.wav"), 300}, {w("random.wav"), 600}}},
            {"unplayable files are silent, the next good one plays",
             {{w("c.wav"), 700}, {w("missing.wav"), 300}, {w("c.wav"), 700}, {w("empty.wav"), 300}, {w("c.wav"), 700},
              {w("truncated.wav"), 300}, {w("c.wav"), 700}, {w("random.wav"), 300}, {w("c.wav"), 700},
              {w("not_pcm.wav"), 300}, {w("c.wav"), 700}, {w("fast.wav"), 300}, {w("c.wav"), 700},
              {w("fast_aiff.wav"), 300}, {w("c.wav"), 700}, {w("fifo.wav"), 300}, {w("c.wav"), 700},
              {w("aiff.wav"), 300}, {w("c.wav"), 700}}},
            {"a header that claims more than the file holds plays what is there", {{w("overlong.wav"), 800}, {w("c.wav"), 700}}},
            {"256 channels: the first two are heard", {{w("channels_256.wav"), 800}, {w("c.wav"), 700}}},
            {"a 200 MB file starts at once and is cut off", {{w("big.wav"), 600}, {w("c.wav"), 700}}},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.steps;
    }

    void playback()
    {
        QFETCH(std::vector<Step>, steps);
        DiskOutput output(dir_.filePath(QStringLiteral("%1.raw").arg(QTest::currentDataTag()).replace(' ', '_')));
        QVERIFY(output.isOpen());

        // Also closed when a step fails, so that the next row has its own.
        auto closeOnFailure = qScopeGuard([] { closeSoundDevice(); });
        for (const Step& step : steps) {
            const qsizetype written = output.size();
            const auto start = Clock::now();
            QVERIFY(sndPlaySound(step.path.toStdString(), kFlags));
            // A hang detector, not a timing test.
            QVERIFY2(Clock::now() - start < std::chrono::seconds(1), qPrintable(step.path));
            // A sound starts once the worker has a device for it, which a
            // loaded machine (two cores, a sanitizer build) can delay by a
            // good part of a step: the step's time runs from its first
            // buffer, as a listener's would. An unplayable file is over as
            // soon as the worker has looked at it.
            const bool plays = fileNamed(step.path.section('\\', -1)).tone != 0;
            for (int i = 0; i < 2000 && output.size() == written && soundIsPlaying(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QVERIFY2((output.size() > written) == plays, qPrintable(step.path));
            std::this_thread::sleep_for(std::chrono::milliseconds(step.waitMs));
        }
        // Every row ends in silence, and then no device is left writing:
        // nothing wakes up between sentences.
        QVERIFY2(waitUntilSilent(std::chrono::seconds(5)), "the last sound did not end");
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last device closing
        const qsizetype closedAt = output.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QVERIFY2(output.size() == closedAt, "a device still writes while nothing plays");
        closeOnFailure.dismiss();
        closeSoundDevice();

        const std::vector<Run> got = heard(output.finish());
        const std::vector<Run> want = expected(steps);
        QVERIFY2(sameSound(got, want), qPrintable("heard " + describe(got) + "\nwanted " + describe(want)));
    }

    // The rate and channel limits, on both sides: what is played, and what
    // is refused before it reaches SDL. Each file holds a tenth of a second.
    void limits_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("plays");
        QTest::newRow("1000 Hz, the lowest rate") << 1000 << 1 << true;
        QTest::newRow("999 Hz") << 999 << 1 << false;
        QTest::newRow("384 kHz, the highest rate") << 384000 << 2 << true;
        QTest::newRow("384001 Hz") << 384001 << 2 << false;
        QTest::newRow("1024 channels") << 22050 << 1024 << true;
        QTest::newRow("1025 channels") << 22050 << 1025 << false;
        QTest::newRow("no channels") << 22050 << 0 << false;
    }

    void limits()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(bool, plays);
        const QString name = QStringLiteral("limit_%1_%2.wav").arg(rate).arg(channels);
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const quint32 dataBytes = quint32(rate / 10 * std::max(channels, 1) * 2);
        file.write(waveHeader(dataBytes, 1, quint32(rate), quint16(channels)) + QByteArray(qsizetype(dataBytes), '\x10'));
        file.close();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
        QCOMPARE(sndPlaySound((dir_.path() + '\\' + name).toStdString(), SND_NODEFAULT), plays);
        QVERIFY2(waitUntilSilent(std::chrono::seconds(5)), "the sound did not end");
        closeSoundDevice();
    }

    // Inputs the fuzz run found (tests/fuzz/run.sh), kept as they were, and
    // headers that crashed the program before the sound path was a decoder
    // built for untrusted files: 256 channels and its multiples, which SDL
    // counts as none, and a chunk of odd length followed, where a reader
    // that ignores the pad byte looks next, by a format of no channels. Each
    // is played in a child, so that one that kills the process (they did,
    // with SIGFPE) fails here by name. Those that are well-formed play and
    // end; the rest are refused.
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("verdict");
        const QDir found(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fuzz/found"));
        const QStringList names = found.entryList(QDir::Files);
        QVERIFY(!names.isEmpty());
        const QStringList wellFormed{"channels_256.wav", "channels_512.wav", "channels_768.wav"};
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << found.filePath(name) << (wellFormed.contains(name) ? kPlayed : kRefused);
    }

    void brokenFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, verdict);
        QString failure;
        const auto child = runChild(diskEnvironment(dir_.filePath("found.raw")),
                                    {"--play", QFileInfo(path).path() + '\\' + QFileInfo(path).fileName()}, failure);
        QVERIFY2(child, qPrintable(failure));
        QVERIFY2(child->exitCode == verdict, qPrintable(QStringLiteral("wanted exit code %1, but ").arg(verdict) + child->describe()));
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
        QString failure;
        const auto child = runChild(diskEnvironment(dir_.filePath("held_fifo.raw")), {"--play", windowsPath("held_fifo.wav")}, failure);
        QVERIFY2(child, qPrintable(failure + " (the call read the pipe and waited for its writer?)"));
        QVERIFY2(child->exitCode == kRefused, qPrintable(QStringLiteral("wanted exit code %1, but ").arg(kRefused) + child->describe()));
    }

    // Hundreds of plays, each cut off, under a low limit of open files: each
    // starts, and none leaves a file or a device behind.
    void nothingGrowsPerPlay()
    {
        QString failure;
        const auto child = runChild(diskEnvironment("/dev/null"), {"--play-many", "300", dir_.path()}, failure);
        QVERIFY2(child, qPrintable(failure));
        QVERIFY2(child->exitCode == 0, qPrintable(child->describe()));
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

    // Nothing plays, every call returns at once, and nothing is printed.
    void noSoundDevice()
    {
        QFETCH(QStringList, environment);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("SDL_AUDIODRIVER");
        env.remove("SDL_DISKAUDIOFILE");
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QString failure;
        const auto child =
            runChild(env, {"--play", windowsPath("c.wav"), windowsPath("missing.wav"), windowsPath("a.wav")}, failure);
        QVERIFY2(child, qPrintable(failure));
        QCOMPARE(child->output(), QByteArray());
        // The first call hands its sound over before the device fails to
        // open; no sound plays, and it ends at once.
        QVERIFY2(child->exitCode == kRefused || child->exitCode == kPlayed, qPrintable(child->describe()));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write-test-files") == 0) {
        writeFiles(QFile::decodeName(argv[2]));
        return QFile::exists(QFile::decodeName(argv[2]) + "/back\\slash/c.wav") ? 0 : 1; // the last one written
    }
    if (argc >= 2 && qstrcmp(argv[1], "--play") == 0)
        return play(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--play-many") == 0)
        return playMany(argv[3], std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    TestSoundDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sound_device.moc"
