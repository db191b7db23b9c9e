// The sound benchmark's ear and its yardstick, a process of their own so
// that the benchmark's process loads no sound library before the engine
// does.
//
//   bench_monitor_recorder record pulseaudio SINK [BLOCK_MS]
//   bench_monitor_recorder record pipewire SINK [NODE_LATENCY]
//       Records SINK's monitor, mono, at the sink's rate, and writes it to
//       standard output as monitor_blocks.h describes: every block stamped
//       with the moment the server's sink plays its first sample.
//
//       PulseAudio: a record stream of BLOCK_MS blocks (1 unless given),
//       whose latency the server reports signed, the null sink's
//       render-ahead included, so a block's first sample plays at its
//       arrival less that latency. The record stream's latency bounds the
//       sink's own, so the sink mixes 1 ms ahead at most. The sink should
//       not rewind (module-null-sink norewinds=1, as bench/sound_bench.sh
//       loads it): a sink that rewinds mixes a stream's start, or the
//       silence after a stream, again over what it had mixed ahead, and the
//       monitor has handed on the first mix already, so it misses as much
//       of the change as the sink had mixed ahead. Without rewinds a new
//       stream waits for the sink's next block, 1 ms at most, as it would
//       at a card with a 1 ms buffer. Left alone, the null sink mixes up to
//       2 s ahead when nothing plays and the monitor delivers that late, so
//       the recorder plays a moment of silence first, which makes the sink
//       take up the recorder's bound, and writes nothing until the monitor
//       keeps up.
//
//       PipeWire: a native capture stream (built where libpipewire-0.3-dev
//       is installed, as bench/CMakeLists.txt says), whose every cycle says
//       the graph's clock time at its start. The block of a cycle is what
//       the sink took from the graph at its start: what a stream gives the
//       graph in one cycle is in the monitor's block of the next, as a
//       device's sink writes a cycle's mix to the device at the start of
//       the next one. The stream asks for NODE_LATENCY ("256/48000"), or
//       for none, so that until a stream asks for less the graph runs at
//       PipeWire's default quantum. Its thread runs at realtime priority
//       where the machine allows (client-rt.conf), so that the recorder is
//       never the node a cycle waits for.
//
//   bench_monitor_recorder reference REQUEST_MS COUNT PAUSE_MS [HOLD_MS]
//       Plays COUNT times, through libpulse, a stream made as the engine
//       makes a sentence's (sound/pulse_output.cpp: 32-bit float at the
//       file's rate, the whole sound written before it is uncorked, a
//       prebuffer of one frame, early requests of REQUEST_MS, which the
//       benchmark passes on from the engine, the role "phone"),
//       of the reference sound below, PAUSE_MS apart, each uncorked HOLD_MS
//       after it is written (at once unless given). For each it prints when
//       it asked for the stream, uncorked it and had the server's answer,
//       and when the server's own timing says the sound's first voiced
//       sample plays.
//
//   bench_monitor_recorder buffer REQUEST_MS BYTES
//       Asks for a stream as the engine does for a sentence of BYTES
//       decoded, and says what the server grants and takes before it plays.
//
//   bench_monitor_recorder reference-wave PATH
//       Writes the reference sound as a 16-bit wave file, for paplay.
//
// The reference sound: 100 ms of a 1 kHz tone at half of full scale from
// its very first sample, at 22,050 Hz like the recordings; with no silence
// before it, a monitor that misses the start of a stream shows it as a
// shorter sound.

#include "monitor_blocks.h"

#include <pulse/pulseaudio.h>
#if QUORVEL_BENCH_PIPEWIRE
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#endif

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kReferenceRate = 22050;
// Every stream of the recorder's own but the monitor's: mono floats at
// the reference rate.
constexpr pa_sample_spec kReferenceFormat{PA_SAMPLE_FLOAT32NE, kReferenceRate, 1};
constexpr float kVoiced = 0.01f; // -40 dBFS, as tests/support/wave_file.h

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::vector<float> referenceSound()
{
    std::vector<float> sound(kReferenceRate / 10);
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / kReferenceRate));
    return sound;
}

