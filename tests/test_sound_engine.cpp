// What the sound engine promises the window around it, whatever the sound
// server does: a click never waits for the server, a sound that a server
// never answers for ends by itself, the process ends as soon as its last
// window closes, a sentence cut off leaves nothing behind at the server or
// in the process, and no close or waiting call is slept through.
//
// The server that takes the connection and never answers is the test's
// own socket (HungServer); the real one is a private PulseAudio that ctest
// starts for this test alone (fixture engine_pulse), named by
// QUORVEL_PULSE_SERVER, so that the streams counted there are the test's.
//
// Run with --window CASE: the child of the exit test. It starts as the
// program does (its attributes and start-up step), clicks HOUSING and
// "Say it in Polish", closes its window as CASE says and prints, on
// standard output, "closed NS" with the steady clock's time when its last
// window closed; it exits 0, or 1 saying what went wrong.
//
// Run with --cut-offs COUNT DIR: the child of the leak test, at the server
// PULSE_SERVER names. Run with --wake-ups COUNT DIR HEARD: the child of the
// wake-up test. Both print what they measured and exit 0, or print what
// went wrong and exit 1.

#include "app/form1.h"
#include "app/module1.h"
#include "sound/sound_device.h"
#include "support/child_process.h"
#include "support/sink_inputs.h"

#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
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
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned kAsync = sound::SND_ASYNC | sound::SND_NODEFAULT;

// The steady clock is CLOCK_MONOTONIC, one clock for every process of the
// machine: a child's reading and the parent's compare.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits, at most `limit`, until nothing plays; how long that took, or
// nothing if it still plays.
std::optional<double> msUntilSilent(Clock::time_point from, std::chrono::milliseconds limit)
{
    while (sound::soundIsPlaying()) {
        if (Clock::now() - from > limit)
            return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
    return msSince(from);
}

// How long this thread has waited, runnable, for a processor, in ms: the
// scheduler's delay on a busy machine, which is not the program's. Zero
// where the kernel keeps no such count.
double msQueued()
{
    unsigned long long running = 0, queued = 0;
    if (std::FILE* stats = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(stats, "%llu %llu", &running, &queued) != 2)
            queued = 0;
        std::fclose(stats);
    }
    return double(queued) / 1e6;
}

void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// A 16-bit mono tone at 22 050 Hz, as a wave file.
bool writeTone(const QString& path, int ms)
{
    constexpr quint32 rate = 22050;
    QByteArray samples;
    for (quint32 i = 0; i < rate * quint32(ms) / 1000; ++i) {
        const auto v = qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
}

// The recordings the window plays, in the application directory: this
// program's, which a child without an application object reads from /proc.
std::string recording(const char* name)
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QFile::symLinkTarget("/proc/self/exe")).path();
    return dir.toStdString() + '\\' + name;
}

// The Windows form of a file in a directory.
std::string windowsPath(const char* dir, const char* name) { return std::string(dir) + '\\' + name; }

int entriesOf(const char* directory)
{
    int count = 0;
    if (DIR* d = ::opendir(directory)) {
        while (const dirent* entry = ::readdir(d))
            count += entry->d_name[0] != '.';
        ::closedir(d);
    }
    return count;
}

int openDescriptors() { return entriesOf("/proc/self/fd") - 1; } // less the directory's own
int threads() { return entriesOf("/proc/self/task"); }

// The process's resident memory, in MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1 << 20) : -1;
}

// A sound server that takes every connection and never answers: it reads
// what a client sends and writes nothing back, holding each connection
// until the client hangs up.
class HungServer {
public:
    explicit HungServer(const QString& path) : path_(QFile::encodeName(path))
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (listener_ < 0 || std::size_t(path_.size()) >= sizeof address.sun_path || ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        std::memcpy(address.sun_path, path_.constData(), std::size_t(path_.size()));
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0)
            return;
        thread_ = std::thread([this] { serve(); });
    }

    ~HungServer()
    {
        if (thread_.joinable()) {
            [[maybe_unused]] const auto wrote = ::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0)
                ::close(fd);
        ::unlink(path_.constData());
    }

    HungServer(const HungServer&) = delete;
    HungServer& operator=(const HungServer&) = delete;

    bool listening() const { return thread_.joinable(); }
    QString address() const { return "unix:" + QFile::decodeName(path_); }
    // Connections taken so far.
    int accepted() const { return accepted_; }

