#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::test {

// Whether a recording of a sound server's monitor holds a wave file whole:
// every sounding stretch of the file is there, at its place, and the sound
// heard lasts as long as the file's.
//
// The file is cut into 20 ms windows; those louder than -40 dBFS (RMS) are
// its sound. The file is placed in the recording by its start: its
// loudness every millisecond over its first 400 ms of sound and the 100 ms
// before, then the waveform of the 40 ms where its sound begins, to the
// sample and then to a twentieth of a sample. From there each sounding
// window must be found where it belongs, give or take a quarter of a
// millisecond: a gap of silence that the server played because the player
// fell behind pushes everything after it later, and samples lost push it
// earlier, by more than that. A window is found where its waveform
// matches, the cosine similarity of its samples and the recording's being
// 0.99 or more.
//
// Both are compared below 70 % of the Nyquist frequency of the file's rate
// or the sink's, whichever is lower. The server resamples the file to its
// sink's rate and the monitor back to the file's, and PulseAudio's
// resampler takes some of what lies above that: on good playbacks of the
// recordings the worst window matched 0.96 over the whole band and 0.9997
// below 70 %, at a fraction of a sample's delay that differs from stream to
// stream, hence the fractional placing. The loudness of each millisecond (a
// fine envelope) matched no better than 0.989 in the worst window and
// hardly moves when a steady vowel is heard 5 ms late. A 5 ms gap leaves
// its window near 0.87 and every window after it 5 ms from its place.
//
// Then the span from the first to the last sounding 20 ms of the recording,
// scanned millisecond by millisecond, must be within 1 % of the file's:
// nothing cut off at either end, nothing played twice, and a steady tone,
// whose windows match a period on, as long as it is.

struct SoundLoss {
    int fromMs = 0; // where in the file, in milliseconds
    int toMs = 0;
    double match = 0; // the best match found there
    // Where its first window found elsewhere was heard, in milliseconds
    // after its place (before it when negative), if at one place within
    // 10 ms: after a gap of silence, the gap's length.
    std::optional<double> movedMs;
};

struct WholeVerdict {
    bool whole = false;
    QString why;                   // what was not heard, where; empty when whole
    std::vector<SoundLoss> losses; // runs of sounding windows not heard at their place
    int soundingWindows = 0;       // the file's
    double offset = -1;            // where the file's first sample lies in the recording, in samples
    int fileSpanMs = 0;
    int heardSpanMs = 0;
    double worstMatch = 1; // the lowest match of a window that was heard
    int shiftUsed = 0;     // the largest shift, in samples, at which a window was found
};

