// The "Say it" buttons measured through a PulseAudio null sink: run by
// bench/sound_bench.sh under tests/pulse/with_private_pulse.sh.
//
// - Click to sound: from the click on "Powiedz po Polsku/Say it in Polish"
//   to the first non-silent sample at the server, the run's first click
//   (which opens the sound device) included. parec records the sink's
//   monitor from before the first click; the server's clock for sample i is
//   t0 + i / rate, where t0 is the earliest that any chunk's arrival allows.
//   The recording's own lead-in silence is given too, and taken off.
// - UI thread: the time the click's handler keeps the event loop.
// - A 1 MB text typed into Text2: the click, and the lookup alone.
// - Gaps under load: with one busy loop per core, a steady tone of the
//   given length (a wave file sox made) is played through PlaySoundFile,
//   and every run of 5 ms or more without sound between its first and last
//   sound at the server is a gap: the tone has none of its own. The given
//   number of runs, each with its own count.
// - Idle: the context switches and processor time of the whole process
//   over 10 s of its event loop after a sentence has ended by itself, and
//   after one was cut off by a click whose file is missing, the recorder
//   and the busy loops stopped first.

#include "idle_cost.h"

#include "app/form1.h"
#include "app/module1.h"
#include "catalogue/phrase_catalogue.h"
#include "sound/sound_device.h"
#include "sound/mod_sound.h"
#include "sound/sound_lookup.h"
#include "support/wave_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>

#include <signal.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
constexpr int kLoud = 200; // a sample above this is sound

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The null sink's monitor, read by parec on a thread of its own so that the
// arrival of each chunk is timed even while the UI thread is busy.
class Capture {
public:
    explicit Capture(const std::string& source)
    {
        const std::string device = "--device=" + source + ".monitor";
        const std::string rate = "--rate=" + std::to_string(kRate);
        const char* args[] = {"parec", device.c_str(), "--format=s16le", rate.c_str(), "--channels=1",
                              "--latency-msec=2", nullptr};
        int fds[2];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipe(fds) != 0 || posix_spawn_file_actions_adddup2(&actions, fds[1], 1) != 0 ||
            posix_spawn_file_actions_addclose(&actions, fds[0]) != 0 ||
            posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(args), environ) != 0) {
            std::fprintf(stderr, "cannot run parec (pulseaudio-utils)\n");
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
        while (frames() < kRate / 5) // a fifth of a second: it is running
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ~Capture()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        reader_.join(); // ends at the end of the pipe
        close(fd_);
    }

    std::size_t frames()
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }

    // The server time of a sample: the earliest start that every chunk's
    // arrival allows.
    Clock::time_point timeOf(std::size_t frame)
    {
        std::lock_guard lock(mutex_);
        return start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frame) / kRate));
    }

    struct Gaps {
        int count = 0;       // silent runs of at least minFrames
        double longestMs = 0; // the longest silent run
        double soundingMs = 0; // first to last loud sample
    };

    // The silent runs between the first and the last loud sample recorded
    // at or after `from`.
    Gaps gapsAfter(Clock::time_point from, std::size_t minFrames)
    {
        std::lock_guard lock(mutex_);
        const double seconds = std::chrono::duration<double>(from - start_).count();
        std::size_t first = samples_.size(), last = 0;
        for (std::size_t i = std::size_t(std::max(0.0, seconds * kRate)); i < samples_.size(); ++i)
            if (std::abs(samples_[i]) > kLoud) {
                first = std::min(first, i);
                last = i;
            }
        Gaps gaps;
        if (first >= last)
            return gaps;
        gaps.soundingMs = 1000.0 * double(last - first) / kRate;
        std::size_t quiet = 0;
        for (std::size_t i = first; i <= last; ++i) {
            if (std::abs(samples_[i]) > kLoud) {
                if (quiet >= minFrames)
                    ++gaps.count;
                gaps.longestMs = std::max(gaps.longestMs, 1000.0 * double(quiet) / kRate);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return gaps;
    }

    // The first loud sample at or after the one recorded at `from`, or -1.
    long firstLoudAfter(Clock::time_point from)
    {
        std::lock_guard lock(mutex_);
        const double seconds = std::chrono::duration<double>(from - start_).count();
        for (std::size_t i = std::size_t(std::max(0.0, seconds * kRate)); i < samples_.size(); ++i)
            if (std::abs(samples_[i]) > kLoud)
                return long(i);
        return -1;
    }

private:
    void read()
    {
        std::vector<std::int16_t> buffer(4096);
        bool first = true;
        std::size_t odd = 0; // a byte of a sample split between two reads
        for (;;) {
            const ssize_t got = ::read(fd_, reinterpret_cast<char*>(buffer.data()) + odd, buffer.size() * 2 - odd);
            if (got <= 0)
                break;
            const auto arrived = Clock::now();
            const std::size_t bytes = odd + std::size_t(got);
            const std::size_t n = bytes / 2;
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), buffer.begin(), buffer.begin() + long(n));
            odd = bytes % 2;
            if (odd)
                std::memcpy(buffer.data(), reinterpret_cast<char*>(buffer.data()) + bytes - 1, 1);
            const auto start =
                arrived - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(samples_.size()) / kRate));
            if (first || start < start_)
                start_ = start;
            first = false;
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    Clock::time_point start_{};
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
        if (std::abs(qFromLittleEndian<qint16>(wave->samples.constData() + 2 * i)) > kLoud)
            return 1000.0 * double(i) / wave->rate;
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The value that nine in ten of the samples do not exceed.
double p90(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (v.size() * 9 + 9) / 10 - 1)];
}

