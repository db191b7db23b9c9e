// The sound server restarts while the program runs (a PulseAudio or
// PipeWire restart, a changed output): the next click must play again,
// through the new server, without restarting the program. And a server
// that goes away in the middle of a sentence ends it: the window is not
// left with a sound that plays for good.
//
// It plays through the output the environment picks, as the program does:
// the server's own, and in a second run SDL's PulseAudio driver, which
// SDL_AUDIODRIVER=pulseaudio names.

#include "sound/sound_device.h"
#include "support/monitor_recording.h"
#include "support/sink_inputs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace quorvel::sound;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const QString kServerScript = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/pulse/with_private_pulse.sh");

bool server(const QString& action, const QString& dir)
{
    return QProcess::execute(QStringLiteral("sh"), {kServerScript, action, dir}) == 0;
}

// The server daemonizes, so it outlives this process unless stopped: here
// on every way out of the test, a failed check included, and by ctest's
// cleanup fixture (restart_pulse) when a timeout kills the test.
struct StopsServer {
    QString dir;
    ~StopsServer() { server(QStringLiteral("--stop"), dir); }
};

// Loud samples in what the null sink plays during the given milliseconds.
int loudSamplesWhile(const std::function<void()>& play, int ms)
{
    quorvel::test::MonitorRecorder monitor;
    if (!monitor.start(QStringLiteral("quorvel_sink")))
        return -1;
    play();
    const QByteArray raw = monitor.finish(ms);
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    int loud = 0;
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        loud += std::abs(samples[i]) > 1000;
    return loud;
}

// The server's process, from the pid file it keeps in its directory.
pid_t serverPid(const QString& dir)
{
    QFile file(dir + "/runtime/pid");
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

} // namespace

class TestSoundRestart : public QObject {
    Q_OBJECT

private slots:
    void playsAgainAfterTheServerRestarts()
    {
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariable("QUORVEL_RESTART_PULSE_DIR", scratch.filePath(QStringLiteral("pulse")));
        const StopsServer stops{dir};
        QVERIFY(server("--start", dir));
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + dir + "/native"));
        const std::string recording = QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav";
        const auto play = [&] { QVERIFY(sndPlaySound(recording, SND_ASYNC | SND_NODEFAULT)); };

        QVERIFY(loudSamplesWhile(play, 1500) > 5000);

        // WP6.wav is longer than what was recorded: the server goes in the
        // middle of the sentence. Once nothing plays the engine has seen its
        // connection go, and the next click connects afresh instead of
        // writing to the connection that is going.
        QVERIFY2(soundIsPlaying(), "the sentence ended before its server was stopped");
        QVERIFY(server("--stop", dir));
        QTRY_VERIFY2_WITH_TIMEOUT(!soundIsPlaying(), "the sentence still plays 5 s after its server went", 5000);
        QVERIFY(server("--start", dir));
        QVERIFY(loudSamplesWhile(play, 1500) > 5000);

        closeSoundDevice();
        QVERIFY(server("--stop", dir));
    }

    void aServerThatGoesAwayEndsTheSentence_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("the server is stopped") << SIGTERM;
        QTest::newRow("the server is killed") << SIGKILL;
    }

    // Mid-sentence, the server ends: soundIsPlaying() says so within a
    // second, with no further click.
    void aServerThatGoesAwayEndsTheSentence()
    {
        QFETCH(int, signal);
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariable("QUORVEL_RESTART_PULSE_DIR", scratch.filePath(QStringLiteral("pulse")));
        const StopsServer stops{dir};
        QVERIFY(server("--start", dir));
        const QString address = "unix:" + dir + "/native";
        qputenv("PULSE_SERVER", QFile::encodeName(address));
        QVERIFY(sndPlaySound(QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav", SND_ASYNC | SND_NODEFAULT));
        // The sentence is at the server, and some of it played.
        QTRY_VERIFY_WITH_TIMEOUT(quorvel::test::sinkInputs(address, QCoreApplication::applicationPid()).value_or(std::vector<int>{}).size() == 1, 3000);
        QTest::qWait(300);
        QVERIFY2(soundIsPlaying(), "the sentence ended before the server went");

        const pid_t pid = serverPid(dir);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, signal), 0);
        const auto gone = Clock::now();
        while (soundIsPlaying() && Clock::now() - gone < 1s)
            std::this_thread::sleep_for(1ms);
        QVERIFY2(!soundIsPlaying(), "the sentence still plays 1 s after its server went");
        qInfo("the sentence was over %.0f ms after the signal",
              std::chrono::duration<double, std::milli>(Clock::now() - gone).count());
        closeSoundDevice();
    }
};

QTEST_GUILESS_MAIN(TestSoundRestart)
#include "test_sound_restart.moc"
