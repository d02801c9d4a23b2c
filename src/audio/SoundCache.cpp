#include "audio/AudioSystem.h"

#include "package/resources/USound.h"

namespace hv::audio {

std::shared_ptr<const DecodedSound> AudioSystem::decodedSound(USound* sound) {
    if (!sound)
        return nullptr;
    // An entry of older bytes is replaced; voices that play it keep their own reference.
    const auto found = soundCache_.find(sound);
    if (found != soundCache_.end() && found->second.generation == sound->dataGeneration)
        return found->second.sound;
    auto decoded = decodeSound(sound->data);
    soundCache_[sound] = CacheEntry{sound->dataGeneration, decoded};
    if (decoded)
        sound->duration = float(decoded->duration());
    return decoded;
}

float AudioSystem::soundDuration(USound* sound) {
    const auto decoded = decodedSound(sound);
    return decoded ? float(decoded->duration()) : 0.0f;
}

} // namespace hv::audio
