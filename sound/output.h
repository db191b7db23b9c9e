#pragma once

#include "sound/wave_decoder.h"

#include <sys/time.h>

#include <cstdint>
#include <memory>

namespace quorvel::sound {

// The time of day this many microseconds from now, in the form libpulse's
// main loop takes for its timers.
inline timeval timeFromNow(std::int64_t microseconds)
{
    timeval when{};
    gettimeofday(&when, nullptr);
    const std::int64_t at = std::int64_t(when.tv_usec) + microseconds;
    when.tv_sec += time_t(at / 1'000'000);
    when.tv_usec = suseconds_t(at % 1'000'000);
    return when;
}

// What an output tells the engine about the sounds it was given, each
// known by the generation the engine gave it. Called on the engine's
// worker thread, from within the output's own calls.
class OutputListener {
public:
    // The sound is over: played to its end, cut off, or it could not play.
    // Said once for every sound an output was given, unless it was handed
    // back through noServer.
    virtual void ended(std::uint64_t generation) = 0;

    // The sound is heard: the device or the server has its first samples.
    virtual void started(std::uint64_t generation) = 0;

    // No sound server answers this output: the sound is handed back whole,
    // for an output that plays without one.
    virtual void noServer(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder) = 0;

protected:
    ~OutputListener() = default;
};

} // namespace quorvel::sound
