#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <optional>

namespace quorvel::platform {

// The few SDL and SDL_mixer functions the sound device uses, resolved from
// the shared libraries at run time. Linking them would load SDL_mixer and
// its forty-odd codec libraries before the window could appear, a third
// again of the start-up; loaded this way they cost the start nothing.
struct SdlMixerLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&SDL_RWFromFP) RWFromFP;
    decltype(&SDL_Delay) Delay;
    decltype(&SDL_PeepEvents) PeepEvents;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_LoadMUSType_RW) LoadMUSType_RW;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
};

// Opens the libraries and resolves the functions; nothing when they cannot
// be had, and then the program is silent. It keeps no state: the sound
// device calls it once, on its worker thread, and keeps the answer.
std::optional<SdlMixerLibrary> loadSdlMixerLibrary();

} // namespace quorvel::platform
