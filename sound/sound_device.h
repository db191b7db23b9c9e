#pragma once

#include <string>

namespace quorvel::sound {

// The two flags of the Windows multimedia call that this stands in for.
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;

// The calls below all act on the program's one sound engine, an object in
// sound_device.cpp that owns the outputs, the sound playing and one worker
// thread. The first of them to be called creates it (in the program,
// prepareSoundDevice once the window is on screen), and it ends when the
// program exits: the sound stops at once and the worker is joined. They
// are called from one thread, the UI's, which none of them keeps waiting,
// but a call without SND_ASYNC and closeSoundDevice.

// Plays a wave file named by a Windows path: a directory, a backslash and
// the file name. Only that last backslash separates; any before it belong
// to a directory's name, which Linux allows, so "/opt/a\b\WE6.wav" opens
// WE6.wav in the directory "a\b", and the root case "/\WE6.wav" opens
// "/WE6.wav". Any sound still playing is stopped first, also when the new
// file turns out to be unplayable.
//
// The call only hands the path to the engine's worker, which opens the
// file, reads its header, decodes it and gives the whole sentence to the
// sound server (PulseAudio, or PipeWire's pulse server) in one go; where
// no server answers, or SDL_AUDIODRIVER names an SDL driver, SDL plays it,
// decoding as it goes. What plays is a RIFF wave file in an encoding the
// classic Windows call plays through its codecs (wave_decoder.h); anything
// else, AIFF and MP3 included, is silent, as with that call. A missing or
// unplayable file, no sound device, or no libsndfile or libpulse on the
// machine gives silence and prints nothing; there is no default sound to
// fall back on, so SND_NODEFAULT changes nothing.
//
// With SND_ASYNC the call returns at once: true when the sound was handed
// over, false when the machine has no sound libraries. soundIsPlaying then
// tells whether it plays, once the worker has looked at the file. Without
// it, the call returns when the sound has ended: whether it was heard.
bool sndPlaySound(const std::string& windowsPath, unsigned flags);

// Creates the sound engine, whose worker starts loading the sound libraries
// at once, so that the first click finds them ready. Call once the window
// is on screen: loading them earlier would delay its first paint.
void prepareSoundDevice();

// Whether the sound the last sndPlaySound handed over still plays: false
// once it has ended, been cut off, or turned out unplayable or found no
// device. A sound has ended when the server says it has played it out.
bool soundIsPlaying();

// Stops the sound, drops the connection to the sound server, closes every
// SDL device and shuts SDL's audio down, waiting until all of it is done
// (a device of SDL's PulseAudio driver takes up to two seconds to close):
// the next sndPlaySound starts afresh. Nothing needs to call this before
// the program ends.
void closeSoundDevice();

} // namespace quorvel::sound