void wait(int ms)
{
    QTest::qWait(ms);
}

// One process per core, each spinning until it is killed.
std::vector<pid_t> startBusyLoops()
{
    std::vector<pid_t> loops;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            for (;;)
                asm volatile("" ::: "memory");
        if (pid > 0)
            loops.push_back(pid);
    }
    return loops;
}

void stopBusyLoops(const std::vector<pid_t>& loops)
{
    for (pid_t pid : loops)
        kill(pid, SIGKILL);
    for (pid_t pid : loops)
        waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    const char* sink = std::getenv("QUORVEL_PULSE_SINK");
    if (!sink) {
        std::fprintf(stderr, "run through bench/sound_bench.sh\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const char* tone = argc > 3 ? argv[2] : nullptr;
    const int toneSeconds = argc > 3 ? std::atoi(argv[3]) : 0;
    const int toneRuns = argc > 4 ? std::atoi(argv[4]) : 1;

    const auto app = makeApplication(argv[0]);
    std::optional<Capture> recorder(std::in_place, sink);
    Capture& capture = *recorder;

    // Started as the program starts, so the first click meets what a
    // user's first click meets.
    Form1& form = *startUp(*app);
    wait(200);
    auto* housing = form.ui().englishSubject[5];
    auto* sayPolish = form.ui().Command102;
    auto* text2 = form.ui().Text2;

    std::vector<double> toSound, toFileSound, uiTimes;
    for (int round = 0; round < rounds; ++round) {
        QTest::mouseClick(housing, Qt::LeftButton);
        const PhraseEntry& shown = form.catalogue().entry(6, form.cursors().cursor(6));
        const double fileLeadIn = leadIn(QCoreApplication::applicationDirPath() + "/" +
                                         QString::fromStdString(shown.polishWaveFile().substr(1)));
        wait(300); // silence at the server before the click

        const auto clicked = Clock::now();
        QTest::mouseClick(sayPolish, Qt::LeftButton);
        uiTimes.push_back(msSince(clicked, Clock::now()));

        long loud = -1;
        for (int i = 0; i < 200 && loud < 0; ++i) {
            wait(5);
            loud = capture.firstLoudAfter(clicked);
        }
        if (loud < 0) {
            std::printf("round %d: no sound within a second of the click\n", round + 1);
            continue;
        }
        const double ms = msSince(clicked, capture.timeOf(std::size_t(loud)));
        toSound.push_back(ms);
        toFileSound.push_back(ms - fileLeadIn);
        if (round == 0)
            std::printf("first click of the run: %.1f ms to sound (%.1f ms of it the file's lead-in), %.2f ms on the UI thread\n",
                        ms, fileLeadIn, uiTimes.back());
        wait(300);
        // Silence again before the next round: a file that is not there
        // stops the sound and plays nothing.
        std::string nothing = QCoreApplication::applicationDirPath().toStdString() + "\\no-such-file.wav";
        modSound::PlaySoundFile(nothing);
    }

    if (!toSound.empty()) {
        std::printf("click to first non-silent sample at the server, %zu clicks: median %.1f ms, p90 %.1f, min %.1f, max %.1f\n",
                    toSound.size(), median(toSound), p90(toSound), *std::min_element(toSound.begin(), toSound.end()),
                    *std::max_element(toSound.begin(), toSound.end()));
        std::printf("  less the recording's own lead-in silence: median %.1f ms, max %.1f\n", median(toFileSound),
                    *std::max_element(toFileSound.begin(), toFileSound.end()));
    }
    std::printf("UI thread in one click: median %.2f ms, max %.2f ms (first click %.2f ms)\n", median(uiTimes),
                *std::max_element(uiTimes.begin(), uiTimes.end()), uiTimes.front());

    // A megabyte typed into Text2: no entry is that long, so nothing plays.
    const QString typed(1 << 20, QLatin1Char('x'));
    text2->setText(typed);
    wait(500); // laid out and painted, as it would be before anyone clicks
    std::vector<double> clickTimes, lookupTimes;
    const std::string boxText = typed.toStdString();
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        QTest::mouseClick(sayPolish, Qt::LeftButton);
        clickTimes.push_back(msSince(start, Clock::now()));
        int matches = 0;
        start = Clock::now();
        playMatchingEntries(form.catalogue(), Language::Polish, boxText, "d", [&](const std::string&) { ++matches; });
        lookupTimes.push_back(msSince(start, Clock::now()));
        if (matches)
            std::printf("the typed text matched an entry\n");
    }
    std::printf("1 MB typed text (%lld characters held by Text2): click median %.3f ms, max %.3f; lookup alone median %.4f ms\n",
                static_cast<long long>(text2->text().size()), median(clickTimes),
                *std::max_element(clickTimes.begin(), clickTimes.end()), median(lookupTimes));

    // A 200 MB wave file, as a user might put one at a recording's path: the
    // call reads its header only, whatever follows.
    {
        QTemporaryDir dir;
        QFile big(dir.filePath("big.wav"));
        const quint32 dataBytes = 200u << 20;
        QByteArray header("RIFF....WAVEfmt ................data....");
        const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
        put32(4, 36 + dataBytes);
        put32(16, 16);
        qToLittleEndian(quint16(1), header.data() + 20); // PCM
        qToLittleEndian(quint16(1), header.data() + 22); // mono
        put32(24, 22050);
        put32(28, 44100);
        qToLittleEndian(quint16(2), header.data() + 32);
        qToLittleEndian(quint16(16), header.data() + 34);
        put32(40, dataBytes);
        if (big.open(QIODevice::WriteOnly) && big.write(header) == header.size() && big.resize(44 + dataBytes)) {
            big.close();
            std::vector<double> bigTimes;
            const std::string path = (dir.path() + "\\big.wav").toStdString();
            for (int i = 0; i < 20; ++i) {
                const auto start = Clock::now();
                sound::sndPlaySound(path, sound::SND_ASYNC | sound::SND_NODEFAULT);
                bigTimes.push_back(msSince(start, Clock::now()));
                wait(50);
            }
            std::string nothing = QCoreApplication::applicationDirPath().toStdString() + "\\no-such-file.wav";
            modSound::PlaySoundFile(nothing);
            std::printf("a 200 MB wave file: the call on the UI thread median %.3f ms, max %.3f\n", median(bigTimes),
                        *std::max_element(bigTimes.begin(), bigTimes.end()));
        }
    }

    if (tone) {
        const std::vector<pid_t> loops = startBusyLoops();
        wait(500); // every core taken before the sound starts
        for (int run = 1; run <= toneRuns; ++run) {
            const auto started = Clock::now();
            std::string path = tone;
            modSound::PlaySoundFile(path);
            wait(toneSeconds * 1000 + 500);
            const Capture::Gaps gaps = capture.gapsAfter(started, std::size_t(kRate * 5 / 1000));
            std::printf("a %d s tone with %zu busy loops, run %d: %d gaps of 5 ms or more, longest silence %.1f ms, %.0f ms sounding\n",
                        toneSeconds, loops.size(), run, gaps.count, gaps.longestMs, gaps.soundingMs);
        }
        stopBusyLoops(loops);
    }

    // Idle, with nothing else of the benchmark's running in the process.
    recorder.reset();
    const std::string sentence = QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav";
    std::string missing = QCoreApplication::applicationDirPath().toStdString() + "\\no-such-file.wav";
    std::string path = sentence;
    modSound::PlaySoundFile(path);
    for (int i = 0; i < 2000 && sound::soundIsPlaying(); ++i)
        wait(5);
    IdleCost cost = idleCost(10);
    std::printf("idle 10 s after a sentence ended by itself: %ld context switches, %.1f ms CPU\n", cost.contextSwitches, cost.cpuMs);
    path = sentence;
    modSound::PlaySoundFile(path);
    wait(300);
    modSound::PlaySoundFile(missing);
    cost = idleCost(10);
    std::printf("idle 10 s after a sentence was cut off: %ld context switches, %.1f ms CPU\n", cost.contextSwitches, cost.cpuMs);
    return 0;
}
