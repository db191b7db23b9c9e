#include "sound/sound_device.h"

#include "sound/sound_libraries.h"
#include "sound/wave_decoder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::sound {

namespace {

using Clock = std::chrono::steady_clock;

// What the device plays: 16-bit stereo at 44 100 Hz, whatever the file's
// own format; SDL's stream converts each file's rate to this one.
constexpr int kDeviceRate = 44100;

// SDL's buffer, in frames. A sound starts on a device opened for it, so the
// buffer no longer delays the click; it is how long the audio thread may be
// kept from the processor before the server runs dry. The measurements
// that chose it are in bench/README.md.
constexpr int kBufferFrames = 1024;

// After a failed open the next attempt waits this long, so that with no
// sound device a click costs nothing rather than a probe every time.
constexpr auto kRetryAfter = std::chrono::seconds(1);

// While a sound plays, the worker looks this often whether its device went
// away (the sound server restarted, the headset was unplugged): SDL then
// stops asking for samples, and the sound would never end.
constexpr auto kWatchInterval = std::chrono::milliseconds(250);

// The most devices closing at once. Each holds a connection to the sound
// server and a thread until its close is done, and clicks in quick
// succession each close one; past this many, the worker waits for the
// oldest before it closes another.
constexpr std::size_t kMostClosing = 4;

// The most frames decoded at once on the audio thread.
constexpr std::size_t kDecodeFrames = 1024;

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// Opens the file only if it is a plain file. A FIFO or a device named like
// a recording would otherwise block the open, or the reads, for good.
int openRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The classic path is a directory, a backslash and the file name. Only that
// backslash becomes a separator: the directory is passed as the system
// gave it, and its names may hold backslashes of their own.
std::string unixPath(const std::string& windowsPath)
{
    std::string path = windowsPath;
    if (const auto separator = path.rfind('\\'); separator != std::string::npos)
        path[separator] = '/';
    return path;
}

// One sound on its way to the device: the file's decoder and the stream that
// converts its rate. Only the audio thread touches it while it is the
// device's; the worker takes it back under the device's lock.
struct Playback {
    std::unique_ptr<WaveDecoder> decoder;
    SDL_AudioStream* stream = nullptr;
    std::uint64_t generation = 0;
    bool decoded = false; // the decoder is exhausted and the stream flushed
    bool ended = false;   // and the stream's last sample is with the device
    std::vector<float> block = std::vector<float>(2 * kDecodeFrames);
};

// The program's one sound device. Everything that can take time runs on
// its worker thread: loading the libraries, opening a device (a round trip
// to the sound server) and closing one (SDL's PulseAudio driver waits there
// for the server to drain, up to two seconds, so that runs on a thread of
// its own). A click only opens the file, reads its header and hands the
// decoder over. The samples are decoded as they play, on SDL's audio
// thread.
//
// A device is open only while a sound plays. A click while one plays hands
// the new sound to the same device; a click in silence opens a device of
// its own, so that its first buffer holds the sound and no silence queued
// before it. Between sentences nothing is open and nothing wakes up.
class SoundDevice {
public:
    static SoundDevice& instance()
    {
        static SoundDevice device;
        return device;
    }

    SoundDevice() : worker_([this] { work(); }) {}

    ~SoundDevice()
    {
        // A library still being loaded while the process tears itself down
        // can abort it, and a device still closing runs SDL's code: wait for
        // the worker to finish both.
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    bool play(const std::string& windowsPath, unsigned flags)
    {
        if (!loaded())
            return false;
        // Cut off what plays: the audio thread sees the new generation at
        // its next buffer and plays silence from then on.
        const std::uint64_t generation = ++generation_;
        lastAccepted_ = 0;
        const auto failure = lastFailure_.load();
        if (failure != 0 && Clock::now().time_since_epoch().count() - failure < Clock::duration(kRetryAfter).count()) {
            post(Request{Request::Stop, nullptr, generation});
            return false;
        }
        const int fd = openRegularFile(unixPath(windowsPath));
        std::unique_ptr<WaveDecoder> decoder = fd >= 0 ? WaveDecoder::open(libraries().sndfile, fd) : nullptr;
        if (!decoder) {
            post(Request{Request::Stop, nullptr, generation});
            return false;
        }
        post(Request{Request::Play, std::move(decoder), generation});
        lastAccepted_ = generation;
        if (!(flags & SND_ASYNC)) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return finished_.load() >= generation; });
        }
        return true;
    }

    bool playing() const { return lastAccepted_ != 0 && finished_.load() < lastAccepted_; }

    void close()
    {
        if (!loaded())
            return;
        ++generation_;
        lastAccepted_ = 0;
        std::unique_lock lock(mutex_);
        const std::uint64_t ticket = ++closeRequested_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return closeDone_ >= ticket; });
    }