private:
    void serve()
    {
        std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        while (true) {
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    fds.push_back({client, POLLIN, 0});
                    ++accepted_;
                }
            }
            for (std::size_t i = 2; i < fds.size();) {
                char discarded[4096];
                if (fds[i].revents && ::read(fds[i].fd, discarded, sizeof discarded) <= 0) {
                    ::close(fds[i].fd);
                    fds.erase(fds.begin() + std::ptrdiff_t(i));
                    continue;
                }
                ++i;
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i)
            ::close(fds[i].fd);
    }

    QByteArray path_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// How the exit test's child closes its window.
enum class Closing {
    WhileTheServerIsAwaited, // the sound still waits for the server's answer
    AfterTheSoundIsGivenUp,  // the server never answered, and the sound is over
    WhileASentencePlays,     // the server plays it
    RightAfterTheClick,      // the worker may still be handing it over
};

const std::pair<const char*, Closing> kClosings[] = {
    {"while-awaited", Closing::WhileTheServerIsAwaited},
    {"given-up", Closing::AfterTheSoundIsGivenUp},
    {"playing", Closing::WhileASentencePlays},
    {"after-click", Closing::RightAfterTheClick},
};

// The child of the exit test says when each step of its end begins, on
// standard output: "STEP NS" by the steady clock.
void stage(const char* step) { say(QStringLiteral("%1 %2").arg(QLatin1String(step)).arg(nowNs())); }

// The child of the exit test: the program, clicked and then closed.
int runWindow(char* program, const QString& name)
{
    std::optional<Closing> closing;
    for (const auto& [n, c] : kClosings)
        if (name == QLatin1String(n))
            closing = c;
    if (!closing) {
        say("no such case " + name);
        return 1;
    }
    // Handlers run in the reverse of their order, and the engine's end is
    // one of them, registered when the engine is made: this one, made
    // before it, runs after the engine has ended.
    std::atexit([] { stage("engine-ended"); });
    auto app = makeApplication(program);
    Form1* form = startUp(*app);
    int failed = 0;
    const auto fail = [&](const QString& why) {
        say(why);
        failed = 1;
    };
    QObject::connect(app.get(), &QGuiApplication::lastWindowClosed, [] { stage("closed"); });
    QTimer::singleShot(0, form, [&] {
        if (!QTest::qWaitForWindowExposed(form))
            fail("the window was never exposed");
        QTest::mouseClick(form->ui().englishSubject[5], Qt::LeftButton);
        const auto click = Clock::now();
        QTest::mouseClick(form->ui().Command102, Qt::LeftButton);
        // The engine exists now: this runs before its end.
        std::atexit([] { stage("exit"); });
        if (!sound::soundIsPlaying())
            fail("nothing plays after the click");
        switch (*closing) {
        case Closing::WhileTheServerIsAwaited:
            QTest::qWait(300);
            if (!sound::soundIsPlaying())
                fail("the sound was over before the window closed");
            break;
        case Closing::AfterTheSoundIsGivenUp:
            if (!QTest::qWaitFor([] { return !sound::soundIsPlaying(); }, 3000))
                fail("the sound still plays 3 s after the click");
            break;
        case Closing::WhileASentencePlays:
            QTest::qWait(500);
            if (!sound::soundIsPlaying())
                fail("the sentence was over before the window closed");
            break;
        case Closing::RightAfterTheClick:
            break;
        }
        say(QStringLiteral("clicked %1 ms before closing").arg(msSince(click), 0, 'f', 0));
        form->close();
    });
    const int code = app->exec();
    stage("event-loop-left");
    app.reset();
    stage("application-ended");
    return code | failed;
}