std::size_t firstVoiced(const std::vector<float>& sound)
{
    std::size_t i = 0;
    while (i < sound.size() && std::fabs(sound[i]) < kVoiced)
        ++i;
    return i;
}

// Whole blocks to standard output; a reader that has gone ends the recorder.
void writeBlock(const MonitorBlockHeader& header, const float* samples)
{
    const auto put = [](const void* data, std::size_t bytes) {
        const char* at = static_cast<const char*>(data);
        while (bytes > 0) {
            const ssize_t wrote = ::write(1, at, bytes);
            if (wrote <= 0)
                std::_Exit(0);
            at += wrote;
            bytes -= std::size_t(wrote);
        }
    };
    put(&header, sizeof header);
    put(samples, sizeof(float) * header.frames);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_monitor_recorder: %s\n", what);
    std::exit(1);
}

// --- libpulse, with a threaded main loop ---------------------------------

struct Pulse {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

    Pulse()
    {
        loop = pa_threaded_mainloop_new();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Quorvel sound benchmark");
        pa_context_set_state_callback(context, [](pa_context*, void* l) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0); }, loop);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            fail("no sound server answers");
        pa_threaded_mainloop_lock(loop);
        pa_threaded_mainloop_start(loop);
        while (pa_context_get_state(context) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
                fail("the sound server refused the connection");
            pa_threaded_mainloop_wait(loop);
        }
        pa_threaded_mainloop_unlock(loop);
    }

    // Under the loop's lock.
    void waitReady(pa_stream* stream)
    {
        pa_stream_set_state_callback(stream, [](pa_stream*, void* l) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0); }, loop);
        while (pa_stream_get_state(stream) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
                fail("the server refused a stream");
            pa_threaded_mainloop_wait(loop);
        }
    }

    // Under the loop's lock.
    void await(pa_operation* operation)
    {
        if (!operation)
            fail("the server refused a request");
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(loop);
        pa_operation_unref(operation);
    }

    static void signal(pa_stream*, int, void* l) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0); }
};

