#include "sound/mod_sound.h"

#include "sound/sound_device.h"

namespace quorvel::modSound {

void PlaySoundFile(const std::string& path)
{
    // The path is UTF-8, as Qt gives the application directory and as Linux
    // takes a file name, so it is handed on as it is. Nobody acts on a
    // failure: silence is the whole of the error handling.
    sound::sndPlaySound(path, sound::SND_ASYNC | sound::SND_NODEFAULT);
}

} // namespace quorvel::modSound
