#pragma once

#include "sound/output.h"
#include "sound/sound_libraries.h"
#include "sound/wave_decoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel::sound {

// Plays through the sound server: PulseAudio, or PipeWire through its
// pulse server, which between them are every Linux desktop's. Each sound
// gets a stream of its own, in the file's own rate and channels (the
// server converts them), whose buffer holds the whole decoded sentence: it
// is written in one go before the stream starts, so once a sentence plays
// its sound depends on the server alone, and no stall of this program's
// threads can open a gap in it. A file longer than the largest buffer a
// server grants (4 MB, 11 s of 44.1 kHz stereo) is topped up as the
// server plays it.
//
// It lives on the engine's worker thread and runs on its libpulse main
// loop. It keeps one connection to the server from the first sound on; an
// idle connection costs nothing. No callback of libpulse's acts on its
// own: after every turn of the loop the engine calls service(), which
// looks at the connection, the stream and the timers and moves the sound
// on, so that nothing is freed from within libpulse.
class PulseOutput {
public:
    PulseOutput(const PulseFunctions& pulse, pa_mainloop* loop, OutputListener& listener);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // How much the server asks for at a time once the sentence is
    // written, and so how far ahead of the sound card it mixes: the stream
    // asks for early requests, which makes this the sink's latency too, and
    // a cut-off is heard within it rather than after the seconds a
    // sentence-sized buffer would otherwise set. PipeWire's pulse server
    // runs its graph at half of it, rounded up to a power of two frames:
    // 12 ms gives 512 frames at 48 kHz, where up to 10.6 ms would give 256,
    // at which it drops a few milliseconds of one sentence in five that
    // paplay plays whole beside it (bench/README.md).
    static constexpr std::size_t kRequestMilliseconds = 12;

    // Connects to the server ahead of the first sound, which then only
    // makes its stream; an idle connection costs nothing. A server that
    // is not there or does not answer is tried again by the next sound.
    void prepare();

    // Cuts off the sound playing, if any, and starts this one.
    void play(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder);

    // Cuts off the sound playing, if any.
    void stop();

    // Stops and drops the connection, so that the next sound connects
    // afresh.
    void disconnect();

    // After every turn of the main loop.
    void service();

private:
    struct Sentence;

    void connect();
    void dropConnection();
    void openStream();
    void write();
    void end();
    bool decodeMore(std::size_t bytes);
    pa_time_event* timer(std::int64_t afterMicroseconds, bool& fired);
    void freeTimer(pa_time_event*& event);
    static void timerFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* flag);
    static void drainAnswered(pa_stream*, int success, void* drained);

    const PulseFunctions& pulse_;
    pa_mainloop* loop_;
    pa_mainloop_api* api_;
    OutputListener& listener_;
    pa_context* context_ = nullptr;
    pa_time_event* connectDeadline_ = nullptr;
    bool connectTimedOut_ = false;
    std::unique_ptr<Sentence> sentence_;
    std::vector<pa_stream*> unmade_; // cut off while the server was making them
};

} // namespace quorvel::sound
