#pragma once

#include "audio/Reverb.h"
#include "core/Vector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The arithmetic of the listener update that needs no world: an ambient sound's level under its actor's
// light effect, the Doppler factor of a moving source and a zone's reverb parameters.
namespace hv::audio {

// What an actor's ambient level depends on.
struct AmbientLight {
    uint8_t soundVolume = 0;
    float ambientFactor = 0.7f;
    uint8_t type = 0; // LightType
    uint8_t brightness = 0;
    uint8_t period = 0;
    uint8_t phase = 0;
    double time = 0.0; // seconds of the level
    float lifeSpan = 0.0f;
    float defaultLifeSpan = 0.0f; // of the actor class's default object
    uint8_t objectIndexByte = 0; // seeds the flicker's random source
    // The flicker's random source (none: no flicker); the skin's palette entry (none: no palette effect).
    std::function<float(uint8_t)> random;
    std::function<std::optional<std::array<uint8_t, 3>>(uint8_t index)> paletteColour;
};

// The strobe light's state, shared by every actor.
struct StrobeState {
    bool on = false;
    double lastChange = -1.0;
};

// 2 × SoundVolume × ambientFactor / 255, shaped by the light effect and held to 0..1 under one.
float ambientLevel(const AmbientLight& light, StrobeState& strobe);

// The angle of the pulse and blink effects, 65536 to the turn, worked out in doubles and taken modulo
// 65536 so that long-running levels cannot overflow it; 0 when it is not finite.
int32_t lightPhaseAngle(uint8_t phase, double time, double divisor);

// The palette index of light types 8 (by LifeSpan) and 9 (by time); a default LifeSpan of 0 gives 0.
uint8_t paletteLightIndex(const AmbientLight& light);

// 1 − (e · velocity) / dopplerSpeed held to 0.5..2, e the unit vector from the hearing location to the
// source; 1 for a source at the hearing location or a quotient that is not a number.
float dopplerFactor(const Vector& source, const Vector& hearing, const Vector& velocity, float dopplerSpeed);

// A zone's reverb settings as read from its actor.
struct ZoneReverb {
    bool reverbZone = false;
    uint8_t masterGain = 0;
    int32_t cutoffHz = 0;
    std::array<uint8_t, 6> delay{};
    std::array<uint8_t, 6> gain{};
};

// The reverb of a zone; all zero (off) for a zone without reverb.
ReverbParams zoneReverbParams(const ZoneReverb& zone);

} // namespace hv::audio
