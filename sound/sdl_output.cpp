#include "sound/sdl_output.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvel::sound {

namespace {

// What the device plays: 16-bit stereo at 44 100 Hz, whatever the file's
// own format; SDL's stream converts each file's rate to this one.
constexpr int kDeviceRate = 44100;

// SDL's buffer, in frames: how long its audio thread may be kept from the
// processor before the device runs dry.
constexpr int kBufferFrames = 1024;

// While a sound plays, the worker looks this often whether its device went
// away (the headset was unplugged): SDL then stops asking for samples, and
// the sound would never end.
constexpr std::int64_t kWatchMicroseconds = 250'000;

// The most devices closing at once. Each holds a thread until its close is
// done, and clicks in quick succession each close one; past this many, the
// worker waits for the oldest before it closes another.
constexpr std::size_t kMostClosing = 4;

// The most frames decoded at once on the audio thread.
constexpr std::size_t kDecodeFrames = 1024;

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// With no sound device, ALSA prints "ALSA lib ... cannot find card" lines
// to stderr while SDL probes it, and SDL logs its own notes; the program
// keeps its terminal clean. SDL already has libasound loaded, so dlopen
// only hands back that same copy, whose error handler is the one being
// replaced.
void silenceLibraries(const SdlFunctions& sdl)
{
    sdl.LogSetOutputFunction(dropSdlMessage, nullptr);
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
        auto setHandler = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler)
            setHandler(dropAlsaMessage);
    }
}

} // namespace

// One sound on its way to the device: the file's decoder and the stream that
// converts its rate. Only the audio thread touches it while it is the
// device's; the worker takes it back under the device's lock.
struct SdlOutput::Playback {
    std::unique_ptr<WaveDecoder> decoder;
    SDL_AudioStream* stream = nullptr;
    std::uint64_t generation = 0;
    bool decoded = false; // the decoder is exhausted and the stream flushed
    bool ended = false;   // and the stream's last sample is with the device
    std::vector<float> block = std::vector<float>(2 * kDecodeFrames);
};

SdlOutput::SdlOutput(const SdlFunctions& sdl, pa_mainloop_api* api, const std::atomic<std::uint64_t>& current,
                     std::function<void()> wake, OutputListener& listener)
    : sdl_(sdl), api_(api), current_(current), wake_(std::move(wake)), listener_(listener)
{
}

SdlOutput::~SdlOutput() { sdl_.TLSCleanup(); }

// At the program's end nothing waits for SDL: closing a device sleeps for
// two of its buffers, and waits for a server that has stopped answering for
// good. The device is silenced and left to the process's end, and the
// closes under way run on.
void SdlOutput::abandon()
{
    if (device_) {
        silence();
        device_ = 0;
    }
    for (Closer& closer : closers_)
        closer.thread.detach();
    closers_.clear(); // SDL keeps this thread's error text until told it ends
}

bool SdlOutput::startAudio()
{
    if (audioStarted_)
        return true;
    silenceLibraries(sdl_);
    if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    audioStarted_ = true;
    return true;
}

bool SdlOutput::openDevice()
{
    if (!startAudio())
        return false;
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
}

