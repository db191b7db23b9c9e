#include "platform/sound_device.h"

#include "platform/sdl_mixer_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace quorvel::platform {

namespace {

using Clock = std::chrono::steady_clock;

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
// and on the same machine with nothing else running but the busy loops:
//    512 frames: 14 to 18 ms / 0, 0
//    640 frames: 16 to 17.4 ms, first click at most 19.5 ms / 0 in 5 runs
//    768 frames: 19 to 20 ms / 0, 0
// 640 keeps the median three milliseconds inside 20 ms and the first click
// inside 25 ms with no gap under one busy loop per core, and gives the
// audio thread a quarter more slack than 512. No size below 2048 kept every
// run free of gaps on a machine loaded far past its cores.
//
// The audio thread's priority is left to SDL: it asks for "time critical"
// for it, which on Linux is nice -20 where allowed and otherwise what
// RealtimeKit grants. SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL asks for
// SCHED_RR through RealtimeKit alone; on a machine without RealtimeKit it
// left the thread at nice 0, and the gaps at 512 frames rose from 3 and 16
// to 24 and 48, so it is not set.
constexpr int kBufferFrames = 640;

// After a failed open the next attempt waits this long, so that with no
// sound device a click costs nothing rather than a few milliseconds of
// probing every time.
constexpr auto kRetryAfter = std::chrono::seconds(1);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// SDL_mixer hands a wave file's format to SDL's converter as it is, and
// the fuzz run (tests/fuzz/found/) found two kinds of header that break it:
// at 5.6 MHz the resampler asked for a negative number of samples of
// buffer, and with no channels SDL divided by zero and the program died of
// SIGFPE. No sound card offers more than this rate, so a file that claims
// more, or no channels, is refused before SDL sees it.
constexpr std::uint32_t kHighestRate = 384000;

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
        | std::uint32_t(bytes[3]);
}

std::uint16_t bigEndian16(const unsigned char* bytes) { return std::uint16_t(bytes[0] << 8 | bytes[1]); }

// AIFF gives its rate as an 80-bit float: sign and exponent, then a 64-bit
// mantissa with its point after the first bit. 0 when below 1 Hz or far
// beyond kHighestRate.
std::uint32_t aiffRate(const unsigned char* bytes)
{
    const int exponent = ((bytes[0] & 0x7f) << 8 | bytes[1]) - 16383;
    if ((bytes[0] & 0x80) || exponent < 0 || exponent > 31)
        return 0;
    const std::uint64_t mantissa = std::uint64_t(bigEndian32(bytes + 2)) << 32 | bigEndian32(bytes + 6);
    return std::uint32_t(mantissa >> (63 - exponent));
}

struct SoundFormat {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
};

// The format in the header of a wave or AIFF file, the two kinds
// SDL_mixer's wave loader reads; the stream is left at its start. Nothing
// for a file of another kind, which that loader refuses itself, and zeros
// for one of these two kinds with no readable format. The loader knows a
// file by its first four bytes alone ("RIFF" or "WAVE", "FORM"), so this
// does too: one of the fuzz run's finds was a "RIFF" file of kind "WARE".
// It also takes the last format chunk of several, so this reads them all.
std::optional<SoundFormat> soundFormat(std::FILE* stream)
{
    unsigned char head[12];
    const bool whole = std::fread(head, 1, sizeof head, stream) == sizeof head;
    const bool wave = whole && (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "WAVE", 4) == 0);
    const bool aiff = whole && std::memcmp(head, "FORM", 4) == 0;
    std::optional<SoundFormat> format;
    if (wave || aiff) {
        format = SoundFormat{};
        unsigned char chunk[8];
        while (std::fread(chunk, 1, sizeof chunk, stream) == sizeof chunk) {
            const std::uint32_t size = wave ? littleEndian32(chunk + 4) : bigEndian32(chunk + 4);
            std::size_t consumed = 0;
            if (std::memcmp(chunk, wave ? "fmt " : "COMM", 4) == 0) {
                // Wave: tag, channels, rate. AIFF: channels, frames, bits, rate.
                unsigned char fields[18];
                const std::size_t want = wave ? 8 : 18;
                if (size < want || std::fread(fields, 1, want, stream) != want)
                    break;
                if (wave)
                    *format = {littleEndian32(fields + 4), std::uint16_t(fields[2] | fields[3] << 8)};
                else
                    *format = {aiffRate(fields + 8), bigEndian16(fields)};
                consumed = want;
            }
            // Chunks are padded to an even length.
            if (::fseeko(stream, off_t(size) - off_t(consumed) + (size & 1), SEEK_CUR) != 0)
                break;
        }
    }
    if (std::fseek(stream, 0, SEEK_SET) != 0)
        return SoundFormat{};
    return format;
}

