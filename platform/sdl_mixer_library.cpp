#include "platform/sdl_mixer_library.h"

#include <dlfcn.h>

namespace quorvel::platform {

namespace {

template <class Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

std::optional<SdlMixerLibrary> loadSdlMixerLibrary()
{
    // SDL_mixer brings SDL itself along, and dlsym on its handle finds both.
    // The library is never closed: SDL's audio thread runs its code.
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    SdlMixerLibrary f{};
    const bool complete = resolve(library, "SDL_SetHint", f.SetHint)
        && resolve(library, "SDL_InitSubSystem", f.InitSubSystem)
        && resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem)
        && resolve(library, "SDL_LogSetOutputFunction", f.LogSetOutputFunction)
        && resolve(library, "SDL_RWFromFP", f.RWFromFP)
        && resolve(library, "SDL_Delay", f.Delay)
        && resolve(library, "SDL_PeepEvents", f.PeepEvents)
        && resolve(library, "Mix_OpenAudio", f.OpenAudio)
        && resolve(library, "Mix_CloseAudio", f.CloseAudio)
        && resolve(library, "Mix_LoadMUSType_RW", f.LoadMUSType_RW)
        && resolve(library, "Mix_PlayMusic", f.PlayMusic)
        && resolve(library, "Mix_HaltMusic", f.HaltMusic)
        && resolve(library, "Mix_FreeMusic", f.FreeMusic)
        && resolve(library, "Mix_PlayingMusic", f.PlayingMusic);
    if (!complete)
        return std::nullopt;
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into
    // quit events that nobody reads: the program could then not be ended
    // by a signal, at logout for one.
    f.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return f;
}

} // namespace quorvel::platform