// A moment of silence played and drained, through a stream of its own.
void playSilence(Pulse& pulse)
{
    const std::vector<float> silence(kReferenceRate / 20, 0.0f);
    pa_stream* stream = pa_stream_new(pulse.context, "Sound benchmark silence", &kReferenceFormat, nullptr);
    if (pa_stream_connect_playback(stream, nullptr, nullptr, pa_stream_flags_t(0), nullptr, nullptr) < 0)
        fail("cannot play");
    pulse.waitReady(stream);
    pa_stream_write(stream, silence.data(), sizeof(float) * silence.size(), nullptr, 0, PA_SEEK_RELATIVE);
    pulse.await(pa_stream_drain(stream, Pulse::signal, pulse.loop));
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void recordPulse(const std::string& sink, int blockMs)
{
    Pulse pulse;
    pa_threaded_mainloop_lock(pulse.loop);
    struct SinkRate {
        pa_threaded_mainloop* loop;
        std::uint32_t rate = 0;
        bool done = false;
    } sinkRate{pulse.loop};
    pa_operation* query = pa_context_get_sink_info_by_name(
        pulse.context, sink.c_str(),
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto& r = *static_cast<SinkRate*>(data);
            if (info)
                r.rate = info->sample_spec.rate;
            if (eol) {
                r.done = true;
                pa_threaded_mainloop_signal(r.loop, 0);
            }
        },
        &sinkRate);
    while (query && !sinkRate.done)
        pa_threaded_mainloop_wait(pulse.loop);
    if (query)
        pa_operation_unref(query);
    if (sinkRate.rate == 0)
        fail("the sink is not there");

    const pa_sample_spec monitorFormat{PA_SAMPLE_FLOAT32NE, sinkRate.rate, 1};
    pa_stream* stream = pa_stream_new(pulse.context, "Sound benchmark monitor", &monitorFormat, nullptr);
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(sizeof(float) * monitorFormat.rate * std::uint32_t(blockMs) / 1000);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    const std::string monitor = sink + ".monitor";
    if (pa_stream_connect_record(stream, monitor.c_str(), &attributes, flags) < 0)
        fail("cannot record the monitor");
    pulse.waitReady(stream);
    pulse.await(pa_stream_update_timing_info(stream, Pulse::signal, pulse.loop));

    struct Reader {
        pa_threaded_mainloop* loop;
        std::uint32_t rate;
        double keepUpMs;
        bool keepingUp = false;
        std::vector<float> silence;
    } reader{pulse.loop, monitorFormat.rate, double(blockMs) + 5.0, false, {}};
    pa_stream_set_read_callback(
        stream,
        [](pa_stream* s, std::size_t, void* data) {
            auto& r = *static_cast<Reader*>(data);
            const void* samples = nullptr;
            std::size_t bytes = 0;
            while (pa_stream_peek(s, &samples, &bytes) == 0 && bytes > 0) {
                const double arrival = monotonicMs();
                pa_usec_t latency = 0;
                int negative = 0;
                if (pa_stream_get_latency(s, &latency, &negative) == 0) {
                    // The age, by the sink's clock, of the block's first
                    // sample; negative while the sink has yet to play it.
                    const double ageMs = double(latency) / 1000.0 * (negative ? -1 : 1);
                    MonitorBlockHeader header;
                    header.serverMs = arrival - ageMs;
                    header.arrivalMs = arrival;
                    header.frames = std::uint32_t(bytes / sizeof(float));
                    header.rate = r.rate;
                    if (!r.keepingUp && std::fabs(ageMs) < r.keepUpMs) {
                        r.keepingUp = true;
                        pa_threaded_mainloop_signal(r.loop, 0);
                    }
                    if (r.keepingUp) {
                        if (!samples) { // a hole the server left: silence
                            r.silence.assign(header.frames, 0.0f);
                            samples = r.silence.data();
                        }
                        writeBlock(header, static_cast<const float*>(samples));
                    }
                }
                pa_stream_drop(s);
            }
        },
        &reader);
    playSilence(pulse);
    const double deadline = monotonicMs() + 10'000;
    while (!reader.keepingUp && monotonicMs() < deadline) {
        pa_threaded_mainloop_unlock(pulse.loop);
        usleep(10'000);
        pa_threaded_mainloop_lock(pulse.loop);
    }
    if (!reader.keepingUp)
        fail("the monitor does not keep up with the sink");
    pa_threaded_mainloop_unlock(pulse.loop);
    for (;;)
        pause(); // until the benchmark ends it
}

void playReferences(int requestMs, int count, int pauseMs, int holdMs)
{
    const std::vector<float> sound = referenceSound();
    const double onsetMs = 1000.0 * double(firstVoiced(sound)) / kReferenceRate;
    Pulse pulse;
    for (int i = 0; i < count; ++i) {
        pa_threaded_mainloop_lock(pulse.loop);
        const double created = monotonicMs();
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Sentence");
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "phone"); // as the engine's
        pa_stream* stream = pa_stream_new_with_proplist(pulse.context, "Sentence", &kReferenceFormat, nullptr, properties);
        pa_proplist_free(properties);
        pa_buffer_attr attributes{};
        const auto bytes = std::uint32_t(sizeof(float) * sound.size());
        attributes.maxlength = std::uint32_t(-1);
        attributes.tlength = bytes;
        attributes.prebuf = sizeof(float);
        attributes.minreq = std::uint32_t(sizeof(float) * kReferenceRate * std::uint32_t(requestMs) / 1000);
        attributes.fragsize = std::uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING);
        if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0)
            fail("cannot play");
        pulse.waitReady(stream);
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
        const std::uint32_t grantedTlength = granted ? granted->tlength : 0;
        pa_stream_write(stream, sound.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
        if (holdMs > 0) {
            pa_threaded_mainloop_unlock(pulse.loop);
            usleep(useconds_t(holdMs) * 1000);
            pa_threaded_mainloop_lock(pulse.loop);
        }
        const double uncorked = monotonicMs();
        pulse.await(pa_stream_cork(stream, 0, Pulse::signal, pulse.loop));
        const double acknowledged = monotonicMs();
        pa_threaded_mainloop_unlock(pulse.loop);

        // Once it plays, the server's own account: the stream's time now
        // is the sound's position at the sink, so its first voiced sample
        // plays at now less that time plus its place in the sound.
        usleep(40'000);
        pa_threaded_mainloop_lock(pulse.loop);
        pulse.await(pa_stream_update_timing_info(stream, Pulse::signal, pulse.loop));
        pa_usec_t position = 0;
        double claimed = std::nan("");
        if (pa_stream_get_time(stream, &position) == 0)
            claimed = monotonicMs() - double(position) / 1000.0 + onsetMs;
        pa_threaded_mainloop_unlock(pulse.loop);
        std::printf("reference %d: created %.3f uncorked %.3f acknowledged %.3f claimed %.3f onset %.3f tlength %u\n", i + 1,
                    created, uncorked, acknowledged, claimed, onsetMs, grantedTlength);
        std::fflush(stdout);

        usleep(useconds_t(pauseMs) * 1000);
        pa_threaded_mainloop_lock(pulse.loop);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        pa_threaded_mainloop_unlock(pulse.loop);
        usleep(100'000);
    }
}

// Asks, as the engine does, for a corked stream whose buffer holds BYTES of
// 32-bit float mono at 22,050 Hz (4 MB at most), writes as much as the
// server will take before it plays, and says what the server granted.
void checkBuffer(int requestMs, std::uint32_t bytes)
{
    constexpr std::uint32_t mostBuffered = 4 * 1024 * 1024; // sound/pulse_output.cpp
    Pulse pulse;
    pa_threaded_mainloop_lock(pulse.loop);
    pa_stream* stream = pa_stream_new(pulse.context, "Sound benchmark buffer", &kReferenceFormat, nullptr);
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::min(bytes, mostBuffered);
    attributes.prebuf = sizeof(float);
    attributes.minreq = std::uint32_t(sizeof(float) * kReferenceRate * std::uint32_t(requestMs) / 1000);
    attributes.fragsize = std::uint32_t(-1);
    if (pa_stream_connect_playback(stream, nullptr, &attributes, pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS),
                                   nullptr, nullptr) < 0)
        fail("cannot play");
    pulse.waitReady(stream);
    const pa_buffer_attr granted = *pa_stream_get_buffer_attr(stream);
    std::size_t taken = 0;
    const std::vector<float> silence(64 * 1024, 0.0f);
    while (taken < attributes.tlength) {
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable == 0 || writable == std::size_t(-1))
            break;
        const std::size_t chunk = std::min({writable, sizeof(float) * silence.size(), std::size_t(attributes.tlength - taken)});
        if (pa_stream_write(stream, silence.data(), chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        taken += chunk;
    }
    std::printf("asked for %u bytes: granted maxlength %u, tlength %u, prebuf %u, minreq %u; took %zu bytes before playing\n",
                attributes.tlength, granted.maxlength, granted.tlength, granted.prebuf, granted.minreq, taken);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    pa_threaded_mainloop_unlock(pulse.loop);
}

void writeReferenceWave(const char* path)
{
    const std::vector<float> sound = referenceSound();
    FILE* file = std::fopen(path, "wb");
    if (!file)
        fail("cannot write the wave file");
    const auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
    const auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const auto dataBytes = std::uint32_t(2 * sound.size());
    std::fwrite("RIFF", 1, 4, file);
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kReferenceRate);
    put32(2 * kReferenceRate);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(dataBytes);
    for (const float s : sound)
        put16(std::uint16_t(std::int16_t(std::lround(s * 32767.0f))));
    std::fclose(file);
}

