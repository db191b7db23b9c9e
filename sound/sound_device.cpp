#include "sound/sound_device.h"

#include "sound/output.h"
#include "sound/pulse_output.h"
#include "sound/sdl_output.h"
#include "sound/sound_libraries.h"
#include "sound/wave_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace quorvel::sound {

namespace {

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

// The program's one sound engine. The window's thread only hands it a path
// and never waits for it; everything else runs on its worker thread, on
// libpulse's main loop: loading the libraries, opening and decoding the
// file, and the outputs. Each new sound cuts off the one before it.
class SoundDevice final : public OutputListener {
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
        // can abort it, and a device still closing runs SDL's code: the
        // worker finishes both. What the server still holds of a sentence is
        // dropped with the connection, so this takes no time.
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
            wake();
        }
        changed_.notify_all();
        worker_.join();
    }

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    bool play(const std::string& windowsPath, unsigned flags)
    {
        const std::uint64_t generation = ++generation_;
        lastHanded_ = generation;
        {
            const std::lock_guard lock(mutex_);
            if (librariesLoaded_ && !mainloop_) {
                finishHeld(generation);
                lastHanded_ = 0;
                return false;
            }
            // Only the newest request matters: one the worker has not taken
            // yet is simply replaced.
            pending_ = Request{windowsPath, generation};
            wake();
        }
        if (flags & SND_ASYNC)
            return true;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_.load() >= generation; });
        return heard_.load() >= generation;
    }

    bool playing() const { return lastHanded_ != 0 && finished_.load() < lastHanded_; }

    void close()
    {
        ++generation_;
        lastHanded_ = 0;
        std::unique_lock lock(mutex_);
        if (librariesLoaded_ && !mainloop_)
            return;
        const std::uint64_t ticket = ++closeRequested_;
        wake();
        changed_.wait(lock, [&] { return closeDone_ >= ticket; });
    }

private:
    struct Request {
        std::string path;
        std::uint64_t generation;
    };

    // Under the mutex: the worker's loop returns from its wait, or does not
    // enter it.
    void wake()
    {
        if (!mainloop_)
            return;
        woken_ = true;
        library_->pulse.mainloop_wakeup(mainloop_);
    }

    // One turn of the main loop, waiting for the server, a timer or a wake.
    // libpulse empties its wake-up pipe while it prepares the wait, so a
    // wake that came after the loop last looked at its requests, and whose
    // byte that took, is repeated here and the wait returns at once.
    void turn(const PulseFunctions& pulse)
    {
        pulse.mainloop_prepare(mainloop_, -1);
        if (woken_.exchange(false))
            pulse.mainloop_wakeup(mainloop_);
        pulse.mainloop_poll(mainloop_);
        pulse.mainloop_dispatch(mainloop_);
    }

    void work()
    {
        std::optional<SoundLibraries> library = loadSoundLibraries();
        pa_mainloop* loop = library ? library->pulse.mainloop_new() : nullptr;
        {
            const std::lock_guard lock(mutex_);
            library_ = std::move(library);
            mainloop_ = loop;
            librariesLoaded_ = true;
            if (!mainloop_) {
                // Silent for good: whatever was asked before is over.
                pending_.reset();
                closeDone_ = closeRequested_;
                finishHeld(generation_.load());
                return;
            }
        }
        changed_.notify_all();
        run(*library_);
        {
            const std::lock_guard lock(mutex_);
            mainloop_ = nullptr;
        }
        library_->pulse.mainloop_free(loop);
    }

    void run(const SoundLibraries& library)
    {
        pa_mainloop_api* api = library.pulse.mainloop_get_api(mainloop_);
        PulseOutput pulse(library.pulse, mainloop_, *this);
        std::optional<SdlOutput> sdl;
        if (library.sdl) {
            sdl.emplace(*library.sdl, api, generation_, [this] {
                const std::lock_guard lock(mutex_);
                wake();
            }, *this);
        }
        pulse_ = &pulse;
        sdl_ = sdl ? &*sdl : nullptr;
        // SDL_AUDIODRIVER names the driver an SDL program plays through; a
        // user who sets it gets it, the server's own output aside.
        sdlOnly_ = std::getenv("SDL_AUDIODRIVER") != nullptr;
        if (!sdlOnly_)
            pulse.prepare();

        while (true) {
            std::optional<Request> request;
            std::uint64_t closeTicket = 0;
            {
                const std::lock_guard lock(mutex_);
                if (quitting_)
                    break;
                request = std::exchange(pending_, std::nullopt);
                closeTicket = closeRequested_;
            }
            if (request)
                start(std::move(*request));
            pulse.service();
            if (sdl)
                sdl->service();
            if (closeTicket > closeDone_) {
                pulse.disconnect();
                if (sdl)
                    sdl->release();
                const std::lock_guard lock(mutex_);
                closeDone_ = closeTicket;
                changed_.notify_all();
            }
            turn(library.pulse);
        }
        pulse.disconnect();
        if (sdl)
            sdl->abandon();
        pulse_ = nullptr;
        sdl_ = nullptr;
    }

    // Cuts off what plays, and plays the file if it is one.
    void start(Request request)
    {
        pulse_->stop();
        if (sdl_)
            sdl_->stop();
        const int fd = openRegularFile(unixPath(request.path));
        std::unique_ptr<WaveDecoder> decoder = fd >= 0 ? WaveDecoder::open(library_->sndfile, fd) : nullptr;
        if (!decoder) {
            finish(request.generation);
            return;
        }
        if (sdlOnly_)
            noServer(request.generation, std::move(decoder));
        else
            pulse_->play(request.generation, std::move(decoder));
    }

    void ended(std::uint64_t generation) override { finish(generation); }

    void started(std::uint64_t generation) override { heard_ = generation; }

    void noServer(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder) override
    {
        if (sdl_ && generation == generation_.load())
            sdl_->play(generation, std::move(decoder));
        else
            finish(generation);
    }

    // The sound of this generation is over: ended, stopped, or never started.
    void finish(std::uint64_t generation)
    {
        // Under the mutex, so that a caller waiting for the end does not
        // miss the notification between its check and its wait.
        const std::lock_guard lock(mutex_);
        finishHeld(generation);
    }

    void finishHeld(std::uint64_t generation)
    {
        std::uint64_t known = finished_.load();
        while (known < generation && !finished_.compare_exchange_weak(known, generation)) {
        }
        changed_.notify_all();
    }

    // Shared between the threads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<SoundLibraries> library_; // written once by the worker, under the mutex
    pa_mainloop* mainloop_ = nullptr;       // under the mutex; set while the worker's loop runs
    bool librariesLoaded_ = false;          // under the mutex
    bool quitting_ = false;                 // under the mutex
    std::optional<Request> pending_;        // under the mutex: the caller's word to the worker
    std::uint64_t closeRequested_ = 0;      // under the mutex
    std::uint64_t closeDone_ = 0;           // under the mutex
    std::atomic<bool> woken_{false};           // set by wake(), cleared by the worker's turn
    std::atomic<std::uint64_t> generation_{0}; // the caller's newest play or stop
    std::atomic<std::uint64_t> finished_{0};   // every sound up to this generation is over
    std::atomic<std::uint64_t> heard_{0};      // the newest generation an output started

    // The caller's alone.
    std::uint64_t lastHanded_ = 0; // the generation of the sound the last call handed over, or 0

    // The worker's alone.
    PulseOutput* pulse_ = nullptr;
    SdlOutput* sdl_ = nullptr;
    bool sdlOnly_ = false;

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
