#pragma once

#include "sound/output.h"
#include "sound/sound_libraries.h"
#include "sound/wave_decoder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::sound {

// Plays through SDL: on a machine where no sound server answers, its ALSA
// driver, and whatever driver SDL_AUDIODRIVER names. SDL asks for each
// buffer on its audio thread, which decodes it as it goes, so under load
// this output can lose a buffer where the server's cannot; it is the one
// that needs no server.
//
// A device is open only while a sound plays: SDL keeps an open device
// busy, writing silence every buffer, so a click in silence opens a device
// of its own, whose first buffer holds the sound; a click while one plays
// hands the new sound to the same device; when the sound ends or is
// stopped the device is closed, on a thread of its own, because SDL's
// PulseAudio driver waits there for the server to drain.
//
// It lives on the engine's worker thread, but for fill(), which SDL calls
// on its audio thread.
class SdlOutput {
public:
    // `current` is the engine's newest generation, which the audio thread
    // compares with its sound's to fall silent at once on a cut-off; `wake`
    // wakes the worker from another thread.
    SdlOutput(const SdlFunctions& sdl, pa_mainloop_api* api, const std::atomic<std::uint64_t>& current,
              std::function<void()> wake, OutputListener& listener);
    ~SdlOutput();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    void play(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder);
    void stop();

    // Stops, closes every device and shuts SDL's audio down, so that the
    // next sound starts afresh.
    void release();

    // At the program's end: silent at once, and nothing waited for.
    void abandon();

    // After every turn of the worker's loop.
    void service();

private:
    struct Playback;
    struct Closer {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    bool startAudio();
    bool openDevice();
    void retire();
    void silence();
    void freePlayback(std::unique_ptr<Playback> playback);
    void reapClosers();
    void joinClosers();
    void watch(bool on);
    static void watchFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void fill(void* self, Uint8* out, int length);
    void fill(Uint8* out, int length);

    const SdlFunctions& sdl_;
    pa_mainloop_api* api_;
    const std::atomic<std::uint64_t>& current_;
    std::function<void()> wake_;
    OutputListener& listener_;

    std::mutex mutex_;
    std::uint64_t endedGeneration_ = 0; // under the mutex: the audio thread's word to the worker

    bool audioStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Playback> active_; // read by the audio thread while the worker holds it under the device's lock
    std::vector<Closer> closers_;
    pa_time_event* watch_ = nullptr;
};

} // namespace quorvel::sound
