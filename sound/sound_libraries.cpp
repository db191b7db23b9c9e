#include "sound/sound_libraries.h"

#include <dlfcn.h>

namespace quorvel::sound {

namespace {

template <class Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

std::optional<SoundLibraries> loadSoundLibraries()
{
    // Neither library is ever closed: SDL's audio threads run SDL's code,
    // and the decoder that one of them reads runs libsndfile's.
    void* sndfile = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sndfile || !sdl)
        return std::nullopt;
    SoundLibraries l{};
    SndfileFunctions& f = l.sndfile;
    SdlFunctions& s = l.sdl;
    const bool complete = resolve(sndfile, "sf_open_fd", f.open_fd) && resolve(sndfile, "sf_readf_float", f.readf_float)
        && resolve(sndfile, "sf_close", f.close)
        && resolve(sdl, "SDL_SetHint", s.SetHint)
        && resolve(sdl, "SDL_InitSubSystem", s.InitSubSystem)
        && resolve(sdl, "SDL_QuitSubSystem", s.QuitSubSystem)
        && resolve(sdl, "SDL_LogSetOutputFunction", s.LogSetOutputFunction)
        && resolve(sdl, "SDL_OpenAudioDevice", s.OpenAudioDevice)
        && resolve(sdl, "SDL_CloseAudioDevice", s.CloseAudioDevice)
        && resolve(sdl, "SDL_PauseAudioDevice", s.PauseAudioDevice)
        && resolve(sdl, "SDL_LockAudioDevice", s.LockAudioDevice)
        && resolve(sdl, "SDL_UnlockAudioDevice", s.UnlockAudioDevice)
        && resolve(sdl, "SDL_GetAudioDeviceStatus", s.GetAudioDeviceStatus)
        && resolve(sdl, "SDL_NewAudioStream", s.NewAudioStream)
        && resolve(sdl, "SDL_AudioStreamPut", s.AudioStreamPut)
        && resolve(sdl, "SDL_AudioStreamGet", s.AudioStreamGet)
        && resolve(sdl, "SDL_AudioStreamFlush", s.AudioStreamFlush)
        && resolve(sdl, "SDL_FreeAudioStream", s.FreeAudioStream)
        && resolve(sdl, "SDL_TLSCleanup", s.TLSCleanup);
    if (!complete)
        return std::nullopt;
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into
    // quit events that nobody reads: the program could then not be ended
    // by a signal, at logout for one.
    s.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name a sound server's mixer shows for the program's sound.
    s.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorvel");
    return l;
}

} // namespace quorvel::sound