namespace heard_whole {

inline constexpr int kWindowMs = 20;
inline constexpr double kSoundingRms = 328; // -40 dBFS of 16-bit samples
inline constexpr int kSlackMicroseconds = 250;
inline constexpr double kMatch = 0.99;
inline constexpr double kSpanTolerance = 0.01;
inline constexpr double kBand = 0.7; // of the Nyquist frequency
inline constexpr int kAlignMs = 400; // of the file's sound, whose loudness places it in the recording
inline constexpr int kTaps = 32;     // on either side of the band filter's centre

inline std::vector<float> toFloats(const QByteArray& samples)
{
    std::vector<float> out(std::size_t(samples.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i) {
        qint16 s;
        std::memcpy(&s, samples.constData() + 2 * i, 2);
        out[i] = s;
    }
    return out;
}

inline double cosine(const float* a, const float* b, qsizetype n)
{
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

inline double pearson(const float* a, const float* b, qsizetype n)
{
    double ma = 0, mb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

inline double energy(const float* a, qsizetype n)
{
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(a[i]) * a[i];
    return sum;
}

inline double rms(const float* a, qsizetype n)
{
    return std::sqrt(energy(a, n) / double(n));
}

// The loudness of `window` samples every `hop` samples.
inline std::vector<float> loudness(const std::vector<float>& a, int window, int hop)
{
    std::vector<double> sum(a.size() + 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        sum[i + 1] = sum[i] + double(a[i]) * a[i];
    std::vector<float> out;
    for (std::size_t at = 0; at + std::size_t(window) <= a.size(); at += std::size_t(hop))
        out.push_back(float(std::sqrt((sum[at + std::size_t(window)] - sum[at]) / window)));
    return out;
}

// A low-pass filter to `band` of the Nyquist frequency that also delays by
// `delay` samples (a Blackman-windowed sinc), its taps summing to one.
inline std::vector<float> bandFilter(double delay, double band)
{
    std::vector<float> taps(2 * kTaps + 1);
    double sum = 0;
    for (int k = -kTaps; k <= kTaps; ++k) {
        const double t = k - delay;
        const double x = band * t;
        const double sinc = std::abs(x) < 1e-9 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double w = (t + kTaps + 1) / (2.0 * kTaps + 2);
        const double blackman = w <= 0 || w >= 1 ? 0
                                                 : 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) +
                                                       0.08 * std::cos(4 * std::numbers::pi * w);
        taps[std::size_t(k + kTaps)] = float(band * sinc * blackman);
        sum += taps[std::size_t(k + kTaps)];
    }
    for (float& tap : taps)
        tap = float(tap / sum);
    return taps;
}

// Samples `from` to `to` of `a` through the filter, silence around `a`.
inline std::vector<float> filtered(const std::vector<float>& a, const std::vector<float>& taps, qsizetype from,
                                   qsizetype to)
{
    std::vector<float> padded(std::size_t(to - from + 2 * kTaps), 0.0f);
    for (qsizetype i = from - kTaps; i < to + kTaps; ++i)
        if (i >= 0 && i < qsizetype(a.size()))
            padded[std::size_t(i - from + kTaps)] = a[std::size_t(i)];
    std::vector<float> out(std::size_t(to - from));
    for (std::size_t n = 0; n < out.size(); ++n) {
        double sum = 0;
        for (int k = -kTaps; k <= kTaps; ++k)
            sum += double(taps[std::size_t(k + kTaps)]) * padded[n + std::size_t(kTaps - k)];
        out[n] = float(sum);
    }
    return out;
}

// Where a window's loudness first and last reaches `threshold`, the window
// sliding by `hop`: the first window's start and the last one's end, in
// samples, or {-1, -1} for none.
inline std::pair<qsizetype, qsizetype> soundingSpan(const std::vector<float>& a, int window, int hop, double threshold)
{
    std::vector<double> sum(a.size() + 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        sum[i + 1] = sum[i] + double(a[i]) * a[i];
    const double least = threshold * threshold * window;
    qsizetype first = -1, last = -1;
    for (qsizetype at = 0; at + window <= qsizetype(a.size()); at += hop) {
        if (sum[std::size_t(at + window)] - sum[std::size_t(at)] >= least) {
            if (first < 0)
                first = at;
            last = at + window;
        }
    }
    return {first, last};
}

// The loudest 20 ms of a recording, in dB of full scale, for a message
// that says nothing of the file was heard: silence or another sound.
inline QString loudest(const std::vector<float>& a, int rate)
{
    const int window = rate * kWindowMs / 1000;
    double most = 0;
    for (qsizetype at = 0; at + window <= qsizetype(a.size()); at += window)
        most = std::max(most, rms(a.data() + at, window));
    return most > 0 ? QStringLiteral("%1 dBFS").arg(20 * std::log10(most / 32768), 0, 'f', 0)
                    : QStringLiteral("silence");
}

} // namespace heard_whole

// Judges a recording of the file, both 16-bit mono samples at `rate`,
// played through a sink at `sinkRate` (or at the file's rate).
inline WholeVerdict judgeWhole(const QByteArray& fileSamples, const QByteArray& recordingSamples, int rate,
                               int sinkRate = 0)
{
    using namespace heard_whole;
    WholeVerdict verdict;
    // Before the recording began it was silent: 100 ms of silence before
    // it let the file's start be placed at the recording's first sample.
    const qsizetype lead = rate / 10;
    const std::vector<float> file = toFloats(fileSamples);
    std::vector<float> heard(std::size_t(lead), 0.0f);
    {
        const std::vector<float> recorded = toFloats(recordingSamples);
        heard.insert(heard.end(), recorded.begin(), recorded.end());
    }
    const int window = rate * kWindowMs / 1000;
    const int slack = std::max(1, rate * kSlackMicroseconds / 1000000);
    const qsizetype fileLength = qsizetype(file.size()), heardLength = qsizetype(heard.size());
    const auto ms = [rate](double samples) { return int(std::lround(samples * 1000 / rate)); };

    std::vector<qsizetype> sounding;
    for (qsizetype k = 0; (k + 1) * window <= fileLength; ++k)
        if (rms(file.data() + k * window, window) >= kSoundingRms)
            sounding.push_back(k);
    verdict.soundingWindows = int(sounding.size());
    if (sounding.empty()) {
        verdict.why = QStringLiteral("the file has no sounding window to listen for");
        return verdict;
    }
    const qsizetype start = sounding.front() * window;

    // Its place. First by loudness, every millisecond, over 10 ms (longer
    // than a voice's pitch period, whose pulses would make the loudness of
    // each millisecond match a period off): the file's first 400 ms of
    // sound and the 100 ms of silence before it, so that a steady tone is
    // placed by its start.
    const int hop = std::max(1, rate / 1000);
    std::vector<float> paddedFile(std::size_t(lead), 0.0f);
    paddedFile.insert(paddedFile.end(), file.begin(), file.end());
    const std::vector<float> fileLoudness = loudness(paddedFile, rate / 100, hop);
    const std::vector<float> heardLoudness = loudness(heard, rate / 100, hop);
    // Index i of the padded file's loudness is its sample i * hop, which is
    // the file's sample i * hop - lead.
    const qsizetype from = start / hop;
    const qsizetype length =
        std::min<qsizetype>((lead + qsizetype(rate) * kAlignMs / 1000) / hop, qsizetype(fileLoudness.size()) - from);
    double bestLoudness = 0;
    qsizetype coarse = -1;
    for (qsizetype lag = 0; length > 1 && from + lag + length <= qsizetype(heardLoudness.size()); ++lag) {
        const double r = pearson(fileLoudness.data() + from, heardLoudness.data() + from + lag, length);
        if (r > bestLoudness) {
            bestLoudness = r;
            coarse = lead + lag * hop; // in the recording with its silence before
        }
    }
    // Then by the waveform of its start, in the band compared: the 10 ms
    // before its first sounding window and the 30 ms from there, where the
    // sound begins out of silence, so that a steady tone is not placed a
    // period off (a longer stretch of it matches as well a period off and
    // leaves less to tell the two apart). To the sample...
    const double band = kBand * std::min(1.0, sinkRate > 0 ? double(sinkRate) / rate : 1.0);
    const std::vector<float> got = filtered(heard, bandFilter(0, band), 0, heardLength);
    const qsizetype onset = start - rate / 100;
    const qsizetype onsetLength = std::min<qsizetype>(rate * 4 / 100, fileLength - onset);
    const std::vector<float> fileOnset = filtered(file, bandFilter(0, band), onset, onset + onsetLength);
    double bestWave = 0;
    qsizetype lag = 0;
    bool placed = false;
    for (qsizetype at = coarse - 3 * hop; coarse >= 0 && at <= coarse + 3 * hop; ++at) {
        if (at + onset < 0)
            continue;
        if (at + onset + onsetLength > heardLength)
            break;
        const double r = cosine(fileOnset.data(), got.data() + at + onset, onsetLength);
        if (r > bestWave) {
            bestWave = r;
            lag = at;
            placed = true;
        }
    }
    if (!placed) {
        verdict.why = QStringLiteral("nothing of the file was heard (the loudest 20 ms of %1 ms recorded: %2)")
                          .arg((heardLength - lead) * 1000 / rate)
                          .arg(loudest(heard, rate));
        return verdict;
    }
    // ... and to a twentieth of a sample.
    double bestBand = bestWave, delay = 0;
    const qsizetype sampleLag = lag;
    for (int twentieths = -10; twentieths <= 10; ++twentieths) {
        const std::vector<float> part = filtered(file, bandFilter(twentieths / 20.0, band), onset, onset + onsetLength);
        for (qsizetype at = sampleLag - 1; at <= sampleLag + 1; ++at) {
            if (at + onset < 0 || at + onset + onsetLength > heardLength)
                continue;
            const double r = cosine(part.data(), got.data() + at + onset, onsetLength);
            if (r > bestBand) {
                bestBand = r;
                lag = at;
                delay = twentieths / 20.0;
            }
        }
    }
    verdict.offset = double(lag - lead) + delay;
    const std::vector<float> expected = filtered(file, bandFilter(delay, band), 0, fileLength);

    // Each sounding window at its place.
    double heardEnergy = 0, fileEnergy = 0;
    for (const qsizetype k : sounding) {
        const float* wanted = expected.data() + k * window;
        double best = 0;
        int bestShift = 0;
        for (int shift = -slack; shift <= slack; ++shift) {
            const qsizetype at = lag + k * window + shift;
            if (at < 0 || at + window > heardLength)
                continue;
            const double r = cosine(wanted, got.data() + at, window);
            if (r > best) {
                best = r;
                bestShift = shift;
            }
        }
        if (best >= kMatch) {
            verdict.worstMatch = std::min(verdict.worstMatch, best);
            verdict.shiftUsed = std::max(verdict.shiftUsed, std::abs(bestShift));
            heardEnergy += energy(got.data() + lag + k * window + bestShift, window);
            fileEnergy += energy(wanted, window);
            continue;
        }
        // Where else it matches, within 10 ms: one place, unless the sound
        // repeats itself (a steady tone matches a period on, and on).
        std::optional<double> movedMs;
        double moved = 0;
        qsizetype nearest = rate, furthest = -rate;
        for (qsizetype shift = -rate / 100; shift <= rate / 100; ++shift) {
            const qsizetype at = lag + k * window + shift;
            if (std::abs(shift) <= slack || at < 0 || at + window > heardLength)
                continue;
            const double r = cosine(wanted, got.data() + at, window);
            if (r < kMatch)
                continue;
            nearest = std::min(nearest, shift);
            furthest = std::max(furthest, shift);
            if (r > moved) {
                moved = r;
                movedMs = double(shift) * 1000 / rate;
            }
        }
        if (furthest - nearest > rate / 1000)
            movedMs.reset();
        const int fromMs = ms(double(k * window)), toMs = ms(double((k + 1) * window));
        if (!verdict.losses.empty() && verdict.losses.back().toMs == fromMs) {
            SoundLoss& run = verdict.losses.back();
            run.toMs = toMs;
            run.match = std::max(run.match, best);
            if (!run.movedMs)
                run.movedMs = movedMs;
        }
        else {
            verdict.losses.push_back({fromMs, toMs, best, movedMs});
        }
    }

    QStringList problems;
    if (!verdict.losses.empty()) {
        int lostWindows = 0;
        QStringList where;
        for (const SoundLoss& loss : verdict.losses) {
            lostWindows += (loss.toMs - loss.fromMs) / kWindowMs;
            if (where.size() < 6)
                where << (loss.movedMs ? QStringLiteral("%1-%2 ms (heard %3 ms %4 there)")
                                             .arg(loss.fromMs)
                                             .arg(loss.toMs)
                                             .arg(std::abs(*loss.movedMs), 0, 'f', 1)
                                             .arg(*loss.movedMs > 0 ? QStringLiteral("late") : QStringLiteral("early"))
                                       : QStringLiteral("%1-%2 ms (best match %3)")
                                             .arg(loss.fromMs)
                                             .arg(loss.toMs)
                                             .arg(loss.match, 0, 'f', 3));
        }
        if (verdict.losses.size() > 6)
            where << QStringLiteral("%1 more stretches").arg(verdict.losses.size() - 6);
        problems << QStringLiteral(
                        "%1 of its %2 sounding 20 ms windows were not heard at their place, at %3 of the file")
                        .arg(lostWindows)
                        .arg(verdict.soundingWindows)
                        .arg(where.join(QStringLiteral(", ")));
    }

    // As long as the file: the span of the heard sound against the file's,
    // both in the band compared, the recording's threshold scaled by how
    // loud the windows found came out.
    if (fileEnergy > 0 && heardEnergy > 0) {
        // The file with silence around it, so that its windows may start
        // before its first sample, as the recording's do.
        std::vector<float> padded(expected.size() + 2 * std::size_t(window), 0.0f);
        std::copy(expected.begin(), expected.end(), padded.begin() + window);
        const auto fileSpan = soundingSpan(padded, window, rate / 1000, kSoundingRms);
        const auto heardSpan =
            soundingSpan(got, window, rate / 1000, kSoundingRms * std::sqrt(heardEnergy / fileEnergy));
        const qsizetype fileSpanLength = fileSpan.second - fileSpan.first;
        const qsizetype heardSpanLength = heardSpan.second - heardSpan.first;
        verdict.fileSpanMs = ms(double(fileSpanLength));
        verdict.heardSpanMs = ms(double(heardSpanLength));
        if (std::abs(double(heardSpanLength - fileSpanLength)) > kSpanTolerance * double(fileSpanLength))
            problems << QStringLiteral("its sound was heard for %1 ms, from %2 to %3 ms of the file's time, "
                                       "where the file sounds for %4 ms, from %5 to %6 ms")
                            .arg(verdict.heardSpanMs)
                            .arg(ms(double(heardSpan.first - lag) - delay))
                            .arg(ms(double(heardSpan.second - lag) - delay))
                            .arg(verdict.fileSpanMs)
                            .arg(ms(double(fileSpan.first - window)))
                            .arg(ms(double(fileSpan.second - window)));
    }
    else if (verdict.losses.empty()) {
        problems << QStringLiteral("nothing of the file was heard (the loudest 20 ms of %1 ms recorded: %2)")
                        .arg((heardLength - lead) * 1000 / rate)
                        .arg(loudest(heard, rate));
    }
    verdict.whole = problems.isEmpty();
    verdict.why = problems.join(QStringLiteral("; "));
    return verdict;
}

} // namespace quorvel::test