// --- PipeWire, natively ----------------------------------------------------

#if QUORVEL_BENCH_PIPEWIRE

struct PipeWireRecorder {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    std::atomic<std::uint32_t> rate{0};
    std::mutex mutex;
    std::vector<MonitorBlockHeader> headers; // under the mutex, with samples
    std::vector<float> samples;

    static void changed(void* data, std::uint32_t id, const spa_pod* param)
    {
        auto& self = *static_cast<PipeWireRecorder*>(data);
        if (!param || id != SPA_PARAM_Format)
            return;
        spa_audio_info_raw info{};
        if (spa_format_audio_raw_parse(param, &info) >= 0)
            self.rate = info.rate;
    }

    // On the stream's realtime thread: the block and its cycle's time,
    // handed to the writer.
    static void process(void* data)
    {
        auto& self = *static_cast<PipeWireRecorder*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self.stream);
        if (!buffer)
            return;
        const double arrival = monotonicMs();
        pw_time time{};
        pw_stream_get_time_n(self.stream, &time, sizeof time);
        const spa_data& d = buffer->buffer->datas[0];
        if (d.data && d.chunk && self.rate.load() > 0) {
            MonitorBlockHeader header;
            header.serverMs = double(time.now) / 1e6;
            header.arrivalMs = arrival;
            header.frames = d.chunk->size / std::uint32_t(sizeof(float));
            header.rate = self.rate.load();
            const auto* first = static_cast<const float*>(SPA_PTROFF(d.data, d.chunk->offset, void));
            const std::lock_guard lock(self.mutex);
            self.headers.push_back(header);
            self.samples.insert(self.samples.end(), first, first + header.frames);
        }
        pw_stream_queue_buffer(self.stream, buffer);
    }

    void run(const std::string& sink, const char* latency)
    {
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("bench-monitor", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
        if (!context)
            fail("no PipeWire context");
        pw_thread_loop_lock(loop);
        if (pw_thread_loop_start(loop) < 0)
            fail("no PipeWire loop");
        core = pw_context_connect(context, nullptr, 0);
        if (!core)
            fail("PipeWire does not answer");
        pw_properties* properties = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
                                                      "Production", PW_KEY_TARGET_OBJECT, sink.c_str(), PW_KEY_STREAM_CAPTURE_SINK,
                                                      "true", PW_KEY_NODE_NAME, "quorvel-bench-monitor", nullptr);
        if (latency)
            pw_properties_set(properties, PW_KEY_NODE_LATENCY, latency);
        stream = pw_stream_new(core, "Sound benchmark monitor", properties);
        static pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.param_changed = &PipeWireRecorder::changed;
            e.process = &PipeWireRecorder::process;
            return e;
        }();
        pw_stream_add_listener(stream, &listener, &events, this);
        std::uint8_t podBuffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
        spa_audio_info_raw format{};
        format.format = SPA_AUDIO_FORMAT_F32;
        format.channels = 1; // the sink's rate, whatever it is
        const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
        const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        if (pw_stream_connect(stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) < 0)
            fail("cannot record the monitor");
        pw_thread_loop_unlock(loop);

        // The writer: whatever the realtime thread gathered, every 2 ms.
        std::vector<MonitorBlockHeader> outHeaders;
        std::vector<float> outSamples;
        for (;;) {
            usleep(2000);
            {
                const std::lock_guard lock(mutex);
                outHeaders.swap(headers);
                outSamples.swap(samples);
            }
            std::size_t at = 0;
            for (const MonitorBlockHeader& header : outHeaders) {
                writeBlock(header, outSamples.data() + at);
                at += header.frames;
            }
            outHeaders.clear();
            outSamples.clear();
        }
    }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && (argc == 4 || argc == 5)) {
        const char* latency = argc == 5 ? argv[4] : nullptr;
        const std::string server = argv[2];
        if (server == "pulseaudio")
            recordPulse(argv[3], latency ? std::atoi(latency) : 1);
        else if (server == "pipewire")
#if QUORVEL_BENCH_PIPEWIRE
            PipeWireRecorder().run(argv[3], latency);
#else
            fail("built without libpipewire-0.3-dev, which records PipeWire");
#endif
        else
            fail("the server is pulseaudio or pipewire");
        return 0;
    }
    if (mode == "reference" && (argc == 5 || argc == 6)) {
        playReferences(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? std::atoi(argv[5]) : 0);
        return 0;
    }
    if (mode == "buffer" && argc == 4) {
        checkBuffer(std::atoi(argv[2]), std::uint32_t(std::strtoul(argv[3], nullptr, 10)));
        return 0;
    }
    if (mode == "reference-wave" && argc == 3) {
        writeReferenceWave(argv[2]);
        return 0;
    }
    std::fprintf(stderr, "usage: %s record pulseaudio SINK [BLOCK_MS] | record pipewire SINK [NODE_LATENCY] | reference REQUEST_MS COUNT PAUSE_MS [HOLD_MS] | buffer REQUEST_MS BYTES | reference-wave PATH\n", argv[0]);
    return 2;
}