// Runs `call`, failing the process by name when it has not returned within
// the deadline: a worker that sleeps through its wake-up shows so at once,
// not when the suite's timeout ends the test.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds deadline) : deadline_(deadline), thread_([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    template <class Call> auto run(const QString& what, Call&& call)
    {
        {
            const std::lock_guard lock(mutex_);
            what_ = what;
            until_ = Clock::now() + deadline_;
        }
        changed_.notify_all();
        auto done = qScopeGuard([this] {
            const std::lock_guard lock(mutex_);
            what_.clear();
        });
        return call();
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!quitting_) {
            if (what_.isEmpty()) {
                changed_.wait(lock);
                continue;
            }
            const auto until = until_;
            if (changed_.wait_until(lock, until) == std::cv_status::timeout && !what_.isEmpty() && until_ == until) {
                say(QStringLiteral("%1 did not return within %2 ms: the worker was not woken for it")
                        .arg(what_)
                        .arg(deadline_.count()));
                std::_Exit(1);
            }
        }
    }

    const std::chrono::milliseconds deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QString what_; // under the mutex: the call that runs, if any
    Clock::time_point until_;
    bool quitting_ = false;
    std::thread thread_; // last, so that it starts once the members above are made
};

// The child of the wake-up test: COUNT rounds, each a call that waits for
// its sound's end and a close after it, then a sound handed over and a
// close at once, which reaches the worker while it still starts the sound.
int wakeUps(int count, const char* dir, bool heard)
{
    const std::string tone = windowsPath(dir, "short.wav");
    Watchdog watchdog(3s);
    const auto start = Clock::now();
    for (int round = 1; round <= count; ++round) {
        const QString at = QStringLiteral("round %1: ").arg(round);
        if (watchdog.run(at + "sndPlaySound without SND_ASYNC", [&] { return sound::sndPlaySound(tone, sound::SND_NODEFAULT); }) != heard) {
            say(at + (heard ? "the sound was not heard" : "a sound was heard with no device"));
            return 1;
        }
        watchdog.run(at + "closeSoundDevice after a sound that ended", [] { sound::closeSoundDevice(); });
        if (!sound::sndPlaySound(tone, kAsync)) {
            say(at + "the sound was not handed over");
            return 1;
        }
        watchdog.run(at + "closeSoundDevice as a sound starts", [] { sound::closeSoundDevice(); });
        if (sound::soundIsPlaying()) {
            say(at + "a sound plays after the close");
            return 1;
        }
    }
    say(QStringLiteral("%1 rounds in %2 ms").arg(count).arg(msSince(start), 0, 'f', 0));
    return 0;
}

