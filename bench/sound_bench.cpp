// The "Say it" buttons measured at a sound server's null sink, PulseAudio's
// or PipeWire's: run by bench/sound_bench.sh, which starts the server and
// runs this once for each figure it gathers.
//
//   quorvel_sound_bench SERVER SINK clicks CLICKS [--load] [--recorder-latency L]
//   quorvel_sound_bench SERVER SINK first-click [--load]
//   quorvel_sound_bench SERVER SINK tone FILE SECONDS RUNS [--load]
//
// SERVER is pulseaudio or pipewire, SINK the null sink. --load starts two
// busy loops per core, at nice 0 like everything else here, before
// anything else. --recorder-latency is the recorder's BLOCK_MS or
// NODE_LATENCY (monitor_recorder.cpp).
//
// Every time below is taken at the server: bench_monitor_recorder records
// the sink's monitor and stamps each block it hands over with the moment
// the sink plays the block's first sample, by the server's own clock, and
// a sample's moment is its block's plus its place in the block. No sample
// count is carried from block to block: a server whose clock runs apart
// from the machine's, or that skips or repeats cycles, moves no time but
// its own block's. A click is timed as the window thread starts it.
//
// - clicks: the run's first click, then CLICKS clicks on "Powiedz po
//   Polsku/Say it in Polish", each in silence after a subject click has
//   shown the next entry: the time from the click to the recording's first
//   voiced sample at the server (-40 dBFS, tests/support/wave_file.h), and
//   the window thread's time in the click. Then the yardsticks: the
//   recorder's reference stream, made as the engine makes a sentence's
//   (from its request and from its uncorking to its first voiced sample,
//   how far the server's own timing of it is from the monitor's, and how
//   much of the 100 ms tone the monitor heard), the same stream uncorked
//   500 ms after it was made, as a stream made ahead of the click would
//   be, and paplay playing the same sound as a file (from its start).
//   What the server grants a stream made as the engine's, for a 10 s
//   sentence and for the 4 MB it asks at most. Then cut-offs, each
//   through the call a click makes: a sentence from silence, a sentence
//   cut off by a click whose file is missing, and one cut off by the next
//   sentence, timed from the cutting call to the first 15 ms of silence at
//   the server and to the new sentence's first voiced sample. While a
//   sentence plays, what the server says of the engine's stream and of
//   the sink, and PipeWire's quantum. Without --load, last: the click
//   with a 1 MB text in Text2, the call given a 200 MB wave file, and what
//   the process spends in 10 s of silence after a sentence ended by itself
//   and after one was cut off, the recorder stopped first.
// - first-click: a new window, and the click made as soon as it is
//   exposed: its time to the first voiced sample and on the window thread.
// - tone: a steady tone of SECONDS played RUNS times through the call a
//   click makes; every silence of 5 ms or more between its first and its
//   last voiced sample at the server is a gap: the tone has none of its
//   own. Also how late the server's blocks reached the recorder, and how
//   often its clock jumped: a null sink that runs late mixes what it owes
//   at once and leaves no silence, where a sound card would have run dry.
//
// QUORVEL_BENCH_VERBOSE=1 prints, on the standard error, the blocks around
// every outlier: stamp, frames, arrival after the stamp, loudest sample.

#include "idle_cost.h"
#include "monitor_blocks.h"

#include "app/form1.h"
#include "app/module1.h"
#include "catalogue/phrase_catalogue.h"
#include "sound/mod_sound.h"
#include "sound/pulse_output.h"
#include "sound/sound_device.h"
#include "sound/sound_lookup.h"
#include "support/wave_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kVoiced = float(test::kVoicedSample) / 32768.0f;
constexpr double kGapMs = 5;      // a silence this long in a steady tone is a gap
constexpr double kCutSilenceMs = 15; // a silence this long after a cut-off is the sentence's end

// Now, in the milliseconds of the recorder's stamps (CLOCK_MONOTONIC).
double nowMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void wait(int ms)
{
    QTest::qWait(ms);
}

