#include "sound/pulse_output.h"

#include <algorithm>

namespace quorvel::sound {

namespace {

// The most a server holds of one stream (both PulseAudio and PipeWire's
// pulse server grant 4 MB); the sentence's buffer asks for no more.
constexpr std::size_t kMostBuffered = 4 * 1024 * 1024;

// A server that takes the connection but does not answer: the sound is
// given up this long after its click, and the next one tries again.
constexpr std::int64_t kAnswerMicroseconds = 1'000'000;

// Past the end of what was written, the time a server has to say the
// sentence is played out before it is taken to have stopped answering.
constexpr std::int64_t kDrainSlackMicroseconds = 2'000'000;

} // namespace

// One sound on its way to the server.
struct PulseOutput::Sentence {
    std::uint64_t generation = 0;
    std::unique_ptr<WaveDecoder> decoder;
    pa_sample_spec sampleFormat{};
    std::vector<float> block; // decoded, from `written` on not yet with the server
    std::size_t written = 0;  // floats of block
    std::size_t decoded = 0;  // frames read from the file so far
    bool decodedAll = false;
    bool started = false;
    pa_stream* stream = nullptr;
    pa_operation* drain = nullptr;
    bool drained = false; // the server's answer to the drain: played out
    pa_time_event* deadline = nullptr; // for the stream's answer, then for the drain
    bool timedOut = false;

    std::size_t frameBytes() const { return sizeof(float) * sampleFormat.channels; }
    std::int64_t microseconds(std::size_t bytes) const
    {
        return std::int64_t(bytes / frameBytes()) * 1'000'000 / std::int64_t(sampleFormat.rate);
    }
};

PulseOutput::PulseOutput(const PulseFunctions& pulse, pa_mainloop* loop, OutputListener& listener)
    : pulse_(pulse), loop_(loop), api_(pulse.mainloop_get_api(loop)), listener_(listener)
{
}

PulseOutput::~PulseOutput() { disconnect(); }

void PulseOutput::prepare()
{
    if (!context_)
        connect();
}

void PulseOutput::play(std::uint64_t generation, std::unique_ptr<WaveDecoder> decoder)
{
    stop();
    sentence_ = std::make_unique<Sentence>();
    sentence_->generation = generation;
    sentence_->sampleFormat.format = PA_SAMPLE_FLOAT32NE;
    sentence_->sampleFormat.rate = std::uint32_t(decoder->rate());
    sentence_->sampleFormat.channels = std::uint8_t(decoder->playedChannels());
    sentence_->decoder = std::move(decoder);
    if (context_ && !PA_CONTEXT_IS_GOOD(pulse_.context_get_state(context_)))
        dropConnection(); // the server went away between sentences
    if (!context_) {
        connect();
    } else if (connectDeadline_) {
        // A sentence waiting for the server's answer to the connection has
        // the whole answer time from its own click: one that joined the
        // attempt just before its deadline would be given up at once,
        // while a click a moment later started afresh.
        freeTimer(connectDeadline_);
        connectDeadline_ = timer(kAnswerMicroseconds, connectTimedOut_);
    }
    if (context_ && pulse_.context_get_state(context_) == PA_CONTEXT_READY)
        openStream();
    // The request goes out now, and the sentence is decoded while the
    // server makes the stream. Until the server has answered, the file is
    // not read: without one, the decoder goes on whole to another output.
    pulse_.mainloop_iterate(loop_, 0, nullptr);
    if (sentence_ && sentence_->stream && sentence_->block.empty()) {
        const std::size_t whole = sentence_->decoder->frames() * sentence_->frameBytes();
        decodeMore(std::min(whole, kMostBuffered));
    }
    service();
}

void PulseOutput::stop()
{
    if (sentence_)
        end();
}

void PulseOutput::disconnect()
{
    stop();
    dropConnection();
}

void PulseOutput::connect()
{
    pa_proplist* properties = pulse_.proplist_new();
    // What a mixer shows for the program's sound.
    pulse_.proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quorvel");
    pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ID, "org.quorvel.Quorvel");
    pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "org.quorvel.Quorvel");
    context_ = pulse_.context_new_with_proplist(api_, "Quorvel", properties);
    pulse_.proplist_free(properties);
    if (!context_)
        return;
    connectTimedOut_ = false;
    // A phrasebook does not start a sound server of its own: with none
    // running, the sound goes to the output that needs none.
    if (pulse_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return; // failed at once: service() hands the sound on
    connectDeadline_ = timer(kAnswerMicroseconds, connectTimedOut_);
}

