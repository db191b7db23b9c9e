#include "sound/wave_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quorvel::sound {

namespace {

bool isPlayedEncoding(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX)
        return false;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_GSM610:
        return true;
    default:
        return false;
    }
}

// A RIFF file of kind WAVE, by its first twelve bytes; libsndfile is not
// asked to guess what anything else might be.
bool startsAsWave(int fd)
{
    char head[12];
    return ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) && std::memcmp(head, "RIFF", 4) == 0
        && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Frames read at once from a file of many channels: a block of all its
// channels stays within a quarter of a megabyte.
constexpr std::size_t kInterleavedSamples = 64 * 1024;

} // namespace

std::unique_ptr<WaveDecoder> WaveDecoder::open(const SndfileFunctions& sndfile, int fd)
{
    if (!startsAsWave(fd)) {
        ::close(fd);
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sndfile.open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) // libsndfile has closed the descriptor
        return nullptr;
    if (!isPlayedEncoding(info.format) || info.channels < 1 || info.samplerate < kLowestRate
        || info.samplerate > kHighestRate || info.frames < 1) {
        sndfile.close(file);
        return nullptr;
    }
    return std::unique_ptr<WaveDecoder>(new WaveDecoder(sndfile, file, info.samplerate, info.channels, std::size_t(info.frames)));
}

WaveDecoder::WaveDecoder(const SndfileFunctions& sndfile, SNDFILE* file, int rate, int channels, std::size_t frames)
    : sndfile_(sndfile), file_(file), rate_(rate), channels_(channels), frames_(frames)
{
    if (channels_ > 2)
        interleaved_.resize(kInterleavedSamples);
}

WaveDecoder::~WaveDecoder() { sndfile_.close(file_); }

std::size_t WaveDecoder::read(float* out, std::size_t frames)
{
    if (channels_ <= 2) {
        const sf_count_t got = sndfile_.readf_float(file_, out, sf_count_t(frames));
        return got > 0 ? std::size_t(got) : 0;
    }
    const std::size_t channels = std::size_t(channels_);
    frames = std::min(frames, interleaved_.size() / channels);
    const sf_count_t got = sndfile_.readf_float(file_, interleaved_.data(), sf_count_t(frames));
    if (got <= 0)
        return 0;
    for (std::size_t i = 0; i < std::size_t(got); ++i) {
        out[2 * i] = interleaved_[i * channels];
        out[2 * i + 1] = interleaved_[i * channels + 1];
    }
    return std::size_t(got);
}

std::size_t WaveDecoder::readStereo(float* out, std::size_t frames)
{
    const std::size_t got = read(out, frames);
    if (channels_ == 1) {
        // Spread in place from the end, so no sample is overwritten unread.
        for (std::size_t i = got; i-- > 0;)
            out[2 * i] = out[2 * i + 1] = out[i];
    }
    return got;
}

} // namespace quorvel::sound