// The value that `fraction` of the samples do not exceed (nearest rank).
double percentile(std::vector<double> v, double fraction)
{
    std::sort(v.begin(), v.end());
    const auto rank = std::size_t(std::ceil(fraction * double(v.size())));
    return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// "median X ms, p90 Y, p99 Z, min, max" of a non-empty list.
std::string spread(const std::vector<double>& v)
{
    char text[200];
    std::snprintf(text, sizeof text, "median %.1f ms, p90 %.1f, p99 %.1f, min %.1f, max %.1f", median(v), percentile(v, 0.9),
                  percentile(v, 0.99), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    return text;
}

// The directory of this program, where the build puts the recordings and
// the recorder; known before the application object is.
std::string appDir()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string self(path, std::size_t(length));
    return self.substr(0, self.rfind('/'));
}

// The classic call's path of a file in a directory: the directory, a
// backslash and the name.
std::string classicPath(const QString& dir, const QString& name)
{
    return (dir + QLatin1Char('\\') + name).toStdString();
}

// The early requests the engine's server stream asks for, which the
// recorder's streams made as the engine's ask for too.
QString requestMs()
{
    return QString::number(quorvel::sound::PulseOutput::kRequestMilliseconds);
}

// Stops whatever plays: a file that is not there plays nothing.
void stopSound()
{
    modSound::PlaySoundFile(appDir() + "\\no-such-file.wav");
}

// The busy loops of --load, each its own process, forked before this one
// has any thread.
class BusyLoops {
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0)
                for (;;)
                    asm volatile("" ::: "memory");
            if (pid > 0)
                loops_.push_back(pid);
        }
    }
    ~BusyLoops()
    {
        for (pid_t pid : loops_)
            kill(pid, SIGKILL);
        for (pid_t pid : loops_)
            waitpid(pid, nullptr, 0);
    }
    std::size_t size() const { return loops_.size(); }

private:
    std::vector<pid_t> loops_;
};

// What bench_monitor_recorder hands over, read on a thread of its own.
class Monitor {
public:
    struct Block {
        double serverMs;
        double arrivalMs;
        std::size_t first; // in samples_
        std::uint32_t frames;
        std::uint32_t rate;
        double endMs() const { return serverMs + 1000.0 * frames / rate; }
        double timeOf(std::size_t i) const { return serverMs + 1000.0 * double(i) / rate; }
    };

    // A silent stretch: from the first silent sample to the first voiced one.
    struct Silence {
        double fromMs = 0;
        double toMs = 0;
    };

