/*
 * Starts, stops and lists voices. A new voice is filled in completely, computeVoiceParams derives
 * its gains, priority and step from the listener, and startVoice then competes for a channel under
 * the mutex. Stopping only marks a voice; nothing here removes it from the list.
 */
#include "audio/AudioSystem.h"

#include "audio/VoiceParams.h"

#include <cmath>

namespace hv::audio {

uint32_t AudioSystem::playSound(USound* sound, UObject* actor, int32_t slot, const Vector& location, bool positional,
                                bool noOverride, float volume, float radius, float pitch) {
    if (!initialised_ || !sound)
        return 0;
    Voice voice;
    voice.sound = decodedSound(sound);
    if (!voice.sound)
        return 0;
    voice.source = sound;
    voice.actor = actor;
    voice.slot = slot;
    voice.location = location;
    voice.positional = positional;
    voice.volume = volume < 0.0f ? 0.0f : volume;
    // A radius of zero or less becomes 1600, which also keeps the priority's division off zero.
    voice.radius = radius <= 0.0f ? 1600.0f : radius;
    voice.pitch = pitch;
    // Worked out before the lock: the mixer waits only for the channel choice.
    computeVoiceParams(voice);
    return startVoice(std::move(voice), noOverride);
}

// Reads the voice's location, occlusion, Doppler, volume, radius and pitch, so callers set these
// first; update repeats it as they change.
void AudioSystem::computeVoiceParams(Voice& voice) const {
    const PanAttenuation placed = voice.positional
        ? listenerPan(listenerLocation_, listenerRotation_, voice.location, voice.radius)
        : PanAttenuation{};
    voice.pan = placed.pan;
    const uint8_t soundByte = volumeByte(volumes_.sound);
    const uint8_t speechByte = volumeByte(volumes_.speech);
    voice.volume15 = volume15(soundByte, speechByte, voice.slot == talkSlot, placed.attenuation, voice.occlusion,
                              voice.volume);
    const VoiceGains gains = voiceGains(soundByte, speechByte, voice.volume15, voice.pan);
    voice.gainLeft = gains.gainLeft;
    voice.gainRight = gains.gainRight;
    voice.sendLeft = gains.sendLeft;
    voice.sendRight = gains.sendRight;
    // Scales the integer gain to a float: 16384 gives about 0.5.
    voice.gainLeftF = float(gains.gainLeft) * 32767.0f / 1073741824.0f;
    voice.gainRightF = float(gains.gainRight) * 32767.0f / 1073741824.0f;
    if (voice.positional) {
        // Not clamped: beyond its radius a voice has a negative priority and finds no channel.
        const float d = std::sqrt(sizeSquared(voice.location - hearingLocation_));
        // With volume 1 and radius 1600, a distance of 800 gives 0.5 and 2400 gives -0.5. Distance
        // is taken from the hearing location, though panning uses the listener's.
        voice.priority = voice.volume * (1.0f - d / voice.radius);
    } else {
        voice.priority = voice.volume;
    }
    if (voice.sound)
        voice.step = resampleStep(voice.sound->sampleRate, voice.pitch, voice.doppler, sampleRate_);
}

uint32_t AudioSystem::startVoice(Voice voice, bool noOverride) {
    std::lock_guard lock(mutex_);
    const auto occupant = [this](int64_t channel) -> Voice* {
        for (Voice& v : voices_)
            if (v.active() && v.channel == channel)
                return &v;
        return nullptr;
    };
    // Looks for the lowest priority not above the new voice's own, a free channel counting as 0. A
    // voice of 0.6 facing 0.5, 0.2 and a free channel takes the free one; on a tie the later
    // channel wins.
    float best = voice.priority;
    int64_t chosen = -1;
    for (int64_t i = 0; i < settings_.effectsChannels; ++i) {
        Voice* held = occupant(i);
        // An actor's new sound in the same slot replaces its old one, whatever their priorities.
        if (held && voice.actor && voice.slot != 0 && held->actor == voice.actor && held->slot == voice.slot) {
            // The caller asked not to cut off the actor's current sound, so the new one is
            // dropped.
            if (noOverride)
                return 0;
            chosen = i;
            break;
        }
        const float d = held ? held->priority : 0.0f;
        if (best >= d) {
            best = d;
            chosen = i;
        }
    }
    if (chosen < 0)
        return 0;
    // The displaced voice gives up its channel number at once, so occupant finds only the newcomer
    // there.
    if (Voice* held = occupant(chosen)) {
        held->stopping = true;
        held->channel = -1;
    }
    voice.channel = int32_t(chosen);
    voice.id = nextVoiceId_++;
    voices_.push_back(std::move(voice));
    // Read from the list because the local voice has been moved from.
    return voices_.back().id;
}

void AudioSystem::stopSound(uint32_t id) {
    if (id == 0 || !initialised_)
        return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id)
            v.stopping = true;
}

// Voices that are not ambient play on from their last location. The pointer is cleared in every
// voice of the actor, active or not, so later updates never read a destroyed actor.
void AudioSystem::stopActorSounds(const UObject* actor) {
    if (!actor || !initialised_)
        return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.actor != actor)
            continue;
        if (v.ambient)
            v.stopping = true;
        v.actor = nullptr;
    }
}

bool AudioSystem::isPlaying(uint32_t id) {
    if (!initialised_ || id == 0)
        return false;
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.id == id && v.active())
            return true;
    return false;
}

std::vector<VoiceSnapshot> AudioSystem::activeVoices() {
    std::lock_guard lock(mutex_);
    std::vector<VoiceSnapshot> snapshots;
    // The step is 16.16 fixed point: 98304 is reported as 1.5 source frames per output frame.
    for (const Voice& v : voices_)
        if (v.active())
            snapshots.push_back({v.id, v.source, v.actor, v.slot, v.gainLeftF, v.gainRightF, v.priority, v.ambient,
                                 v.channel, v.volume15, v.pan, v.occlusion, double(v.step) / 65536.0,
                                 v.awaitingUpdate});
    return snapshots;
}

} // namespace hv::audio
