#include "sound/mod_sound.h"

#include "platform/sound_device.h"

namespace quorvel::modSound {

void PlaySoundFile(const std::string& path)
{
    // The path is already 8-bit text in the system's encoding. Nobody acts
    // on a failure: silence is the whole of the error handling.
    platform::sndPlaySound(path, platform::SND_ASYNC | platform::SND_NODEFAULT);
}

} // namespace quorvel::modSound