    Monitor(const std::string& server, const std::string& sink, const std::string& latency)
    {
        const std::string recorder = appDir() + "/bench_monitor_recorder";
        std::vector<const char*> args{recorder.c_str(), "record", server.c_str(), sink.c_str()};
        if (!latency.empty())
            args.push_back(latency.c_str());
        args.push_back(nullptr);
        int fds[2];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipe(fds) != 0 || posix_spawn_file_actions_adddup2(&actions, fds[1], 1) != 0 ||
            posix_spawn_file_actions_addclose(&actions, fds[0]) != 0 ||
            posix_spawn(&pid_, recorder.c_str(), &actions, nullptr, const_cast<char**>(args.data()), environ) != 0) {
            std::fprintf(stderr, "cannot run %s\n", recorder.c_str());
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
        // The PulseAudio recorder writes nothing until the monitor keeps up
        // with the sink, which takes a second or two.
        const double deadline = nowMs() + 15'000;
        while (coveredUntil() < 0 || coveredUntil() < firstMs_ + 200) {
            if (nowMs() > deadline || ended_) {
                std::fprintf(stderr, "the recorder of the monitor hands nothing over\n");
                std::exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    ~Monitor()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        reader_.join(); // ends at the end of the pipe
        close(fd_);
    }

    // The server time up to which the recording reaches, or -1.
    double coveredUntil()
    {
        const std::lock_guard lock(mutex_);
        return blocks_.empty() ? -1 : blocks_.back().endMs();
    }

    // Waits, the event loop running, until the recording reaches `ms`.
    bool reach(double ms, int patienceMs = 5000)
    {
        const double deadline = nowMs() + patienceMs;
        while (coveredUntil() < ms) {
            if (nowMs() > deadline)
                return false;
            wait(2);
        }
        return true;
    }

    std::optional<double> firstVoiced(double fromMs, double toMs)
    {
        const std::lock_guard lock(mutex_);
        for (const Block& b : blocks_) {
            if (b.endMs() <= fromMs || b.serverMs > toMs)
                continue;
            for (std::size_t i = 0; i < b.frames; ++i) {
                const double t = b.timeOf(i);
                if (t >= fromMs && t <= toMs && std::fabs(samples_[b.first + i]) >= kVoiced)
                    return t;
            }
        }
        return std::nullopt;
    }

    // The first silence of at least minMs that starts at or after fromMs,
    // and ends before toMs or runs to it.
    std::optional<Silence> silenceAfter(double fromMs, double toMs, double minMs)
    {
        const std::lock_guard lock(mutex_);
        bool quiet = false;
        double quietSince = 0;
        for (const Block& b : blocks_) {
            if (b.endMs() <= fromMs || b.serverMs > toMs)
                continue;
            for (std::size_t i = 0; i < b.frames; ++i) {
                const double t = b.timeOf(i);
                if (t < fromMs || t > toMs)
                    continue;
                if (std::fabs(samples_[b.first + i]) >= kVoiced) {
                    if (quiet && t - quietSince >= minMs)
                        return Silence{quietSince, t};
                    quiet = false;
                } else if (!quiet) {
                    quiet = true;
                    quietSince = t;
                }
            }
        }
        if (quiet && toMs - quietSince >= minMs)
            return Silence{quietSince, toMs};
        return std::nullopt;
    }

    struct Gaps {
        int count = 0;         // silences of at least minMs between the first and last voiced sample
        double longestMs = 0;  // the longest of any silence there
        double soundingMs = 0; // first to last voiced sample
        int jumps = 0;         // blocks whose stamp is minMs or more past the end of the one before
        double latestMs = 0;   // the most a block reached the recorder after its stamp
        int late = 0;          // blocks that reached it minMs or more after their stamp
    };

    Gaps gaps(double fromMs, double toMs, double minMs)
    {
        const std::lock_guard lock(mutex_);
        Gaps g;
        std::optional<double> first, last;
        for (const Block& b : blocks_)
            for (std::size_t i = 0; i < b.frames; ++i) {
                const double t = b.timeOf(i);
                if (t >= fromMs && t <= toMs && std::fabs(samples_[b.first + i]) >= kVoiced) {
                    if (!first)
                        first = t;
                    last = t;
                }
            }
        if (!first)
            return g;
        g.soundingMs = *last - *first;
        std::size_t quiet = 0;
        std::uint32_t rate = 0;
        const Block* previous = nullptr;
        for (const Block& b : blocks_) {
            if (b.endMs() <= *first || b.serverMs > *last)
                continue;
            rate = b.rate;
            if (previous && b.serverMs - previous->endMs() >= minMs)
                ++g.jumps;
            previous = &b;
            g.latestMs = std::max(g.latestMs, b.arrivalMs - b.serverMs);
            if (b.arrivalMs - b.serverMs >= minMs)
                ++g.late;
            for (std::size_t i = 0; i < b.frames; ++i) {
                const double t = b.timeOf(i);
                if (t < *first || t > *last)
                    continue;
                if (std::fabs(samples_[b.first + i]) >= kVoiced) {
                    const double quietMs = 1000.0 * double(quiet) / rate;
                    if (quietMs >= minMs)
                        ++g.count;
                    g.longestMs = std::max(g.longestMs, quietMs);
                    quiet = 0;
                } else {
                    ++quiet;
                }
            }
        }
        return g;
    }

    // The frame counts of the blocks stamped between the two times, most
    // frequent first.
    std::vector<std::pair<std::uint32_t, int>> blockSizes(double fromMs, double toMs)
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::pair<std::uint32_t, int>> sizes;
        for (const Block& b : blocks_) {
            if (b.serverMs < fromMs || b.serverMs > toMs)
                continue;
            auto it = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == b.frames; });
            if (it == sizes.end())
                sizes.emplace_back(b.frames, 1);
            else
                ++it->second;
        }
        std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        return sizes;
    }

    // For QUORVEL_BENCH_VERBOSE: the blocks stamped between the two times,
    // each with its stamp, frames, arrival and loudest sample.
    void dump(const char* what, double fromMs, double toMs, double originMs)
    {
        const std::lock_guard lock(mutex_);
        std::fprintf(stderr, "%s, times from %.3f:", what, originMs);
        const Block* quietFrom = nullptr;
        const Block* quietTo = nullptr;
        const auto flush = [&] {
            if (quietFrom)
                std::fprintf(stderr, " [silent %.2f..%.2f]", quietFrom->serverMs - originMs, quietTo->endMs() - originMs);
            quietFrom = nullptr;
        };
        for (const Block& b : blocks_) {
            if (b.endMs() < fromMs || b.serverMs > toMs)
                continue;
            float peak = 0;
            for (std::size_t i = 0; i < b.frames; ++i)
                peak = std::max(peak, std::fabs(samples_[b.first + i]));
            const double late = b.arrivalMs - b.serverMs;
            if (peak < kVoiced && late < 2) {
                if (!quietFrom)
                    quietFrom = &b;
                quietTo = &b;
                continue;
            }
            flush();
            std::fprintf(stderr, " %.2f/%u/%+.2f/%.3f", b.serverMs - originMs, b.frames, late, peak);
        }
        flush();
        std::fprintf(stderr, "\n");
    }

    std::uint32_t rate()
    {
        const std::lock_guard lock(mutex_);
        return blocks_.empty() ? 0 : blocks_.back().rate;
    }

    // Forgets what was recorded so far: a long recording needs no more
    // memory than its last stretch.
    void clear()
    {
        const std::lock_guard lock(mutex_);
        blocks_.clear();
        samples_.clear();
    }