private:
    struct Request {
        enum Kind { Play, Stop } kind;
        std::unique_ptr<WaveDecoder> decoder;
        std::uint64_t generation;
    };

    // Only the newest request matters: one that the worker has not taken
    // yet is replaced, and its file closed, so that a worker kept waiting
    // by a sound server that does not answer holds one file at the most.
    void post(Request request)
    {
        std::optional<Request> replaced;
        {
            const std::lock_guard lock(mutex_);
            replaced = std::exchange(pending_, std::move(request));
        }
        changed_.notify_all();
    }

    // Waits for the worker to have loaded the libraries, if it has not yet;
    // false when they cannot be had, and then every call is silent.
    bool loaded()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return libraryLoaded_; });
        return library_.has_value();
    }

    // Only called once loaded() has answered true. library_ is written once,
    // by the worker, before it sets libraryLoaded_ under the mutex.
    const SoundLibraries& libraries() const { return *library_; }
    const SdlFunctions& sdl() const { return library_->sdl; }

    void work()
    {
        std::optional<SoundLibraries> library = loadSoundLibraries();
        {
            const std::lock_guard lock(mutex_);
            library_ = library;
            libraryLoaded_ = true;
        }
        changed_.notify_all();
        if (library) {
            silenceLibraries();
            // Started now, so that the first click finds the sound server
            // connected; a failure here is retried by that click.
            startAudio();
        }

        std::unique_lock lock(mutex_);
        while (true) {
            const auto woken = [this] {
                return quitting_ || pending_ || endedGeneration_ != 0 || closeRequested_ > closeDone_;
            };
            if (device_)
                changed_.wait_for(lock, kWatchInterval, woken);
            else
                changed_.wait(lock, woken);
            if (quitting_)
                break;
            std::optional<Request> request = std::exchange(pending_, std::nullopt);
            const std::uint64_t ended = std::exchange(endedGeneration_, 0);
            const std::uint64_t closeTicket = closeRequested_;
            lock.unlock();

            // The sound that ended may already have been replaced by a
            // newer one on the same device, which plays on.
            const bool activeEnded = active_ && active_->generation == ended;
            if (request && request->kind == Request::Play)
                start(std::move(*request));
            else if (request || activeEnded || (device_ && sdl().GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED))
                retire();
            reapClosers();
            if (closeTicket > closeDone_)
                release();

            lock.lock();
            if (closeTicket > closeDone_) {
                closeDone_ = closeTicket;
                changed_.notify_all();
            }
        }
        lock.unlock();
        if (library_) {
            release();
            sdl().TLSCleanup(); // SDL keeps this thread's error text until told it ends
        }
    }

    // With no sound device, ALSA prints "ALSA lib ... cannot find card"
    // lines to stderr while SDL probes it, and SDL logs its own notes; the
    // program keeps its terminal clean. SDL already has libasound loaded, so
    // dlopen only hands back that same copy, whose error handler is the one
    // being replaced.
    void silenceLibraries()
    {
        sdl().LogSetOutputFunction(dropSdlMessage, nullptr);
        using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
            auto setHandler = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
            if (setHandler)
                setHandler(dropAlsaMessage);
        }
    }

    bool startAudio()
    {
        if (audioStarted_)
            return true;
        if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        audioStarted_ = true;
        return true;
    }

    // A failed open is remembered before the sound is given up, so that a
    // caller who sees it end also sees the failure. It leaves SDL's audio
    // shut down, so that the next attempt starts afresh and finds a sound
    // server that has started meanwhile.
    void openFailed(std::unique_ptr<Playback> playback)
    {
        lastFailure_ = Clock::now().time_since_epoch().count();
        freePlayback(std::move(playback));
        joinClosers();
        if (audioStarted_) {
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted_ = false;
        }
    }

    bool openDevice()
    {
        if (!startAudio())
            return false;
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &SoundDevice::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return device_ != 0;
    }

    void start(Request request)
    {
        if (device_ && sdl().GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
            retire();
        auto playback = std::make_unique<Playback>();
        playback->generation = request.generation;
        playback->decoder = std::move(request.decoder);
        playback->stream = sdl().NewAudioStream(AUDIO_F32SYS, 2, playback->decoder->rate(), AUDIO_S16SYS, 2, kDeviceRate);
        if (!playback->stream) {
            retire(); // what played was cut off by this click all the same
            finish(request.generation);
            return;
        }
        const bool fresh = !device_;
        if (fresh && !openDevice()) {
            openFailed(std::move(playback));
            return;
        }
        lastFailure_ = 0;
        sdl().LockAudioDevice(device_);
        std::swap(active_, playback);
        sdl().UnlockAudioDevice(device_);
        if (fresh)
            sdl().PauseAudioDevice(device_, 0);
        freePlayback(std::move(playback)); // the sound this one cut off
    }

    // The device's sound has ended or was stopped: the device is silenced
    // at once and closed on a thread of its own.
    void retire()
    {
        if (!device_)
            return;
        sdl().PauseAudioDevice(device_, 1);
        sdl().LockAudioDevice(device_);
        std::unique_ptr<Playback> playback = std::move(active_);
        sdl().UnlockAudioDevice(device_);
        freePlayback(std::move(playback));
        reapClosers();
        if (closers_.size() >= kMostClosing) {
            closers_.front().thread.join();
            closers_.erase(closers_.begin());
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        closers_.push_back({std::thread([this, device = device_, done] {
                                sdl().CloseAudioDevice(device);
                                sdl().TLSCleanup();
                                *done = true;
                            }),
                            done});
        device_ = 0;
    }

    void freePlayback(std::unique_ptr<Playback> playback)
    {
        if (!playback)
            return;
        finish(playback->generation);
        if (playback->stream)
            sdl().FreeAudioStream(playback->stream);
    }

    // What closeSoundDevice and the end of the program ask: no device open
    // or closing, SDL's audio shut down, and no failure remembered.
    void release()
    {
        retire();
        joinClosers();
        if (audioStarted_) {
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted_ = false;
        }
        lastFailure_ = 0;
    }

    void reapClosers()
    {
        std::erase_if(closers_, [](Closer& closer) {
            if (!*closer.done)
                return false;
            closer.thread.join();
            return true;
        });
    }

    void joinClosers()
    {
        for (Closer& closer : closers_)
            closer.thread.join();
        closers_.clear();
    }

    // The sound of this generation is over: ended, stopped, or never started.
    void finish(std::uint64_t generation)
    {
        std::uint64_t known = finished_.load();
        while (known < generation && !finished_.compare_exchange_weak(known, generation)) {
        }
        // Under the mutex, so that a caller waiting for the end does not
        // miss the notification between its check and its wait.
        { const std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

    // SDL's audio callback, on its audio thread: the next buffer of the
    // sound, decoded and converted as it is asked for.
    static void fill(void* self, Uint8* out, int length)
    {
        static_cast<SoundDevice*>(self)->fill(out, length);
    }

    void fill(Uint8* out, int length)
    {
        Playback* p = active_.get();
        int filled = 0;
        if (p && !p->ended && p->generation == generation_.load()) {
            const SdlFunctions& s = sdl();
            while (filled < length) {
                const int got = s.AudioStreamGet(p->stream, out + filled, length - filled);
                if (got > 0) {
                    filled += got;
                    continue;
                }
                if (got < 0 || p->decoded) {
                    p->ended = true;
                    break;
                }
                // About as many of the file's frames as the rest of the
                // buffer needs, so that a long file is read as it plays.
                const auto wanted = std::size_t((length - filled) / 4) * std::size_t(p->decoder->rate()) / kDeviceRate + 1;
                const std::size_t frames = p->decoder->readStereo(p->block.data(), std::min(wanted, kDecodeFrames));
                if (frames == 0 || s.AudioStreamPut(p->stream, p->block.data(), int(frames * 2 * sizeof(float))) != 0) {
                    s.AudioStreamFlush(p->stream);
                    p->decoded = true;
                }
            }
            if (p->ended) {
                {
                    const std::lock_guard lock(mutex_);
                    endedGeneration_ = p->generation;
                }
                finish(p->generation);
            }
        }
        std::memset(out + filled, 0, std::size_t(length - filled));
    }

    struct Closer {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Shared between the threads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<SoundLibraries> library_;    // written once by the worker, under the mutex
    bool libraryLoaded_ = false;               // under the mutex
    bool quitting_ = false;                    // under the mutex
    std::uint64_t endedGeneration_ = 0;        // under the mutex: the audio thread's word to the worker
    std::optional<Request> pending_;           // under the mutex: the caller's word to the worker
    std::uint64_t closeRequested_ = 0;         // under the mutex
    std::uint64_t closeDone_ = 0;              // under the mutex
    std::atomic<std::uint64_t> generation_{0}; // the caller's newest play or stop
    std::atomic<std::uint64_t> finished_{0};   // every sound up to this generation is over
    std::atomic<Clock::rep> lastFailure_{0};   // when a device last failed to open, or 0

    // The caller's alone.
    std::uint64_t lastAccepted_ = 0; // the generation of the sound the last call started, or 0

    // The worker's alone, but for active_, which the audio thread reads
    // while the worker holds it under the device's lock.
    bool audioStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Playback> active_;
    std::vector<Closer> closers_;

    // Last, so that it starts once every member above is made.
    std::thread worker_;
};

} // namespace

bool sndPlaySound(const std::string& windowsPath, unsigned flags)
{
    return SoundDevice::instance().play(windowsPath, flags);
}

void prepareSoundDevice() { SoundDevice::instance(); }

bool soundIsPlaying() { return SoundDevice::instance().playing(); }

void closeSoundDevice() { SoundDevice::instance().close(); }

} // namespace quorvel::sound
