/*
 * Loads libsndfile, libpulse and SDL at run time and turns their exported names into typed
 * function pointers, so the rest of the engine calls them through tables. Each library has its own
 * resolver, which succeeds only when every name it asks for is found. libsndfile and libpulse are
 * required and a gap in either gives an empty result, while SDL is optional and a gap there only
 * leaves its table out. The SDL hints are set before the table is handed over, and so before a
 * caller can start SDL's audio through it.
 */
#include "sound/sound_libraries.h"

#include <dlfcn.h>

namespace quorvel::sound {

namespace {

// The pointer type is deduced from the field passed in, while the symbol is looked up by its text
// alone. The compiler cannot check that the two belong together: a name paired with the wrong
// field still builds, and the call through it is undefined.
template <class Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool resolveSndfile(void* library, SndfileFunctions& f)
{
    // The chain stops at the first missing name, so after a false result the table is only partly
    // filled and must not be used.
    return resolve(library, "sf_open_fd", f.open_fd) && resolve(library, "sf_readf_float", f.readf_float)
        && resolve(library, "sf_close", f.close);
}

// These include the main loop functions that the engine's worker runs on, so they are needed even
// when SDL does the playing.
bool resolvePulse(void* library, PulseFunctions& f)
{
    return resolve(library, "pa_mainloop_new", f.mainloop_new) && resolve(library, "pa_mainloop_free", f.mainloop_free)
        && resolve(library, "pa_mainloop_get_api", f.mainloop_get_api)
        && resolve(library, "pa_mainloop_iterate", f.mainloop_iterate)
        && resolve(library, "pa_mainloop_wakeup", f.mainloop_wakeup)
        && resolve(library, "pa_mainloop_prepare", f.mainloop_prepare)
        && resolve(library, "pa_mainloop_poll", f.mainloop_poll)
        && resolve(library, "pa_mainloop_dispatch", f.mainloop_dispatch)
        && resolve(library, "pa_proplist_new", f.proplist_new) && resolve(library, "pa_proplist_sets", f.proplist_sets)
        && resolve(library, "pa_proplist_free", f.proplist_free)
        && resolve(library, "pa_context_new_with_proplist", f.context_new_with_proplist)
        && resolve(library, "pa_context_set_state_callback", f.context_set_state_callback)
        && resolve(library, "pa_context_get_state", f.context_get_state)
        && resolve(library, "pa_context_errno", f.context_errno)
        && resolve(library, "pa_context_connect", f.context_connect)
        && resolve(library, "pa_context_disconnect", f.context_disconnect)
        && resolve(library, "pa_context_unref", f.context_unref)
        && resolve(library, "pa_stream_new_with_proplist", f.stream_new_with_proplist)
        && resolve(library, "pa_stream_set_state_callback", f.stream_set_state_callback)
        && resolve(library, "pa_stream_set_write_callback", f.stream_set_write_callback)
        && resolve(library, "pa_stream_get_state", f.stream_get_state)
        && resolve(library, "pa_stream_connect_playback", f.stream_connect_playback)
        && resolve(library, "pa_stream_writable_size", f.stream_writable_size)
        && resolve(library, "pa_stream_write", f.stream_write) && resolve(library, "pa_stream_cork", f.stream_cork)
        && resolve(library, "pa_stream_drain", f.stream_drain)
        && resolve(library, "pa_stream_disconnect", f.stream_disconnect)
        && resolve(library, "pa_stream_unref", f.stream_unref)
        && resolve(library, "pa_operation_cancel", f.operation_cancel)
        && resolve(library, "pa_operation_get_state", f.operation_get_state)
        && resolve(library, "pa_operation_unref", f.operation_unref);
}

bool resolveSdl(void* library, SdlFunctions& s)
{
    return resolve(library, "SDL_SetHint", s.SetHint) && resolve(library, "SDL_InitSubSystem", s.InitSubSystem)
        && resolve(library, "SDL_QuitSubSystem", s.QuitSubSystem)
        && resolve(library, "SDL_LogSetOutputFunction", s.LogSetOutputFunction)
        && resolve(library, "SDL_OpenAudioDevice", s.OpenAudioDevice)
        && resolve(library, "SDL_CloseAudioDevice", s.CloseAudioDevice)
        && resolve(library, "SDL_PauseAudioDevice", s.PauseAudioDevice)
        && resolve(library, "SDL_LockAudioDevice", s.LockAudioDevice)
        && resolve(library, "SDL_UnlockAudioDevice", s.UnlockAudioDevice)
        && resolve(library, "SDL_GetAudioDeviceStatus", s.GetAudioDeviceStatus)
        && resolve(library, "SDL_NewAudioStream", s.NewAudioStream)
        && resolve(library, "SDL_AudioStreamPut", s.AudioStreamPut)
        && resolve(library, "SDL_AudioStreamGet", s.AudioStreamGet)
        && resolve(library, "SDL_AudioStreamFlush", s.AudioStreamFlush)
        && resolve(library, "SDL_FreeAudioStream", s.FreeAudioStream)
        && resolve(library, "SDL_TLSCleanup", s.TLSCleanup);
}

} // namespace

std::optional<SoundLibraries> loadSoundLibraries()
{
    // No library is ever closed: SDL's audio threads run SDL's code, and
    // the decoder that one of them reads runs libsndfile's.
    void* sndfile = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes a library with unresolvable symbols fail here, not at some later call.
    // RTLD_LOCAL keeps its symbols out of the global scope, so they are looked up through this
    // handle.
    void* pulse = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    // Both handles are tested before any lookup, because glibc takes a null handle in dlsym as a
    // search of the global scope, not as an error.
    if (!sndfile || !pulse)
        return std::nullopt;
    SoundLibraries l{};
    if (!resolveSndfile(sndfile, l.sndfile) || !resolvePulse(pulse, l.pulse))
        return std::nullopt;
    // Filled apart from the result, so that a half-resolved table never reaches the caller: if
    // SDL_TLSCleanup alone were missing, l.sdl would stay empty and the sound server's output
    // would still work.
    SdlFunctions s{};
    if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL); sdl && resolveSdl(sdl, s)) {
        // SDL would otherwise take over SIGINT and SIGTERM and turn them
        // into quit events that nobody reads: the program could then not be
        // ended by a signal, at logout for one.
        s.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The name a sound server's mixer shows for the program's sound.
        s.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorvel");
        l.sdl = s;
    }
    return l;
}

} // namespace quorvel::sound