private:
    bool readFully(void* to, std::size_t bytes)
    {
        char* at = static_cast<char*>(to);
        while (bytes > 0) {
            const ssize_t got = ::read(fd_, at, bytes);
            if (got <= 0)
                return false;
            at += got;
            bytes -= std::size_t(got);
        }
        return true;
    }

    void read()
    {
        std::vector<float> buffer;
        for (;;) {
            MonitorBlockHeader header;
            if (!readFully(&header, sizeof header))
                break;
            buffer.resize(header.frames);
            if (!readFully(buffer.data(), sizeof(float) * header.frames))
                break;
            if (header.rate == 0)
                continue;
            const std::lock_guard lock(mutex_);
            if (firstMs_ < 0)
                firstMs_ = header.serverMs;
            blocks_.push_back(Block{header.serverMs, header.arrivalMs, samples_.size(), header.frames, header.rate});
            samples_.insert(samples_.end(), buffer.begin(), buffer.end());
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Block> blocks_;  // under the mutex
    std::vector<float> samples_; // under the mutex
    double firstMs_ = -1;        // under the mutex
    bool ended_ = false;         // under the mutex
};

// Milliseconds of silence at the start of a recording, read as the tests
// read the recordings; none for a file that is not one.
double leadIn(const QString& path)
{
    const std::optional<test::Wave> wave = test::readWave(path);
    if (!wave) {
        std::fprintf(stderr, "%s is not a 16-bit mono wave file: its lead-in is not taken off\n", qPrintable(path));
        return 0;
    }
    const qsizetype count = wave->samples.size() / 2;
    for (qsizetype i = 0; i < count; ++i)
        if (std::abs(qFromLittleEndian<qint16>(wave->samples.constData() + 2 * i)) >= test::kVoicedSample)
            return 1000.0 * double(i) / wave->rate;
    return 0;
}

// The 44-byte header of a 16-bit mono PCM wave file whose data, `dataBytes`
// long, follows it.
QByteArray waveHeader(quint32 rate, quint32 dataBytes)
{
    QByteArray header(44, '\0');
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian(quint32(36 + dataBytes), h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian(quint32(16), h + 16);
    qToLittleEndian(quint16(1), h + 20); // PCM
    qToLittleEndian(quint16(1), h + 22); // mono
    qToLittleEndian(rate, h + 24);
    qToLittleEndian(2 * rate, h + 28);
    qToLittleEndian(quint16(2), h + 32);
    qToLittleEndian(quint16(16), h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian(dataBytes, h + 40);
    return header;
}

// A 16-bit mono wave file at 22,050 Hz: `silentMs` of silence, then a sine
// of `hz` at `level` of full scale for `soundMs`.
bool writeTone(const QString& path, int silentMs, double hz, double level, int soundMs)
{
    constexpr int rate = 22050;
    const int silent = rate * silentMs / 1000, sound = int(std::int64_t(rate) * soundMs / 1000);
    QByteArray data(2 * (silent + sound), '\0');
    for (int i = 0; i < sound; ++i)
        qToLittleEndian(qint16(std::lround(level * 32767.0 * std::sin(2 * std::numbers::pi * hz * i / rate))),
                        data.data() + 2 * (silent + i));
    const QByteArray whole = waveHeader(rate, quint32(data.size())) + data;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(whole) == whole.size();
}

// What `pactl list sink-inputs` and `pactl list sinks` say of the engine's
// stream and of the sink, for one line of the output.
std::string serverView(const std::string& sink)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    const QString inputs = QString::fromUtf8(pactl.readAllStandardOutput());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
    pactl.waitForFinished(5000);
    const QString sinks = QString::fromUtf8(pactl.readAllStandardOutput());
    const auto ms = [](const QString& usec) { return QString::number(usec.toDouble() / 1000.0, 'f', 1); };
    QString view;
    for (const QString& input : inputs.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (!input.contains(QStringLiteral("application.name = \"Quorvel\"")))
            continue;
        const auto buffer = QRegularExpression(QStringLiteral("Buffer Latency: ([0-9.]+) usec")).match(input);
        const auto sinkLatency = QRegularExpression(QStringLiteral("Sink Latency: ([0-9.]+) usec")).match(input);
        view += QStringLiteral("the engine's stream: buffer latency %1 ms, sink latency %2 ms")
                    .arg(buffer.hasMatch() ? ms(buffer.captured(1)) : QStringLiteral("?"),
                         sinkLatency.hasMatch() ? ms(sinkLatency.captured(1)) : QStringLiteral("?"));
    }
    if (view.isEmpty())
        view = QStringLiteral("the engine's stream: not listed");
    for (const QString& entry : sinks.split(QStringLiteral("Sink #"), Qt::SkipEmptyParts)) {
        if (!entry.contains(QStringLiteral("Name: %1\n").arg(QString::fromStdString(sink))))
            continue;
        const auto latency = QRegularExpression(QStringLiteral("\tLatency: ([0-9.]+) usec, configured ([0-9.]+) usec")).match(entry);
        if (latency.hasMatch())
            view += QStringLiteral("; the sink's latency %1 ms, configured %2 ms").arg(ms(latency.captured(1)), ms(latency.captured(2)));
    }
    return view.toStdString();
}

struct Options {
    char* program = nullptr;
    std::string server, sink, mode, recorderLatency;
    std::vector<std::string> args;
    bool load = false;
};

// The click whose sentence is timed: a subject click shows the next entry,
// whose Polish recording the Polish button then plays. Gives the window
// thread's time in the click and the recording's lead-in.
struct Click {
    double clickedMs = 0;
    double windowMs = 0;
    double leadInMs = 0;
};

Click clickSentence(Form1& form)
{
    QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
    const PhraseEntry& shown = form.catalogue().entry(6, form.cursors().cursor(6));
    Click click;
    click.leadInMs = leadIn(QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(shown.polishWaveFile().substr(1)));
    click.clickedMs = nowMs();
    QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
    click.windowMs = nowMs() - click.clickedMs;
    return click;
}

// The first voiced sample at the server within a second of `fromMs`, as
// soon as the recording holds it.
std::optional<double> voicedAfter(Monitor& monitor, double fromMs)
{
    for (;;) {
        const bool covered = monitor.coveredUntil() >= fromMs + 1000;
        if (const std::optional<double> voiced = monitor.firstVoiced(fromMs, fromMs + 1000))
            return voiced;
        if (covered || nowMs() > fromMs + 6000)
            return std::nullopt;
        wait(2);
    }
}

int firstClick(const Options& o)
{
    Monitor monitor(o.server, o.sink, o.recorderLatency);
    const auto app = makeApplication(o.program);
    Form1* form = startUp(*app);
    if (!QTest::qWaitForWindowExposed(form)) {
        std::printf("first click: the window was not exposed\n");
        return 1;
    }
    const Click click = clickSentence(*form);
    const std::optional<double> voiced = voicedAfter(monitor, click.clickedMs);
    if (!voiced) {
        std::printf("first click after the window appears: no sound within a second, %.2f ms on the window thread\n", click.windowMs);
        return 0;
    }
    std::printf("first click after the window appears: %.1f ms to the first voiced sample (%.1f ms of it the recording's lead-in), "
                "%.2f ms on the window thread\n",
                *voiced - click.clickedMs, click.leadInMs, click.windowMs);
    return 0;
}

int tone(const Options& o)
{
    if (o.args.size() != 3)
        return 2;
    const std::string path = o.args[0];
    const int seconds = std::atoi(o.args[1].c_str());
    const int runs = std::atoi(o.args[2].c_str());
    Monitor monitor(o.server, o.sink, o.recorderLatency);
    const auto app = makeApplication(o.program);
    startUp(*app);
    wait(500);
    // paplay plays the same tone after each run, as the yardstick: gaps in
    // its playback too are the server's own, not the engine's.
    const auto report = [&](const char* who, int run, double started) {
        monitor.reach(started + seconds * 1000 + 1000);
        const Monitor::Gaps g = monitor.gaps(started, started + seconds * 1000 + 1000, kGapMs);
        std::printf("a %d s tone, run %d, %s: %d gaps of 5 ms or more, longest silence %.1f ms, %.0f ms sounding", seconds, run, who,
                    g.count, g.longestMs, g.soundingMs);
        std::printf("; blocks reached the recorder up to %.1f ms after their stamp, %d of them 5 ms or more late; %d jumps of 5 ms or "
                    "more in the server's clock\n",
                    g.latestMs, g.late, g.jumps);
        std::fflush(stdout);
        return g.count;
    };
    int engineClean = 0, paplayClean = 0;
    for (int run = 1; run <= runs; ++run) {
        monitor.clear();
        double started = nowMs();
        modSound::PlaySoundFile(path);
        wait(seconds * 1000 + 500);
        engineClean += report("the engine", run, started) == 0;
        monitor.clear();
        started = nowMs();
        QProcess::execute(QStringLiteral("paplay"), {QString::fromStdString(path)});
        wait(500);
        paplayClean += report("paplay", run, started) == 0;
    }
    std::printf("a %d s tone: %d of %d runs without a gap through the engine, %d of %d through paplay\n", seconds, engineClean, runs,
                paplayClean, runs);
    return 0;
}

void printReferences(Monitor& monitor, const QString& output, int holdMs)
{
    std::vector<double> fromRequest, fromUncork, claimApart, heard;
    const QRegularExpression line(QStringLiteral("created ([0-9.]+) uncorked ([0-9.]+) acknowledged ([0-9.]+) claimed ([-0-9.na]+)"));
    for (const QString& text : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        const double created = m.captured(1).toDouble(), uncorked = m.captured(2).toDouble();
        monitor.reach(uncorked + 1000);
        const std::optional<double> voiced = monitor.firstVoiced(uncorked, uncorked + 1000);
        if (!voiced)
            continue;
        if (std::getenv("QUORVEL_BENCH_VERBOSE")) {
            std::fprintf(stderr, "reference: %s -> voiced %.3f\n", qPrintable(text), *voiced);
            monitor.dump("reference", uncorked - 5, *voiced + 120, uncorked);
        }
        fromRequest.push_back(*voiced - created);
        fromUncork.push_back(*voiced - uncorked);
        bool claimedOk = false;
        const double claimed = m.captured(4).toDouble(&claimedOk);
        if (claimedOk && std::isfinite(claimed))
            claimApart.push_back(claimed - *voiced);
        const std::optional<Monitor::Silence> end = monitor.silenceAfter(*voiced, *voiced + 500, kCutSilenceMs);
        if (end)
            heard.push_back(end->fromMs - *voiced);
    }
    if (fromRequest.empty()) {
        std::printf("reference stream: no sound reached the monitor\n");
        return;
    }
    if (holdMs == 0) {
        std::printf("reference stream, the engine's recipe alone, %zu plays: stream asked for to the first voiced sample %s\n",
                    fromRequest.size(), spread(fromRequest).c_str());
        std::printf("  uncorked to the first voiced sample %s\n", spread(fromUncork).c_str());
    } else {
        std::printf("reference stream uncorked %d ms after it was made, %zu plays: uncorked to the first voiced sample %s\n", holdMs,
                    fromUncork.size(), spread(fromUncork).c_str());
    }
    if (!claimApart.empty())
        std::printf("  the server's own timing of that sample, less the monitor's: median %+.1f ms, min %+.1f, max %+.1f\n", median(claimApart),
                    *std::min_element(claimApart.begin(), claimApart.end()), *std::max_element(claimApart.begin(), claimApart.end()));
    if (!heard.empty())
        std::printf("  the 100.0 ms tone heard for median %.1f ms, min %.1f, max %.1f\n", median(heard),
                    *std::min_element(heard.begin(), heard.end()), *std::max_element(heard.begin(), heard.end()));
}

int clicks(const Options& o)
{
    if (o.args.size() != 1)
        return 2;
    const int rounds = std::atoi(o.args[0].c_str());
    std::optional<Monitor> recorder(std::in_place, o.server, o.sink, o.recorderLatency);
    Monitor& monitor = *recorder;
    const auto app = makeApplication(o.program);
    Form1& form = *startUp(*app);
    wait(200);

    // The click rounds, the first one on its own: it connects to the server.
    std::vector<double> toVoice, lessLeadIn, windowTimes;
    for (int round = 0; round <= rounds; ++round) {
        wait(300); // silence at the server before the click
        const Click click = clickSentence(form);
        const std::optional<double> voiced = voicedAfter(monitor, click.clickedMs);
        if (!voiced) {
            std::printf("click %d: no sound within a second of the click\n", round);
        } else if (round == 0) {
            std::printf("the run's first click: %.1f ms to the first voiced sample (%.1f ms of it the recording's lead-in), %.2f ms on the "
                        "window thread\n",
                        *voiced - click.clickedMs, click.leadInMs, click.windowMs);
        } else {
            if (std::getenv("QUORVEL_BENCH_VERBOSE") && *voiced - click.clickedMs > 10)
                monitor.dump("click, an outlier", click.clickedMs - 30, *voiced + 10, click.clickedMs);
            toVoice.push_back(*voiced - click.clickedMs);
            lessLeadIn.push_back(toVoice.back() - click.leadInMs);
            windowTimes.push_back(click.windowMs);
        }
        wait(300);
        stopSound();
        if (round % 20 == 0)
            monitor.clear();
    }
    if (!toVoice.empty()) {
        std::printf("click to the first voiced sample at the server, %zu clicks: %s\n", toVoice.size(), spread(toVoice).c_str());
        std::printf("  less the recording's own lead-in: %s\n", spread(lessLeadIn).c_str());
        std::printf("window thread in one click: median %.2f ms, max %.2f ms\n", median(windowTimes),
                    *std::max_element(windowTimes.begin(), windowTimes.end()));
    }

    // The yardsticks.
    wait(300);
    monitor.clear();
    for (const char* hold : {"0", "500"}) {
        QProcess reference;
        reference.start(QCoreApplication::applicationDirPath() + "/bench_monitor_recorder",
                        {QStringLiteral("reference"), requestMs(), QStringLiteral("20"), QStringLiteral("300"), QString::fromLatin1(hold)});
        while (!reference.waitForFinished(10))
            wait(10);
        printReferences(monitor, QString::fromUtf8(reference.readAllStandardOutput()), std::atoi(hold));
        monitor.clear();
    }
    QTemporaryDir dir;
    const QString referenceWave = dir.filePath(QStringLiteral("reference.wav"));
    QProcess::execute(QCoreApplication::applicationDirPath() + "/bench_monitor_recorder", {QStringLiteral("reference-wave"), referenceWave});
    {
        std::vector<double> paplay;
        for (int i = 0; i < 10; ++i) {
            wait(300);
            QProcess player;
            const double started = nowMs();
            player.start(QStringLiteral("paplay"), {referenceWave});
            while (!player.waitForFinished(10))
                wait(10);
            monitor.reach(started + 2000);
            if (const std::optional<double> voiced = monitor.firstVoiced(started, started + 2000))
                paplay.push_back(*voiced - started);
        }
        if (!paplay.empty())
            std::printf("paplay of the reference sound, %zu plays: its start to the first voiced sample %s\n", paplay.size(),
                        spread(paplay).c_str());
        else
            std::printf("paplay of the reference sound: no sound reached the monitor\n");
    }

    // Cut-offs: A is a long sentence, a steady tone from its first sample;
    // B opens with 20 ms of silence, so that the end of A and the start of
    // B are told apart by the silence between them.
    const QString a = QStringLiteral("a.wav"), b = QStringLiteral("b.wav");
    if (!writeTone(dir.filePath(a), 0, 440, 0.5, 10'000) || !writeTone(dir.filePath(b), 20, 1000, 0.25, 1000)) {
        std::printf("cannot write the cut-off's sounds\n");
        return 1;
    }
    const double bLeadIn = leadIn(dir.filePath(b));
    std::vector<double> fromSilence, toSilence, toNext, nextVoiced;
    std::string view;
    std::vector<std::pair<std::uint32_t, int>> idleQuantum, playingQuantum;
    // A plays and is cut off after a while at random; gives the cutting
    // call's time, or nothing when A did not sound.
    const auto cutA = [&](const std::string& by, bool look) -> std::optional<double> {
        monitor.clear();
        wait(300);
        const double asked = nowMs();
        modSound::PlaySoundFile(classicPath(dir.path(), a));
        if (!voicedAfter(monitor, asked))
            return std::nullopt;
        wait(150 + int(QRandomGenerator::global()->bounded(250)));
        if (look) {
            idleQuantum = monitor.blockSizes(asked - 300, asked);
            playingQuantum = monitor.blockSizes(asked + 100, nowMs());
            view = serverView(o.sink);
        }
        const double cut = nowMs();
        modSound::PlaySoundFile(by);
        return cut;
    };
    const bool verbose = std::getenv("QUORVEL_BENCH_VERBOSE") != nullptr;
    int silentBefore = 0; // cuts after which A had fallen silent before the cutting call
    // The silence that ends A: the first after the cut. One that began
    // before the cutting call is a gap in A, not its end, and the cut is
    // not counted.
    const auto endOfA = [&](double cut, double untilMs) -> std::optional<Monitor::Silence> {
        monitor.reach(untilMs);
        const std::optional<Monitor::Silence> silence = monitor.silenceAfter(cut - 50, untilMs, kCutSilenceMs);
        if (silence && silence->fromMs < cut) {
            ++silentBefore;
            if (verbose)
                monitor.dump("A silent before the cut", cut - 100, cut + 100, cut);
            return std::nullopt;
        }
        return silence;
    };
    for (int i = 0; i < 20; ++i) {
        // B from silence.
        monitor.clear();
        wait(300);
        const double asked = nowMs();
        modSound::PlaySoundFile(classicPath(dir.path(), b));
        if (const std::optional<double> voiced = voicedAfter(monitor, asked)) {
            fromSilence.push_back(*voiced - asked - bLeadIn);
            if (verbose && (fromSilence.back() < 0 || fromSilence.back() > 50))
                monitor.dump("B from silence, an outlier", asked - 50, *voiced + 30, asked);
        }
        wait(200);
        stopSound();

        // A cut off by a missing file.
        if (const std::optional<double> cut = cutA(appDir() + "\\no-such-file.wav", i == 0))
            if (const auto silence = endOfA(*cut, *cut + 600))
                toSilence.push_back(silence->fromMs - *cut);

        // A cut off by B.
        if (const std::optional<double> cut = cutA(classicPath(dir.path(), b), false)) {
            if (const auto silence = endOfA(*cut, *cut + 1000)) {
                toNext.push_back(silence->fromMs - *cut);
                if (silence->toMs < *cut + 1000)
                    nextVoiced.push_back(silence->toMs - *cut - bLeadIn);
            }
            wait(200);
            stopSound();
        }
    }
    if (!toSilence.empty())
        std::printf("cut off by a click that plays nothing, %zu cuts: silent at the server after %s\n", toSilence.size(),
                    spread(toSilence).c_str());
    if (silentBefore > 0)
        std::printf("  %d cuts not counted: the sentence had fallen silent for 15 ms or more before the cutting call\n", silentBefore);
    if (!toNext.empty())
        std::printf("cut off by the next sentence, %zu cuts: silent at the server after %s\n", toNext.size(), spread(toNext).c_str());
    if (!nextVoiced.empty())
        std::printf("  the next sentence's first voiced sample, less its lead-in: %s\n", spread(nextVoiced).c_str());
    if (!fromSilence.empty())
        std::printf("  the same sentence from silence: %s\n", spread(fromSilence).c_str());
    if (!view.empty())
        std::printf("while a 10 s sentence plays, %s\n", view.c_str());
    for (const char* bytes : {"882000", "4194304"}) {
        QProcess check;
        check.start(QCoreApplication::applicationDirPath() + "/bench_monitor_recorder", {QStringLiteral("buffer"), requestMs(), QString::fromLatin1(bytes)});
        check.waitForFinished(10000);
        std::printf("a stream made as the engine makes a sentence's, %s", check.readAllStandardOutput().constData());
    }
    if (o.server == "pipewire" && !idleQuantum.empty() && !playingQuantum.empty())
        std::printf("the graph's quantum: %u frames before the sentence, %u while it plays, at %u Hz\n", idleQuantum.front().first,
                    playingQuantum.front().first, monitor.rate());

    if (o.load)
        return 0;

    // A megabyte typed into Text2: no entry is that long, so nothing plays.
    auto* text2 = form.ui().Text2;
    const QString typed(1 << 20, QLatin1Char('x'));
    text2->setText(typed);
    wait(500); // laid out and painted, as it would be before anyone clicks
    std::vector<double> clickTimes, lookupTimes;
    const std::string boxText = typed.toStdString();
    for (int i = 0; i < 20; ++i) {
        double start = nowMs();
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        clickTimes.push_back(nowMs() - start);
        start = nowMs();
        const std::size_t matches = playMatchingEntries(form.catalogue(), Language::Polish, boxText, "d", [](const std::string&) {});
        lookupTimes.push_back(nowMs() - start);
        if (matches)
            std::printf("the typed text matched an entry\n");
    }
    std::printf("1 MB typed text (%lld characters held by Text2): click median %.3f ms, max %.3f; lookup alone median %.4f ms\n",
                static_cast<long long>(text2->text().size()), median(clickTimes), *std::max_element(clickTimes.begin(), clickTimes.end()),
                median(lookupTimes));

    // A 200 MB wave file, as a user might put one at a recording's path: the
    // call hands the path over and returns.
    {
        QFile big(dir.filePath(QStringLiteral("big.wav")));
        const quint32 dataBytes = 200u << 20;
        const QByteArray header = waveHeader(22050, dataBytes);
        if (big.open(QIODevice::WriteOnly) && big.write(header) == header.size() && big.resize(44 + dataBytes)) {
            big.close();
            std::vector<double> bigTimes;
            const std::string path = classicPath(dir.path(), QStringLiteral("big.wav"));
            for (int i = 0; i < 20; ++i) {
                const double start = nowMs();
                sound::sndPlaySound(path, sound::SND_ASYNC | sound::SND_NODEFAULT);
                bigTimes.push_back(nowMs() - start);
                wait(50);
            }
            stopSound();
            std::printf("a 200 MB wave file: the call on the window thread median %.3f ms, max %.3f\n", median(bigTimes),
                        *std::max_element(bigTimes.begin(), bigTimes.end()));
        }
    }

    // Idle, with nothing else of the benchmark's running in the process.
    recorder.reset();
    const std::string sentence = appDir() + "\\WP6.wav";
    modSound::PlaySoundFile(sentence);
    for (int i = 0; i < 2000 && sound::soundIsPlaying(); ++i)
        wait(5);
    IdleCost cost = idleCost(10);
    std::printf("idle 10 s after a sentence ended by itself: %ld context switches, %.1f ms CPU\n", cost.contextSwitches, cost.cpuMs);
    modSound::PlaySoundFile(sentence);
    wait(300);
    stopSound();
    cost = idleCost(10);
    std::printf("idle 10 s after a sentence was cut off: %ld context switches, %.1f ms CPU\n", cost.contextSwitches, cost.cpuMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.program = argv[0];
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--load")
            o.load = true;
        else if (arg == "--recorder-latency" && i + 1 < argc)
            o.recorderLatency = argv[++i];
        else
            rest.push_back(arg);
    }
    if (rest.size() < 3 || (rest[0] != "pulseaudio" && rest[0] != "pipewire")) {
        std::fprintf(stderr, "usage: %s pulseaudio|pipewire SINK clicks N | first-click | tone FILE SECONDS RUNS [--load]\n"
                             "(bench/sound_bench.sh runs it)\n",
                     argv[0]);
        return 2;
    }
    o.server = rest[0];
    o.sink = rest[1];
    o.mode = rest[2];
    o.args.assign(rest.begin() + 3, rest.end());

    // Before any thread: the loops are forks of this process.
    std::optional<BusyLoops> loops;
    if (o.load)
        loops.emplace(2 * int(sysconf(_SC_NPROCESSORS_ONLN)));

    if (o.mode == "clicks")
        return clicks(o);
    if (o.mode == "first-click")
        return firstClick(o);
    if (o.mode == "tone")
        return tone(o);
    return 2;
}
