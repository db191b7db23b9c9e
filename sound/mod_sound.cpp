#include "sound/mod_sound.h"

#include "sound/sound_device.h"

namespace quorvel::modSound {

void PlaySoundFile(const std::string& path)
{
    // The path is already 8-bit text in the system's encoding. Nobody acts
    // on a failure: silence is the whole of the error handling.
    sound::sndPlaySound(path, sound::SND_ASYNC | sound::SND_NODEFAULT);
}

} // namespace quorvel::modSound