// The child of the leak test: COUNT sentences each cut off by the next
// click, then one played to its end. The clicks come from 0.25 to 10 ms
// apart in turn, so that the cut-offs fall at every step of a sentence's
// way to the server: a request the worker has not taken yet, a stream the
// server is still making, one it has but does not yet play, and one that
// plays.
int cutOffs(int count, const char* dir)
{
    const std::string tone = windowsPath(dir, "short.wav"), last = windowsPath(dir, "last.wav"),
                      missing = windowsPath(dir, "missing.wav");
    const std::string sentences[] = {recording("WP6.wav"), recording("WE6.wav")};
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    // What the process holds once nothing plays. A waiting call for a
    // missing file returns once the worker has taken it, and so once it has
    // let go of the sound before it, its file included.
    struct Held {
        int files, threads;
        double mb;
    };
    const auto settled = [&] {
        sound::sndPlaySound(missing, sound::SND_NODEFAULT);
        return Held{openDescriptors(), threads(), residentMb()};
    };
    // The libraries and the connection, made once, as the first click of
    // the program makes them.
    if (!sound::sndPlaySound(tone, sound::SND_NODEFAULT)) {
        say("the first sound was not heard: no server at PULSE_SERVER?");
        return 1;
    }
    const Held before = settled();

    sound::sndPlaySound(sentences[0], kAsync);
    std::this_thread::sleep_for(100ms);
    const auto first = test::sinkInputs(server, ::getpid());
    if (!first || first->size() != 1) {
        say(QStringLiteral("%1 sink inputs while the first sentence plays, wanted 1").arg(first ? int(first->size()) : -1));
        return 1;
    }
    constexpr std::chrono::microseconds kApart[] = {250us, 500us, 1ms, 2ms, 4ms, 10ms};
    const auto start = Clock::now();
    for (int i = 1; i < count; ++i) {
        sound::sndPlaySound(sentences[i % 2], kAsync);
        std::this_thread::sleep_for(kApart[std::size_t(i) % std::size(kApart)]);
    }
    sound::sndPlaySound(last, kAsync);
    const auto lastClick = Clock::now();
    const double clicking = msSince(start);
    // The server is told of each cut-off on the worker's next turn: once
    // it has heard of them all, it plays the last sound alone.
    std::optional<std::vector<int>> playing;
    while ((playing = test::sinkInputs(server, ::getpid())) && playing->size() != 1 && Clock::now() - lastClick < 2s)
        std::this_thread::sleep_for(5ms);
    if (!playing || playing->size() != 1) {
        say(QStringLiteral("%1 sink inputs 2 s after the last click, wanted 1 for the sound that plays")
                .arg(playing ? int(playing->size()) : -1));
        return 1;
    }
    const int streams = playing->back() - first->front();
    if (!msUntilSilent(lastClick, 3s)) {
        say("the last sound still plays 3 s after its click");
        return 1;
    }
    // The stream goes from the server once the worker's next turn has
    // sent its end; that is after soundIsPlaying() says the sound is over.
    const auto ended = Clock::now();
    std::optional<std::vector<int>> left;
    while ((left = test::sinkInputs(server, ::getpid())) && !left->empty() && Clock::now() - ended < 1s)
        std::this_thread::sleep_for(5ms);
    if (!left || !left->empty()) {
        say(QStringLiteral("%1 sink inputs 1 s after the last sound ended, wanted 0").arg(left ? int(left->size()) : -1));
        return 1;
    }
    const double gone = msSince(ended);
    const Held after = settled();
    say(QStringLiteral("%1 cut-offs in %2 ms gave the server %3 streams; 1 sink input while the last played, "
                       "0 %4 ms after it ended; %5 files, %6 threads and %7 MB before, %8, %9 and %10 after")
            .arg(count)
            .arg(clicking, 0, 'f', 0)
            .arg(streams)
            .arg(gone, 0, 'f', 0)
            .arg(before.files)
            .arg(before.threads)
            .arg(before.mb, 0, 'f', 1)
            .arg(after.files)
            .arg(after.threads)
            .arg(after.mb, 0, 'f', 1));
    // A third of the clicks come 4 ms or more apart, time enough for a
    // stream.
    if (streams < count / 3) {
        say("fewer than a third of the sentences reached the server before they were cut off");
        return 1;
    }
    // Each sentence is decoded whole, 400 kB for these: 300 of them kept
    // would be 120 MB.
    if (after.files != before.files || after.threads != before.threads || after.mb - before.mb > 16) {
        say("the process holds more than before the cut-offs");
        return 1;
    }
    return 0;
}

// The private server's address, or nothing when the test runs without it.
QString privateServer() { return qEnvironmentVariable("QUORVEL_PULSE_SERVER"); }

} // namespace

Q_DECLARE_METATYPE(std::chrono::milliseconds)

