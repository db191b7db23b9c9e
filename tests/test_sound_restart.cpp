// The sound server restarts while the program runs (a PulseAudio or
// PipeWire restart, a changed output): the next click must play again,
// through the new server, without restarting the program.

#include "sound/sound_device.h"
#include "support/monitor_recording.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel::sound;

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
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        const std::string recording = QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav";
        const auto play = [&] { QVERIFY(sndPlaySound(recording, SND_ASYNC | SND_NODEFAULT)); };

        QVERIFY(loudSamplesWhile(play, 1500) > 5000);

        QVERIFY(server("--stop", dir));
        QVERIFY(server("--start", dir));
        QTest::qWait(500);
        QVERIFY(loudSamplesWhile(play, 1500) > 5000);

        closeSoundDevice();
        QVERIFY(server("--stop", dir));
    }
};

QTEST_GUILESS_MAIN(TestSoundRestart)
#include "test_sound_restart.moc"
