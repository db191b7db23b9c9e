#pragma once

#include <string>

namespace quorvel::modSound {

// Starts the wave file at path (a Windows-style path, its file name after a
// backslash) and returns at once. Whatever was playing stops. A file that
// cannot be played, or no sound device, gives silence and no message.
void PlaySoundFile(const std::string& path);

} // namespace quorvel::modSound
