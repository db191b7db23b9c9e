#pragma once

#include <SDL.h>
#include <sndfile.h>

#include <optional>

namespace quorvel::sound {

// The few libsndfile functions the wave decoder uses.
struct SndfileFunctions {
    decltype(&sf_open_fd) open_fd;
    decltype(&sf_readf_float) readf_float;
    decltype(&sf_close) close;
};

// The SDL functions the sound device uses: its audio device and the
// stream that converts a file's rate to the device's.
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

// libsndfile decodes, SDL plays. Both are resolved from the shared
// libraries at run time: linked, they and the codec libraries libsndfile
// brings (FLAC, Vorbis, Opus, MPEG) would be loaded before the window could
// appear; loaded this way they cost the start nothing.
struct SoundLibraries {
    SndfileFunctions sndfile;
    SdlFunctions sdl;
};

// Opens both libraries and resolves the functions; nothing when either
// cannot be had, and then the program is silent. It keeps no state: the
// sound device calls it once, on its worker thread, and keeps the answer.
std::optional<SoundLibraries> loadSoundLibraries();

} // namespace quorvel::sound
