#pragma once

#include "audio/AmbientEffects.h"

#include <cstdint>
#include <functional>

namespace hv::audio {

class AudioSystem;

// The audio layer's process-wide state, in one record that resetAudioState clears. The sound system stays
// the one object AudioSystem::instance makes on first use; the record knows it once it is made.
struct AudioState {
    AudioSystem* system = nullptr; // the sound system, once made
    // The flicker light's random source for ambient sounds, the host's (AudioSystem::setRandomSource); none
    // leaves flickering sounds steady.
    std::function<float(uint8_t)> flickerRandom;
    StrobeState strobe; // the strobe light's toggle, shared by every ambient sound
};

AudioState& audioState();

// The record back to its state before start-up: the sound system, when made, closed and back to its
// defaults (no voices, music or caches; default settings, volumes, rate and voice ids), no flicker source
// and the strobe off. The runtime reset runs it before the objects the voices and caches name are freed
// (the audio layer adds it to the layer resets).
void resetAudioState();

} // namespace hv::audio