// Opens the file only if it is a plain file. A FIFO or a device named like
// a recording would otherwise block the open, or the reads, for good. A
// wave or AIFF file whose format SDL cannot take is not opened either.
SDL_RWops* openRegularFile(const SdlMixerLibrary& sdl, const std::string& path)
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
    if (const auto format = soundFormat(stream);
        format && (format->rate < 1 || format->rate > kHighestRate || format->channels < 1)) {
        std::fclose(stream);
        return nullptr;
    }
    SDL_RWops* file = sdl.RWFromFP(stream, SDL_TRUE);
    if (!file)
        std::fclose(stream);
    return file;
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

// The program's one sound device. Its worker thread first loads the
// libraries, then shuts SDL's audio down after each failed open, which
// takes too long for a click; everything else runs on the calling thread.
// The object is made by the first call and destroyed at exit, where it
// stops the sound, closes the device and joins the worker.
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
        // can abort it: wait for the worker to finish what it is doing.
        close();
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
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
        stopCurrent();
        if (!openDevice())
            return false;

        SDL_RWops* file = openRegularFile(sdl(), unixPath(windowsPath));
        if (!file)
            return false;
        // The music API reads only the header here and streams the samples
        // on the audio thread, so a 200 MB file starts in a fraction of a
        // millisecond; the chunk API decodes the whole file on this thread
        // first (over 100 ms for 200 MB, and at 22 050 Hz mono it gave up
        // with "out of memory" after half a second). The type is forced:
        // only a wave file plays, as with the Windows call, not an MP3 or a
        // tracker module that happens to be named .wav.
        current_ = sdl().LoadMUSType_RW(file, MUS_WAV, SDL_TRUE);
        if (!current_)
            return false;
        if (sdl().PlayMusic(current_, 0) != 0) {
            stopCurrent();
            return false;
        }
        if (!(flags & SND_ASYNC)) {
            while (sdl().PlayingMusic())
                sdl().Delay(10);
        }
        return true;
    }

    bool playing() { return loaded() && current_ && sdl().PlayingMusic(); }

    void close()
    {
        if (!loaded())
            return;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !releasing_; });
        }
        lastFailure_.reset();
        stopCurrent();
        if (deviceOpen_) {
            sdl().CloseAudio();
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            deviceOpen_ = false;
        }
    }

private:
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
    const SdlMixerLibrary& sdl() const { return *library_; }

    void work()
    {
        std::optional<SdlMixerLibrary> library = loadSdlMixerLibrary();
        std::unique_lock lock(mutex_);
        library_ = library;
        libraryLoaded_ = true;
        changed_.notify_all();
        while (true) {
            changed_.wait(lock, [this] { return releasing_ || stopping_; });
            if (releasing_) {
                lock.unlock();
                sdl().QuitSubSystem(SDL_INIT_AUDIO);
                lock.lock();
                releasing_ = false;
                changed_.notify_all();
            } else {
                return;
            }
        }
    }

    bool failed()
    {
        lastFailure_ = Clock::now();
        return false;
    }

    // With no sound device, ALSA prints "ALSA lib ... cannot find card"
    // lines to stderr while SDL probes it, and SDL logs its own notes; the
    // program keeps its terminal clean. SDL already has libasound loaded, so
    // dlopen only hands back that same copy, whose error handler is the one
    // being replaced.
    void silenceLibraries()
    {
        if (silenced_)
            return;
        silenced_ = true;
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
        if (current_) {
            sdl().HaltMusic();
            sdl().FreeMusic(current_);
            current_ = nullptr;
        }
    }

    // SDL reports a device that went away (its sound server restarted, the
    // headset unplugged) with a removal event, and then feeds it no more:
    // only a device opened anew plays again.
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

    bool openDevice()
    {
        if (deviceOpen_ && !deviceWasRemoved())
            return true;
        if (deviceOpen_)
            close();
        {
            const std::lock_guard lock(mutex_);
            if (releasing_) // the last attempt is still being tidied away
                return false;
        }
        if (lastFailure_ && Clock::now() - *lastFailure_ < kRetryAfter)
            return false;
        silenceLibraries();
        if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
            return failed();
        if (sdl().OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
            // With no device SDL settles on ALSA, and shutting that down
            // waits for its hot-plug thread, which sleeps in 100 ms steps: 0
            // to 100 ms measured, too long for a click. The worker shuts it
            // down; the next attempt starts afresh, so a sound server that
            // has started meanwhile is found.
            {
                const std::lock_guard lock(mutex_);
                releasing_ = true;
            }
            changed_.notify_all();
            return failed();
        }
        lastFailure_.reset();
        deviceOpen_ = true;
        return true;
    }

    // Shared with the worker, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<SdlMixerLibrary> library_;
    bool libraryLoaded_ = false;
    bool releasing_ = false; // a failed open's audio subsystem waits for the worker to shut it down
    bool stopping_ = false;

    // The calling thread's alone.
    bool deviceOpen_ = false;
    bool silenced_ = false;
    Mix_Music* current_ = nullptr; // the one sound that may be playing; it streams from its open file
    std::optional<Clock::time_point> lastFailure_;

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

} // namespace quorvel::platform
