#pragma once

#include "sound/wave_decoder.h"

#include <cstdint>
#include <memory>

namespace quorvel::sound {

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