void SdlOutput::play(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder)
{
    if (device_ && sdl_.GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
        retire();
    auto playback = std::make_unique<Playback>();
    playback->generation = generation;
    playback->decoder = std::move(decoder);
    playback->stream = sdl_.NewAudioStream(AUDIO_F32SYS, 2, playback->decoder->rate(), AUDIO_S16SYS, 2, kDeviceRate);
    if (!playback->stream) {
        retire(); // what played was cut off by this sound all the same
        listener_.ended(generation);
        return;
    }
    const bool fresh = !device_;
    if (fresh && !openDevice()) {
        // SDL's audio is shut down, so that the next attempt starts afresh
        // and finds a device or server that has appeared meanwhile.
        freePlayback(std::move(playback));
        release();
        return;
    }
    sdl_.LockAudioDevice(device_);
    std::swap(active_, playback);
    sdl_.UnlockAudioDevice(device_);
    listener_.started(generation);
    if (fresh) {
        sdl_.PauseAudioDevice(device_, 0);
        watch(true);
    }
    freePlayback(std::move(playback)); // the sound this one cut off
}

void SdlOutput::stop() { retire(); }

void SdlOutput::service()
{
    std::uint64_t ended = 0;
    {
        const std::lock_guard lock(mutex_);
        ended = std::exchange(endedGeneration_, 0);
    }
    // The sound that ended may already have been replaced by a newer one on
    // the same device, which plays on.
    const bool activeEnded = active_ && active_->generation == ended;
    if (activeEnded || (device_ && sdl_.GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED))
        retire();
    reapClosers();
}

// The device's sound has ended or was stopped: the device is silenced
// at once and closed on a thread of its own.
void SdlOutput::retire()
{
    if (!device_)
        return;
    silence();
    reapClosers();
    if (closers_.size() >= kMostClosing) {
        closers_.front().thread.join();
        closers_.erase(closers_.begin());
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // It holds its own copy of SDL's functions: a close still under way at
    // the program's end outlives this object (abandon).
    closers_.push_back({std::thread([sdl = sdl_, device = device_, done] {
                            sdl.CloseAudioDevice(device);
                            sdl.TLSCleanup();
                            *done = true; // the worker joins it at its next turn
                        }),
                        done});
    device_ = 0;
}

// Stops the open device's callback and ends its sound; the device itself
// stays open for whoever closes it.
void SdlOutput::silence()
{
    watch(false);
    sdl_.PauseAudioDevice(device_, 1);
    sdl_.LockAudioDevice(device_);
    std::unique_ptr<Playback> playback = std::move(active_);
    sdl_.UnlockAudioDevice(device_);
    freePlayback(std::move(playback));
}

void SdlOutput::freePlayback(std::unique_ptr<Playback> playback)
{
    if (!playback)
        return;
    if (playback->stream)
        sdl_.FreeAudioStream(playback->stream);
    listener_.ended(playback->generation);
}

void SdlOutput::release()
{
    retire();
    joinClosers();
    if (audioStarted_) {
        sdl_.QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

void SdlOutput::reapClosers()
{
    std::erase_if(closers_, [](Closer& closer) {
        if (!*closer.done)
            return false;
        closer.thread.join();
        return true;
    });
}

void SdlOutput::joinClosers()
{
    for (Closer& closer : closers_)
        closer.thread.join();
    closers_.clear();
}

void SdlOutput::watch(bool on)
{
    if (watch_) {
        api_->time_free(watch_);
        watch_ = nullptr;
    }
    if (on) {
        const timeval when = timeFromNow(kWatchMicroseconds);
        watch_ = api_->time_new(api_, &when, &SdlOutput::watchFired, this);
    }
}

// The watch only has to wake the worker, whose service() looks at the
// device; it sets itself again for as long as the device is open.
void SdlOutput::watchFired(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void*)
{
    const timeval when = timeFromNow(kWatchMicroseconds);
    api->time_restart(event, &when);
}

void SdlOutput::fill(void* self, Uint8* out, int length) { static_cast<SdlOutput*>(self)->fill(out, length); }

// SDL's audio callback, on its audio thread: the next buffer of the sound,
// decoded and converted as it is asked for.
void SdlOutput::fill(Uint8* out, int length)
{
    Playback* p = active_.get();
    int filled = 0;
    if (p && !p->ended && p->generation == current_.load()) {
        while (filled < length) {
            const int got = sdl_.AudioStreamGet(p->stream, out + filled, length - filled);
            if (got > 0) {
                filled += got;
                continue;
            }
            if (got < 0 || p->decoded) {
                p->ended = true;
                break;
            }
            // About as many of the file's frames as the rest of the buffer
            // needs, so that a long file is read as it plays.
            const auto wanted = std::size_t((length - filled) / 4) * std::size_t(p->decoder->rate()) / kDeviceRate + 1;
            const std::size_t frames = p->decoder->readStereo(p->block.data(), std::min(wanted, kDecodeFrames));
            if (frames == 0 || sdl_.AudioStreamPut(p->stream, p->block.data(), int(frames * 2 * sizeof(float))) != 0) {
                sdl_.AudioStreamFlush(p->stream);
                p->decoded = true;
            }
        }
        if (p->ended) {
            {
                const std::lock_guard lock(mutex_);
                endedGeneration_ = p->generation;
            }
            wake_();
        }
    }
    std::memset(out + filled, 0, std::size_t(length - filled));
}

} // namespace quorvel::sound
