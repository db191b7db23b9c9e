#pragma once

#include <SDL.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <sndfile.h>

#include <optional>

namespace quorvel::sound {

// The few libsndfile functions the wave decoder uses.
struct SndfileFunctions {
    decltype(&sf_open_fd) open_fd;
    decltype(&sf_readf_float) readf_float;
    decltype(&sf_close) close;
};

// The libpulse functions of the sound server's output, and the main loop
// the engine's worker runs on.
struct PulseFunctions {
    decltype(&pa_mainloop_new) mainloop_new;
    decltype(&pa_mainloop_free) mainloop_free;
    decltype(&pa_mainloop_get_api) mainloop_get_api;
    decltype(&pa_mainloop_iterate) mainloop_iterate;
    decltype(&pa_mainloop_prepare) mainloop_prepare;
    decltype(&pa_mainloop_poll) mainloop_poll;
    decltype(&pa_mainloop_dispatch) mainloop_dispatch;
    decltype(&pa_mainloop_wakeup) mainloop_wakeup;
    decltype(&pa_proplist_new) proplist_new;
    decltype(&pa_proplist_sets) proplist_sets;
    decltype(&pa_proplist_free) proplist_free;
    decltype(&pa_context_new_with_proplist) context_new_with_proplist;
    decltype(&pa_context_set_state_callback) context_set_state_callback;
    decltype(&pa_context_get_state) context_get_state;
    decltype(&pa_context_errno) context_errno;
    decltype(&pa_context_connect) context_connect;
    decltype(&pa_context_disconnect) context_disconnect;
    decltype(&pa_context_unref) context_unref;
    decltype(&pa_stream_new_with_proplist) stream_new_with_proplist;
    decltype(&pa_stream_set_state_callback) stream_set_state_callback;
    decltype(&pa_stream_set_write_callback) stream_set_write_callback;
    decltype(&pa_stream_get_state) stream_get_state;
    decltype(&pa_stream_connect_playback) stream_connect_playback;
    decltype(&pa_stream_writable_size) stream_writable_size;
    decltype(&pa_stream_write) stream_write;
    decltype(&pa_stream_cork) stream_cork;
    decltype(&pa_stream_drain) stream_drain;
    decltype(&pa_stream_disconnect) stream_disconnect;
    decltype(&pa_stream_unref) stream_unref;
    decltype(&pa_operation_cancel) operation_cancel;
    decltype(&pa_operation_get_state) operation_get_state;
    decltype(&pa_operation_unref) operation_unref;
};

// The SDL functions of the output for a machine without a sound server:
// its audio device and the stream that converts a file's rate to the
// device's.
struct SdlFunctions {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_LockAudioDevice) LockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    decltype(&SDL_NewAudioStream) NewAudioStream;
    decltype(&SDL_AudioStreamPut) AudioStreamPut;
    decltype(&SDL_AudioStreamGet) AudioStreamGet;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush;
    decltype(&SDL_FreeAudioStream) FreeAudioStream;
    decltype(&SDL_TLSCleanup) TLSCleanup;
};

// libsndfile decodes; libpulse hands the sentence to the sound server
// (PulseAudio, or PipeWire through its pulse server) and runs the worker's
// main loop; SDL plays where no server answers. All three are resolved
// from the shared libraries at run time: linked, they and the codec
// libraries libsndfile brings (FLAC, Vorbis, Opus, MPEG) would be loaded
// before the window could appear; loaded this way they cost the start
// nothing.
struct SoundLibraries {
    SndfileFunctions sndfile;
    PulseFunctions pulse;
    std::optional<SdlFunctions> sdl; // none: a machine without a server is silent
};

// Opens the libraries and resolves the functions; nothing when libsndfile
// or libpulse cannot be had, and then the program is silent. It keeps no
// state: the engine calls it once, on its worker thread, and keeps the
// answer.
std::optional<SoundLibraries> loadSoundLibraries();

} // namespace quorvel::sound
