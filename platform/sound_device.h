#pragma once

#include <string>

namespace quorvel::platform {

// The two flags of the Windows multimedia call that this stands in for.
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;

// Plays a wave file named by a Windows path: every backslash is a directory
// separator, so "/opt/quorvel\WE6.wav" and the root case "/\WE6.wav" both
// open the file beside the executable. Any sound still playing is stopped
// first, also when the new file turns out to be unplayable. With SND_ASYNC
// the call returns as soon as the sound has started (the file is streamed,
// never read whole); without it, it returns when the sound has ended.
//
// A missing or unplayable file, or no sound device, gives silence and prints
// nothing; there is no default sound to fall back on, so SND_NODEFAULT
// changes nothing. Returns whether a sound started.
//
// The sound device is opened by the first call. If that fails, calls for the
// next second are silent at no cost, and the first call after it tries
// again, so a sound server that starts after the program is still used.
bool sndPlaySound(const std::string& windowsPath, unsigned flags);

// Loads the sound libraries on a thread of their own, so that the first
// click finds them ready. Call once the window is on screen.
void prepareSoundDevice();

// Stops the sound and releases the device; the next sndPlaySound opens it
// again at once. Nothing needs to call this before the program ends.
void closeSoundDevice();

} // namespace quorvel::platform
