#include "platform/sound_device.h"

#include "platform/sdl_mixer_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace quorvel::platform {

namespace {

// Only called once sdlMixerLibrary() has answered with the functions.
const SdlMixerLibrary& sdl() { return *sdlMixerLibrary(); }

bool deviceOpen = false;
// Set while a thread of its own shuts SDL's audio down after a failed open.
std::atomic<bool> releasing = false;
// When opening last failed. The next attempt waits a second, so that with no
// sound device a click costs nothing rather than a few milliseconds of
// probing every time.
std::optional<std::chrono::steady_clock::time_point> lastFailure;
constexpr auto kRetryAfter = std::chrono::seconds(1);

// SDL's buffer, in frames at 44 100 Hz: it sets both the delay from click to
// sound and how long the audio thread may be kept from the processor before
// the server runs dry. Measured through PulseAudio (bench/sound_bench.sh:
// recordings without lead-in, a 20 s tone with one busy loop per core, on a
// 15-core machine whose other work kept its load average at 15 to 25, then
// at about 10), median click to sound / gaps of 5 ms or more in a run:
//    256 frames:  8 ms / 12 to 72 gaps
//    512 frames: 17 ms /  0 to 20, typically 3; at load 10: 1, 0, 0
//    768 frames: 19 ms /  1 to 16, typically 1; at load 10: 0, 0, 0, 0
//   1024 frames: 20 ms /  0 to 5, typically 0 or 1, and its first click
//                often took 27 to 31 ms
//   2048 frames: 43 ms /  none
// 768 is the largest that keeps the median under 20 ms and the first click
// under 25 ms. No size below 2048 kept every heavily loaded run free of gaps.
//
// The audio thread's priority is left to SDL: it asks for "time critical"
// for it, which on Linux is nice -20 where allowed and otherwise what
// RealtimeKit grants. SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL asks for
// SCHED_RR through RealtimeKit alone; on a machine without RealtimeKit it
// left the thread at nice 0, and the gaps at 512 frames rose from 3 and 16
// to 24 and 48, so it is not set.
constexpr int kBufferFrames = 768;

bool failed()
{
    lastFailure = std::chrono::steady_clock::now();
    return false;
}

// The one sound that may be playing; it streams from its open file.
Mix_Music* current = nullptr;

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// With no sound device, ALSA prints "ALSA lib ... cannot find card" lines to
// stderr while SDL probes it, and SDL logs its own notes; the program keeps
// its terminal clean. SDL already has libasound loaded, so dlopen only hands
// back that same copy, whose error handler is the one being replaced.
void silenceLibraries()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    sdl().LogSetOutputFunction(dropSdlMessage, nullptr);
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
        auto setHandler = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler)
            setHandler(dropAlsaMessage);
    }
}

void stopCurrent()
{
    if (current) {
        sdl().HaltMusic();
        sdl().FreeMusic(current);
        current = nullptr;
    }
}

// SDL reports a device that went away (its sound server restarted, the
// headset unplugged) with a removal event, and then feeds it no more: only
// a device opened anew plays again.
bool deviceWasRemoved()
{
    bool removed = false;
    SDL_Event events[8];
    int count = 0;
    while ((count = sdl().PeepEvents(events, 8, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED)) > 0)
        for (int i = 0; i < count; ++i)
            removed = removed || (events[i].type == SDL_AUDIODEVICEREMOVED && !events[i].adevice.iscapture);
    return removed;
}

void closeDevice()
{
    while (releasing)
        sdl().Delay(1);
    lastFailure.reset();
    stopCurrent();
    if (deviceOpen) {
        sdl().CloseAudio();
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
    }
}

bool openDevice()
{
    if (deviceOpen && !deviceWasRemoved())
        return true;
    if (deviceOpen)
        closeDevice();
    if (releasing) // the last attempt is still being tidied away
        return false;
    if (lastFailure && std::chrono::steady_clock::now() - *lastFailure < kRetryAfter)
        return false;
    silenceLibraries();
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
        return failed();
    if (sdl().OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        // With no device SDL settles on ALSA, and shutting that down waits
        // for its hot-plug thread, which sleeps in 100 ms steps: 0 to 100 ms
        // measured, too long for a click. Shut down off the UI thread; the
        // next attempt starts afresh, so a sound server that has started
        // meanwhile is found.
        releasing = true;
        std::thread([] {
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            releasing = false;
        }).detach();
        return failed();
    }
    lastFailure.reset();
    deviceOpen = true;
    return true;
}

// Opens the file only if it is a plain file. A FIFO or a device named like
// a recording would otherwise block the open, or the reads, for good.
SDL_RWops* openRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* file = sdl().RWFromFP(stream, SDL_TRUE);
    if (!file)
        std::fclose(stream);
    return file;
}

} // namespace

bool sndPlaySound(const std::string& windowsPath, unsigned flags)
{
    if (!sdlMixerLibrary())
        return false;
    stopCurrent();
    if (!openDevice())
        return false;

    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    SDL_RWops* file = openRegularFile(path);
    if (!file)
        return false;
    // The music API reads only the header here and streams the samples on
    // the audio thread, so a 200 MB file starts in a fraction of a
    // millisecond; the chunk API decodes the whole file on this thread
    // first (over 100 ms for 200 MB, and at 22 050 Hz mono it gave up with
    // "out of memory" after half a second). The type is forced: only a wave
    // file plays, as with the Windows call, not an MP3 or a tracker module
    // that happens to be named .wav.
    current = sdl().LoadMUSType_RW(file, MUS_WAV, SDL_TRUE);
    if (!current)
        return false;
    if (sdl().PlayMusic(current, 0) != 0) {
        stopCurrent();
        return false;
    }
    if (!(flags & SND_ASYNC)) {
        while (sdl().PlayingMusic())
            sdl().Delay(10);
    }
    return true;
}

void prepareSoundDevice() { loadSdlMixerLibraryInBackground(); }

void closeSoundDevice()
{
    if (sdlMixerLibrary())
        closeDevice();
}

} // namespace quorvel::platform
