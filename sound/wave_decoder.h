#pragma once

#include "sound/sound_libraries.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quorvel::sound {

// A wave file decoded as it plays, by libsndfile, whose parser is built for
// untrusted files and fuzzed upstream: it reads the header once, then the
// samples a block at a time, so a 200 MB file costs no more to start than
// a short one. Whatever the file holds comes out as float frames at the
// file's own rate, mono or stereo; the output converts the rate.
class WaveDecoder {
public:
    // The lowest and highest rate played. No sound card offers less than
    // 8 kHz or more than 384 kHz; the margin below keeps the rate converter
    // far from the ratios at which its buffers would grow huge.
    static constexpr int kLowestRate = 1000;
    static constexpr int kHighestRate = 384000;

    // Reads the header of the file open on fd, which the decoder then owns
    // (and closes at once when it refuses the file). Nothing unless it is a
    // RIFF wave file in one of the encodings the classic Windows call plays
    // through its codecs: PCM of 8 to 32 bits, IEEE float of 32 and 64, IMA
    // and MS ADPCM, µ-law, A-law and GSM 6.10, plain or extensible, at a
    // rate of kLowestRate to kHighestRate, with at least one frame. AIFF,
    // MP3, FLAC and the rest, which libsndfile would read too, are silent,
    // as with the classic call.
    static std::unique_ptr<WaveDecoder> open(const SndfileFunctions& sndfile, int fd);

    ~WaveDecoder();
    WaveDecoder(const WaveDecoder&) = delete;
    WaveDecoder& operator=(const WaveDecoder&) = delete;

    int rate() const { return rate_; }

    // The frames the header announces; a broken file may hold fewer.
    std::size_t frames() const { return frames_; }

    // The channels read() gives: 1 for a mono file, 2 for any other. Of
    // more than two channels, the first two (front left and right in a wave
    // file's order) are played.
    int playedChannels() const { return channels_ == 1 ? 1 : 2; }

    // Up to `frames` frames of playedChannels() floats each into out; fewer
    // near the end, 0 at the end or when the rest of the file cannot be read.
    std::size_t read(float* out, std::size_t frames);

    // The same, as left and right floats: a mono file is heard in both ears.
    std::size_t readStereo(float* out, std::size_t frames);

private:
    WaveDecoder(const SndfileFunctions& sndfile, SNDFILE* file, int rate, int channels, std::size_t frames);

    const SndfileFunctions& sndfile_;
    SNDFILE* file_;
    int rate_;
    int channels_;
    std::size_t frames_;
    std::vector<float> interleaved_; // a block of a file with more than two channels
};

} // namespace quorvel::sound