class TestSoundEngine : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::optional<HungServer> hung_;
    QProcess keeper_;

    QProcessEnvironment childEnvironment(const QString& server) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server);
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(writeTone(dir_.filePath("short.wav"), 20));
        QVERIFY(writeTone(dir_.filePath("last.wav"), 600));
        hung_.emplace(dir_.filePath("hung"));
        QVERIFY2(hung_->listening(), "the hung server's socket could not listen");
        // Before the engine first connects, in this process and in every
        // child that does not name another server.
        qputenv("PULSE_SERVER", hung_->address().toLocal8Bit());
        if (!privateServer().isEmpty()) {
            // A null sink that nothing else plays to renders two seconds
            // ahead, and says a stream has played out only two seconds
            // after its end; one stream of silence that asks for 20 ms has
            // it render in 20 ms steps, as a sound card's sink does.
            keeper_.setStandardInputFile(QStringLiteral("/dev/zero"));
            keeper_.start(QStringLiteral("pacat"), {"--server=" + privateServer(), "--playback", "--raw", "--latency-msec=20"});
            QVERIFY2(keeper_.waitForStarted(), "pacat (pulseaudio-utils) cannot play");
        }
    }

    void clicksAtAServerThatNeverAnswers_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<std::chrono::milliseconds>("apart");
        QTest::newRow("one click") << 1 << 0ms;
        QTest::newRow("200 clicks in a row") << 200 << 0ms;
        // Longer than the server has to answer: a click near the end of
        // that time still waits the whole of it.
        QTest::newRow("a click every 10 ms for 1.5 s") << 150 << 10ms;
    }

    // Each click returns at once, and its sound waits the server's whole
    // answer time (1 s) from that click, then ends by itself within 2 s:
    // the server's silence holds up neither the window nor the end. A
    // click's time leaves out the time its thread waited for a processor,
    // which on a busy machine is the scheduler's, not the engine's.
    void clicksAtAServerThatNeverAnswers()
    {
        QFETCH(int, clicks);
        QFETCH(std::chrono::milliseconds, apart);
        const int acceptedBefore = hung_->accepted();
        const std::string sentences[] = {recording("WP6.wav"), recording("WE6.wav")};
        double slowest = 0, slowestQueued = 0;
        Clock::time_point last;
        for (int i = 0; i < clicks; ++i) {
            const double queuedBefore = msQueued();
            last = Clock::now();
            QVERIFY(sound::sndPlaySound(sentences[i % 2], kAsync));
            const double took = msSince(last), queued = msQueued() - queuedBefore;
            if (took - queued > slowest - slowestQueued) {
                slowest = took;
                slowestQueued = queued;
            }
            QVERIFY2(sound::soundIsPlaying(), qPrintable(QStringLiteral("click %1 was over at once").arg(i + 1)));
            std::this_thread::sleep_for(apart);
        }
        const std::optional<double> over = msUntilSilent(last, 2s);
        // Each row's clicks find the connection of the row before given up.
        QVERIFY2(hung_->accepted() > acceptedBefore, "no connection reached the hung server during the clicks");
        if (over)
            qInfo("slowest click %.2f ms, %.2f ms of it waiting for a processor; the sound over %.0f ms after the last click",
                  slowest, slowestQueued, *over);
        QVERIFY2(slowest - slowestQueued < 50,
                 qPrintable(QStringLiteral("a click took %1 ms, %2 ms of it waiting for a processor").arg(slowest).arg(slowestQueued)));
        QVERIFY2(over, "the sound still plays 2 s after the last click");
        QVERIFY2(*over >= 999, qPrintable(QStringLiteral("the last click's sound was given up %1 ms after it").arg(*over)));
    }

    void theProcessEndsWhenItsLastWindowCloses_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("atTheHungServer");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("untilTheEngineEnds");
        const QStringList sdl{"SDL_AUDIODRIVER=pulseaudio"};
        QTest::newRow("the server never answers, the sound still waits") << "while-awaited" << true << QStringList{} << false;
        QTest::newRow("the server never answers, the sound was given up") << "given-up" << true << QStringList{} << false;
        QTest::newRow("a sentence plays at the server") << "playing" << false << QStringList{} << false;
        QTest::newRow("a sentence is being handed to the server") << "after-click" << false << QStringList{} << false;
        // SDL_AUDIODRIVER names the output: SDL's own PulseAudio client. It
        // waits for a server that never answers with no deadline of its
        // own, inside SDL, so that case has no row here.
        // The engine is done within milliseconds there too, and it is what
        // is timed: SDL puts its device-watching thread at nice 19, and the
        // kernel has the last thread of a process to die unmap its memory,
        // which on a busy machine, at that weight, takes seconds.
        QTest::newRow("through SDL, a sentence plays at the server") << "playing" << false << sdl << true;
    }

    // From the moment the last window closes, measured by the parent as
    // the child's end (or, through SDL, by the child as its engine's end):
    // within 100 ms at the server, however it behaves.
    void theProcessEndsWhenItsLastWindowCloses()
    {
        QFETCH(QString, closing);
        QFETCH(bool, atTheHungServer);
        QFETCH(QStringList, environment);
        QFETCH(bool, untilTheEngineEnds);
        if (!atTheHungServer && privateServer().isEmpty())
            QSKIP("needs the private PulseAudio server that ctest starts (fixture engine_pulse)");
        const int acceptedBefore = hung_->accepted();
        QProcessEnvironment env = childEnvironment(atTheHungServer ? hung_->address() : privateServer());
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--window", closing});
        const qint64 pid = child.processId();
        auto killOnFailure = qScopeGuard([&] {
            child.kill();
            child.waitForFinished();
        });
        // Its window closes within seconds; from then on it has two.
        QByteArray output;
        const auto closedAt = [&]() -> std::optional<qint64> {
            const auto match = QRegularExpression("^closed (\\d+)$", QRegularExpression::MultilineOption).match(output);
            return match.hasMatch() ? std::optional(match.captured(1).toLongLong()) : std::nullopt;
        };
        const auto started = Clock::now();
        while (!closedAt() && child.state() != QProcess::NotRunning && Clock::now() - started < 10s) {
            child.waitForReadyRead(100);
            output += child.readAll();
        }
        QVERIFY2(closedAt(), qPrintable(test::withOutput("the child's window did not close within 10 s", output + child.readAll())));
        const int endWithinMs = untilTheEngineEnds ? 10000 : 2000;
        const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(endWithinMs);
        const qint64 endedAt = nowNs();
        output += child.readAll();
        // Each step of the end, from the window's close.
        QStringList steps;
        const qint64 closed = *closedAt();
        std::optional<double> engineEndedMs;
        for (const char* step : {"event-loop-left", "application-ended", "exit", "engine-ended"}) {
            const auto match = QRegularExpression(QStringLiteral("^%1 (\\d+)$").arg(step), QRegularExpression::MultilineOption).match(output);
            if (!match.hasMatch())
                continue;
            const double ms = double(match.captured(1).toLongLong() - closed) / 1e6;
            steps << QStringLiteral("%1 at %2 ms").arg(step).arg(ms, 0, 'f', 1);
            if (QLatin1String(step) == QLatin1String("engine-ended"))
                engineEndedMs = ms;
        }
        const QString timeline = steps.join(", ");
        QVERIFY2(ended, qPrintable(test::withOutput(QStringLiteral("the child did not end within %1 s of its last window closing (%2)")
                                                        .arg(endWithinMs / 1000)
                                                        .arg(timeline),
                                                    output)));
        killOnFailure.dismiss();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(test::withOutput(QStringLiteral("the child ended with status %1, code %2")
                                                 .arg(child.exitStatus())
                                                 .arg(child.exitCode()),
                                             output)));
        const double exitMs = double(endedAt - closed) / 1e6;
        if (atTheHungServer)
            QVERIFY2(hung_->accepted() > acceptedBefore, "the child never connected to the hung server");
        qInfo("ended %.1f ms after its last window closed (%s)", exitMs, qPrintable(timeline));
        if (untilTheEngineEnds) {
            QVERIFY2(engineEndedMs, qPrintable(test::withOutput("the child never said its engine had ended", output)));
            QVERIFY2(*engineEndedMs < 100, qPrintable(QStringLiteral("the engine ended %1 ms after the last window closed (%2)")
                                                          .arg(*engineEndedMs)
                                                          .arg(timeline)));
        } else {
            QVERIFY2(exitMs < 100, qPrintable(QStringLiteral("ended %1 ms after its last window closed (%2)").arg(exitMs).arg(timeline)));
        }
        if (!atTheHungServer) {
            // The server drops the stream with the connection.
            std::optional<std::vector<int>> left;
            for (int i = 0; i < 100 && (left = test::sinkInputs(privateServer(), pid)) && !left->empty(); ++i)
                std::this_thread::sleep_for(10ms);
            QVERIFY2(left && left->empty(), "the server still plays the ended child's stream 1 s after its end");
        }
    }

    // 300 sentences each cut off while the server plays it: the server is
    // left with the one that plays and then none, and the process with the
    // files and threads it had.
    void cutOffsLeaveNothingBehind()
    {
        if (privateServer().isEmpty())
            QSKIP("needs the private PulseAudio server that ctest starts (fixture engine_pulse)");
        QString failure;
        const auto child = test::runChild(QCoreApplication::applicationFilePath(), {"--cut-offs", "300", dir_.path()},
                                          childEnvironment(privateServer()), 30000, failure);
        QVERIFY2(child, qPrintable(failure));
        QVERIFY2(child->exitCode == 0, qPrintable(child->describe()));
        qInfo("%s", child->standardOutput.trimmed().constData());
    }

    void closesAndWaitingCallsAreWoken_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<int>("rounds");
        QTest::newRow("at the server") << QStringList{"PULSE_SERVER=" + privateServer()} << true << 200;
        // SDL's disk driver keeps a sound card's pace, closing a device takes
        // a buffer's time, and each close shuts SDL's audio down.
        QTest::newRow("through SDL") << QStringList{"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"} << true << 100;
        QTest::newRow("no server and no sound card")
            << QStringList{"PULSE_SERVER=unix:" + dir_.filePath("no-such-socket"), "ALSA_CONFIG_PATH=" + dir_.filePath("empty.conf")}
            << false << 200;
    }

    // Play and close, over and over, each call with a deadline of 3 s in
    // the child: one the worker slept through fails there by name.
    void closesAndWaitingCallsAreWoken()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, heard);
        QFETCH(int, rounds);
        if (environment.first() == "PULSE_SERVER=" && privateServer().isEmpty())
            QSKIP("needs the private PulseAudio server that ctest starts (fixture engine_pulse)");
        QFile emptyConfiguration(dir_.filePath("empty.conf"));
        QVERIFY(emptyConfiguration.open(QIODevice::WriteOnly));
        emptyConfiguration.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QString failure;
        const auto child = test::runChild(QCoreApplication::applicationFilePath(),
                                          {"--wake-ups", QString::number(rounds), dir_.path(), heard ? "1" : "0"}, env, 60000, failure);
        QVERIFY2(child, qPrintable(failure));
        QVERIFY2(child->exitCode == 0, qPrintable(child->describe()));
        qInfo("%s", child->standardOutput.trimmed().constData());
    }

    void cleanupTestCase()
    {
        sound::closeSoundDevice();
        hung_.reset();
        keeper_.kill();
        keeper_.waitForFinished();
    }
};

int main(int argc, char** argv)
{
    // Above the busy loops that a loaded machine runs, where the system
    // lets it (as root): the times this test holds to are those of what
    // the program waits for, not those of the processor's other work. The
    // children and threads started from here on inherit it.
    ::setpriority(PRIO_PROCESS, 0, -10);
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argv[0], QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--cut-offs") == 0)
        return cutOffs(std::atoi(argv[2]), argv[3]);
    if (argc == 5 && qstrcmp(argv[1], "--wake-ups") == 0)
        return wakeUps(std::atoi(argv[2]), argv[3], qstrcmp(argv[4], "1") == 0);
    QCoreApplication app(argc, argv);
    TestSoundEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sound_engine.moc"
