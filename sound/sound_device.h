#pragma once

#include <string>

namespace quorvel::sound {

// The two flags of the Windows multimedia call that this stands in for.
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;

// The calls below all act on the program's one sound device, an object in
// sound_device.cpp that owns the SDL devices, the sound playing and one
// worker thread. The first of them to be called creates it (in the
// program, prepareSoundDevice once the window is on screen), and it ends
// when the program exits: the sound stops, the devices are closed and the
// worker joined. They are called from one thread, the UI's.

// Plays a wave file named by a Windows path: a directory, a backslash and
// the file name. Only that last backslash separates; any before it belong
// to a directory's name, which Linux allows, so "/opt/a\b\WE6.wav" opens
// WE6.wav in the directory "a\b", and the root case "/\WE6.wav" opens
// "/WE6.wav". Any sound still playing is stopped first, also when the new
// file turns out to be unplayable.
//
// The call opens the file and reads its header; the samples are decoded as
// they play, so a 200 MB file starts as fast as a short one. What plays is
// a RIFF wave file in an encoding the classic Windows call plays through
// its codecs (wave_decoder.h); anything else, AIFF and MP3 included, is
// silent, as with that call. A missing or unplayable file, or no sound
// device, or no libsndfile or SDL2 on the machine, gives silence and prints
// nothing; there is no default sound to fall back on, so SND_NODEFAULT
// changes nothing.
//
// With SND_ASYNC the call returns once the sound is handed to the device's
// worker, which opens a device for it; without it, it returns when the
// sound has ended. Returns whether the sound was handed over: false for a
// file that cannot play, and while a device has failed to open within the
// last second (calls then cost nothing, and the first call after it tries
// again, so a sound server that starts after the program is still used).
// As with the classic call, a device that then fails to open leaves an
// asynchronous call that answered true silent; soundIsPlaying tells.
bool sndPlaySound(const std::string& windowsPath, unsigned flags);

// Creates the sound device, whose worker starts loading the sound libraries
// at once, so that the first click finds them ready. Call once the window
// is on screen: loading them earlier would delay its first paint.
void prepareSoundDevice();

// Whether the sound the last sndPlaySound handed over still plays: false
// once it has ended, been cut off, or found no device.
bool soundIsPlaying();

// Stops the sound, closes every device and shuts SDL's audio down, waiting
// until all of it is done (a device of the PulseAudio driver takes up to two
// seconds to close), and forgets a failed open: the next sndPlaySound starts
// afresh at once. Nothing needs to call this before the program ends.
void closeSoundDevice();

} // namespace quorvel::sound