void PulseOutput::dropConnection()
{
    freeTimer(connectDeadline_);
    // The connection takes these with it.
    for (pa_stream* stream : unmade_)
        pulse_.stream_unref(stream);
    unmade_.clear();
    if (!context_)
        return;
    pulse_.context_disconnect(context_);
    pulse_.context_unref(context_);
    context_ = nullptr;
}

void PulseOutput::openStream()
{
    Sentence& s = *sentence_;
    pa_proplist* properties = pulse_.proplist_new();
    pulse_.proplist_sets(properties, PA_PROP_MEDIA_NAME, "Sentence");
    pulse_.proplist_sets(properties, PA_PROP_MEDIA_ROLE, "phone"); // speech, as a call's is
    s.stream = pulse_.stream_new_with_proplist(context_, "Sentence", &s.sampleFormat, nullptr, properties);
    pulse_.proplist_free(properties);
    if (!s.stream) {
        end();
        return;
    }
    const std::size_t whole = s.decoder->frames() * s.frameBytes();
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(std::min(whole, kMostBuffered));
    // Played as soon as it is uncorked, when the whole sentence, or as
    // much as the buffer takes, is in. One frame rather than none: a
    // stream that never underruns is never said to be drained.
    attributes.prebuf = std::uint32_t(s.frameBytes());
    attributes.minreq = std::uint32_t(s.sampleFormat.rate * PulseOutput::kRequestMilliseconds / 1000 * s.frameBytes());
    attributes.fragsize = std::uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
    if (pulse_.stream_connect_playback(s.stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        end();
        return;
    }
    s.deadline = timer(kAnswerMicroseconds, s.timedOut);
}

bool PulseOutput::decodeMore(std::size_t bytes)
{
    Sentence& s = *sentence_;
    const std::size_t channels = s.sampleFormat.channels;
    const std::size_t frames = std::max<std::size_t>(bytes / s.frameBytes(), 1);
    s.block.resize(frames * channels);
    s.written = 0;
    std::size_t got = 0;
    while (got < frames) {
        const std::size_t read = s.decoder->read(s.block.data() + got * channels, frames - got);
        if (read == 0) {
            s.decodedAll = true;
            break;
        }
        got += read;
    }
    s.block.resize(got * channels);
    // libsndfile reads no further than the frames its header announced.
    s.decoded += got;
    if (s.decoded >= s.decoder->frames())
        s.decodedAll = true;
    return got > 0;
}

// Everything the server will take, then, the first time, the start, and
// once the file is all written, the drain that says when it has played.
void PulseOutput::write()
{
    Sentence& s = *sentence_;
    bool wrote = false;
    while (true) {
        if (s.written == s.block.size()) {
            if (s.decodedAll)
                break;
            const std::size_t writable = pulse_.stream_writable_size(s.stream);
            if (writable == std::size_t(-1)) {
                end();
                return;
            }
            if (writable < s.frameBytes() || !decodeMore(writable))
                break;
        }
        const std::size_t writable = pulse_.stream_writable_size(s.stream);
        if (writable == std::size_t(-1)) {
            end();
            return;
        }
        const std::size_t left = (s.block.size() - s.written) * sizeof(float);
        const std::size_t bytes = std::min(left, writable / s.frameBytes() * s.frameBytes());
        if (bytes == 0)
            break;
        if (pulse_.stream_write(s.stream, s.block.data() + s.written, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            end();
            return;
        }
        s.written += bytes / sizeof(float);
        wrote = true;
    }
    if (!s.started) {
        if (!wrote) { // nothing to play: a file whose samples cannot be read
            end();
            return;
        }
        s.started = true;
        listener_.started(s.generation);
        if (pa_operation* o = pulse_.stream_cork(s.stream, 0, nullptr, nullptr))
            pulse_.operation_unref(o);
    }
    if (wrote) {
        freeTimer(s.deadline);
        // What the server holds now is at most its buffer; it has that
        // long, and some, to ask for more or to say it has played it all.
        const std::size_t buffered = std::min(s.decoder->frames() * s.frameBytes(), kMostBuffered);
        s.deadline = timer(s.microseconds(buffered) + kDrainSlackMicroseconds, s.timedOut);
    }
    if (s.decodedAll && s.written == s.block.size() && !s.drain)
        s.drain = pulse_.stream_drain(s.stream, &PulseOutput::drainAnswered, &s.drained);
}

void PulseOutput::service()
{
    std::erase_if(unmade_, [this](pa_stream* stream) {
        const pa_stream_state_t state = pulse_.stream_get_state(stream);
        if (state == PA_STREAM_CREATING)
            return false;
        if (state == PA_STREAM_READY)
            pulse_.stream_disconnect(stream);
        pulse_.stream_unref(stream);
        return true;
    });
    if (context_) {
        const pa_context_state_t state = pulse_.context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            freeTimer(connectDeadline_);
            if (sentence_ && !sentence_->stream)
                openStream();
        } else if (!PA_CONTEXT_IS_GOOD(state) || connectTimedOut_) {
            const int error = pulse_.context_errno(context_);
            const bool answered = !connectTimedOut_;
            if (sentence_ && sentence_->stream) {
                // The server went away with the sentence: it is over.
                end();
            }
            dropConnection();
            if (sentence_) {
                const bool none = answered && (error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER);
                if (none) {
                    std::unique_ptr<Sentence> sentence = std::move(sentence_);
                    freeTimer(sentence->deadline);
                    listener_.noServer(sentence->generation, std::move(sentence->decoder));
                } else {
                    end();
                }
            }
        }
    } else if (sentence_) {
        // No connection could even be made.
        std::unique_ptr<Sentence> sentence = std::move(sentence_);
        listener_.noServer(sentence->generation, std::move(sentence->decoder));
    }

    if (!sentence_ || !sentence_->stream)
        return;
    Sentence& s = *sentence_;
    const pa_stream_state_t state = pulse_.stream_get_state(s.stream);
    if (s.timedOut || !PA_STREAM_IS_GOOD(state)) {
        end();
        return;
    }
    if (state != PA_STREAM_READY)
        return;
    if (s.drain && pulse_.operation_get_state(s.drain) != PA_OPERATION_RUNNING) {
        if (s.drained) {
            end(); // played out
            return;
        }
        // libpulse gives up waiting for any answer after 30 s, and a
        // sentence may still hold more than that when it is all written:
        // the drain is asked for again. A server that never answers is
        // given up by the sentence's deadline.
        pulse_.operation_unref(s.drain);
        s.drain = nullptr;
    }
    write();
}

// The sentence is over: its stream is taken from the server, which drops
// what it still holds of it at once.
void PulseOutput::end()
{
    std::unique_ptr<Sentence> s = std::move(sentence_);
    freeTimer(s->deadline);
    if (s->drain) {
        pulse_.operation_cancel(s->drain);
        pulse_.operation_unref(s->drain);
    }
    if (s->stream) {
        // A stream the server is still making cannot be taken away yet: it
        // is, once made (service), and it stays corked and empty meanwhile.
        if (pulse_.stream_get_state(s->stream) == PA_STREAM_CREATING) {
            unmade_.push_back(s->stream);
        } else {
            pulse_.stream_disconnect(s->stream);
            pulse_.stream_unref(s->stream);
        }
    }
    listener_.ended(s->generation);
}

pa_time_event* PulseOutput::timer(std::int64_t afterMicroseconds, bool& fired)
{
    const timeval when = timeFromNow(afterMicroseconds);
    fired = false;
    return api_->time_new(api_, &when, &PulseOutput::timerFired, &fired);
}

void PulseOutput::freeTimer(pa_time_event*& event)
{
    if (event)
        api_->time_free(event);
    event = nullptr;
}

void PulseOutput::drainAnswered(pa_stream*, int success, void* drained)
{
    *static_cast<bool*>(drained) = success != 0;
}

void PulseOutput::timerFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* flag)
{
    *static_cast<bool*>(flag) = true;
}

} // namespace quorvel::sound
