#include "audio/AudioSystem.h"

#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace hv::audio {

// The update of a host without a running world (the editor): the listener moves, ambient voices stop,
// the reverb is off, and every voice gets fresh parameters and is released for mixing.
void AudioSystem::update(const Vector& listenerLocation, const Rotator& listenerRotation, float frameTime) {
    if (!initialised_)
        return;
    const float dt = std::isnan(frameTime) ? 0.0f : std::clamp(frameTime, 0.0f, 1.0f);
    listenerLocation_ = listenerLocation;
    hearingLocation_ = listenerLocation;
    eyeLocation_ = listenerLocation;
    listenerRotation_ = listenerRotation;

    std::lock_guard lock(mutex_);
    if (!currentWorld)
        for (Voice& v : voices_)
            if (v.active() && v.ambient)
                v.stopping = true;
    // No zone without a world: no reverb.
    const ReverbParams params{};
    for (Voice& v : voices_) {
        if (!v.active())
            continue;
        v.lipTime += dt;
        v.occlusion = std::max(v.occlusion - dt, 0.0f);
        v.doppler = 1.0f;
        computeVoiceParams(v);
        v.awaitingUpdate = false;
    }
    if (!(params == reverbParams_)) {
        reverb_.configure(params, sampleRate_);
        reverbParams_ = params;
    }
}

} // namespace hv::audio
