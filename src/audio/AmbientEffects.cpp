/*
 * Turns plain values about an actor, a moving source or a zone into numbers for the mixer: a
 * level, a pitch factor and reverb parameters. ambientLevel is the centre of the light part; it
 * takes its angles from lightPhaseAngle and its palette entries from paletteLightIndex, and both
 * cut their time-driven values with one helper so that long times cannot overflow. The one state
 * that outlasts a call is the StrobeState the caller passes in, which has to be the same object
 * for each actor. Degenerate input such as a zero divisor or a value that is not a number is given
 * a fixed result.
 */
#include "audio/AmbientEffects.h"

#include "audio/VoiceParams.h"

#include <algorithm>
#include <cmath>

namespace hv::audio {

namespace {

constexpr uint8_t lightPulse = 2, lightBlink = 3, lightFlicker = 4, lightStrobe = 5, lightSubtlePulse = 7;
constexpr uint8_t lightTexturePaletteOnce = 8, lightTexturePaletteLoop = 9;

// trunc(x) modulo 65536 without a conversion that could overflow; 0 for a value that is not finite.
int64_t wrapped(double x) {
    if (!std::isfinite(x))
        return 0;
    // fmod keeps the sign of x, so -70000 gives -4464; callers that need a non-negative value must
    // fold it themselves.
    return int64_t(std::fmod(std::trunc(x), 65536.0));
}

} // namespace

// A divisor of 0 acts as 1. Phase 64, time 0.5 and divisor 4 give 16384 + 286720 = 303104, which
// wraps to 40960, five eighths of a turn.
int32_t lightPhaseAngle(uint8_t phase, double time, double divisor) {
    const double swept = 35.0 * 65536.0 * time;
    return int32_t(wrapped(256.0 * phase + (divisor == 0.0 ? swept : swept / divisor)));
}

uint8_t paletteLightIndex(const AmbientLight& light) {
    if (light.type == lightTexturePaletteLoop) {
        // Time 1 with period 64 and phase 0 makes 0.546875 turns, hence index 140. The second
        // modulo brings a negative time into 0..255.
        const double turns = 35.0 * light.time / std::max<double>(light.period, 1.0) + light.phase;
        const int64_t index = (wrapped(256.0 * turns) % 256 + 256) % 256;
        // Folds 255 onto 0, so the loop runs over entries 0 to 254.
        return uint8_t(index % 255);
    }
    // A class default of 0 has no span to measure: the first entry.
    if (light.defaultLifeSpan == 0.0f)
        return 0;
    // The share of the life span used up: 3 left of 4 gives 0.25 and index 63. clamp lets a NaN
    // through, so the next line turns it into 0.
    const double left = std::clamp(1.0 - double(light.lifeSpan) / double(light.defaultLifeSpan), 0.0, 1.0);
    const double index = std::floor(255.0 * (std::isnan(left) ? 0.0 : left));
    return uint8_t(std::clamp(index, 0.0, 255.0));
}

float ambientLevel(const AmbientLight& light, StrobeState& strobe) {
    float v = 2.0f * float(light.soundVolume) * light.ambientFactor / 255.0f;
    // Without a light effect neither brightness nor the clamp applies: volume 255 with factor 0.7
    // gives 1.4.
    if (light.type == 0)
        return v;
    v = v * float(light.brightness) / 255.0f;
    switch (light.type) {
    case lightPulse:
    case lightSubtlePulse: {
        const float s = audioSine(lightPhaseAngle(light.phase, light.time, light.period));
        v *= light.type == lightPulse ? 0.6f + 0.39f * s : 0.9f + 0.09f * s;
        break;
    }
    case lightBlink:
        // Adding 1 to the period keeps the divisor above 0. Odd angles are silent; comparing with
        // 0 also catches the remainder -1 of a negative angle.
        if (lightPhaseAngle(light.phase, light.time, double(light.period) + 1.0) % 2 != 0)
            v = 0.0f;
        break;
    case lightFlicker:
        if (light.random) {
            const float r = light.random(light.objectIndexByte);
            v = r >= 0.5f ? v * r : 0.0f;
        }
        break;
    case lightStrobe:
        // Flips once per distinct time, so strobing actors handled at the same time share one on
        // or off state.
        if (light.time != strobe.lastChange) {
            strobe.on = !strobe.on;
            strobe.lastChange = light.time;
        }
        if (strobe.on)
            v = 0.0f;
        break;
    case lightTexturePaletteOnce:
    case lightTexturePaletteLoop:
        // The weights add up to 6, so white gives 1530 / 1536 * 2.8, about 2.79, which the final
        // clamp cuts to 1. Without a function or an entry the level stays as brightness left it.
        if (light.paletteColour)
            if (const auto rgb = light.paletteColour(paletteLightIndex(light)))
                v = v * float(2 * (*rgb)[0] + 3 * (*rgb)[1] + (*rgb)[2]) / 1536.0f * 2.8f;
        break;
    default:
        break;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

float dopplerFactor(const Vector& source, const Vector& hearing, const Vector& velocity, float dopplerSpeed) {
    const Vector d = source - hearing;
    const float lengthSquared = sizeSquared(d);
    // Closer than 0.0001 units there is no usable direction, and the division by the length could
    // be by 0.
    if (lengthSquared < 1e-8f)
        return 1.0f;
    const float length = std::sqrt(lengthSquared);
    const Vector e{d.x / length, d.y / length, d.z / length};
    // A source moving away at 1300 with a DopplerSpeed of 6500 gives 1 - 0.2 = 0.8, a lower pitch.
    const float factor = 1.0f - (e.x * velocity.x + e.y * velocity.y + e.z * velocity.z) / dopplerSpeed;
    // A DopplerSpeed of 0 makes 0 / 0 for a source that does not move along the line: no shift.
    return std::isnan(factor) ? 1.0f : std::clamp(factor, 0.5f, 2.0f);
}

ReverbParams zoneReverbParams(const ZoneReverb& zone) {
    ReverbParams params;
    if (!zone.reverbZone)
        return params;
    params.wet = float(zone.masterGain) / 255.0f;
    params.cutoff = float(std::clamp(zone.cutoffHz, 0, 44100));
    for (size_t k = 0; k < 6; ++k) {
        // A delay byte of 100 gives 0.2; 0 is raised to 0.001, and bytes above 170 are held at
        // 0.34.
        params.delay[k] = std::clamp(float(zone.delay[k]) * 0.002f, 0.001f, 0.34f);
        params.gain[k] = std::clamp(float(zone.gain[k]) / 255.0f, 0.001f, 0.999f);
    }
    return params;
}

} // namespace hv::audio
