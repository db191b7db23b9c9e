// libFuzzer hands mutated wave files to the classic call, as a click hands
// it a recording: seeded with the 128 recordings and the broken files of
// the sound device's test (tests/fuzz/run.sh). SDL's disk driver mixes into
// /dev/null with no delay, so a sound is decoded as fast as the machine
// can; each input plays for at most kPlayFor, and the next call stops it.

#include "sound/sound_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using namespace quorvel::sound;

namespace {

// A recording of five seconds is mixed in a few milliseconds at this pace;
// a file whose header makes it last hours is cut off, as a click would.
constexpr auto kPlayFor = std::chrono::milliseconds(100);

std::string directory;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    char name[] = "/tmp/quorvel-fuzz-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    directory = name;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = directory + "/input.wav";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0)
        std::abort();
    // The Windows form of the path, as the window builds it.
    if (sndPlaySound(directory + "\\input.wav", SND_ASYNC | SND_NODEFAULT)) {
        const auto until = std::chrono::steady_clock::now() + kPlayFor;
        while (soundIsPlaying() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
