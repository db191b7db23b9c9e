#pragma once

#include <QProcess>
#include <QString>

namespace quorvel::test {

// The recordings' rate; the monitor is recorded at it too, 16-bit mono,
// unless a recording asks for another.
inline constexpr int kMonitorRate = 22050;

// Records what a PulseAudio sink plays, through its monitor, with parec
// (pulseaudio-utils).
class MonitorRecorder {
public:
    // Starts recording and records a tenth of a second, so the recording is
    // running by the time anything plays. False when parec cannot record.
    // A null sink that nothing plays to renders, and so its monitor
    // delivers, in blocks of about two seconds: the first block may take
    // that long, and longer on a loaded machine. A recording compared with
    // a file sample by sample is made at the file's own rate, so that the
    // server resamples it back to where it started, not to a rate of its own.
    // The recorder asks for its sound every `latencyMs`; on PipeWire that
    // sets how often the whole graph runs, the players' streams included.
    bool start(const QString& sink, int rate = kMonitorRate, int latencyMs = 10)
    {
        rate_ = rate;
        parec_.start(QStringLiteral("parec"),
                     {"--device=" + sink + ".monitor", "--format=s16le", "--rate=" + QString::number(rate_),
                      "--channels=1", "--latency-msec=" + QString::number(latencyMs)});
        if (!parec_.waitForStarted())
            return false;
        while (samples_.size() < rate_ * 2 / 10 && parec_.waitForReadyRead(6000))
            samples_ += parec_.readAllStandardOutput();
        return !samples_.isEmpty();
    }

    // Everything recorded until now.
    const QByteArray& samples()
    {
        samples_ += parec_.readAllStandardOutput();
        return samples_;
    }

    // The `ms` milliseconds recorded from byte `offset` on, waiting for
    // them as long as they take to come, and no longer than a few seconds.
    QByteArray after(qsizetype offset, qsizetype ms)
    {
        const qsizetype wanted = offset + bytes(ms);
        while (samples().size() < wanted && parec_.waitForReadyRead(6000)) {
        }
        return samples_.mid(offset, wanted - offset);
    }

    // Records the given milliseconds more, stops and gives the whole recording.
    QByteArray finish(qsizetype ms)
    {
        const qsizetype wanted = samples().size() + bytes(ms);
        while (samples_.size() < wanted && parec_.waitForReadyRead(6000))
            samples_ += parec_.readAllStandardOutput();
        parec_.kill();
        parec_.waitForFinished();
        return samples_;
    }

private:
    // Whole samples, so that a recording cut at the bytes of one time and
    // read on from there stays in step with its samples.
    qsizetype bytes(qsizetype ms) const { return qsizetype(rate_) * ms / 1000 * 2; }

    int rate_ = kMonitorRate;
    QProcess parec_;
    QByteArray samples_;
};

} // namespace quorvel::test
