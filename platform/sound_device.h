#pragma once

#include <string>

namespace quorvel::platform {

// The two flags of the Windows multimedia call that this stands in for.
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;

// The calls below all act on the program's one sound device, an object in
// sound_device.cpp that owns the SDL device, the sound playing on it and
// one worker thread. The first of them to be called creates it (in the
// program, prepareSoundDevice once the window is on screen), and it ends
// when the program exits: the sound stops, the device is closed and the
// worker joined. They are called from one thread, the UI's.

// Plays a wave file named by a Windows path: a directory, a backslash and
// the file name. Only that last backslash separates; any before it belong
// to a directory's name, which Linux allows, so "/opt/a\b\WE6.wav" opens
// WE6.wav in the directory "a\b", and the root case "/\WE6.wav" opens
// "/WE6.wav". Any sound still playing is stopped first, also when the new
// file turns out to be unplayable. With SND_ASYNC the call returns as soon
// as the sound has started (the file is streamed, never read whole);
// without it, it returns when the sound has ended.
//
// A missing or unplayable file, or no sound device, or no SDL2_mixer on the
// machine, gives silence and prints nothing; there is no default sound to
// fall back on, so SND_NODEFAULT changes nothing. Returns whether a sound
// started.
//
// The sound device is opened by the first call. If that fails, calls for the
// next second are silent at no cost, and the first call after it tries
// again, so a sound server that starts after the program is still used.
bool sndPlaySound(const std::string& windowsPath, unsigned flags);

// Creates the sound device, whose worker starts loading the sound libraries
// at once, so that the first click finds them ready. Call once the window
// is on screen: loading them earlier would delay its first paint.
void prepareSoundDevice();

// Whether a sound started by sndPlaySound is still playing.
bool soundIsPlaying();

// Stops the sound and releases the device; the next sndPlaySound opens it
// again at once. Nothing needs to call this before the program ends.
void closeSoundDevice();

} // namespace quorvel::platform
