#pragma once

#include "core/Vector.h"

#include <array>
#include <cstdint>

// The arithmetic that turns a voice's request and the listener into what the mixer plays: pan, volume,
// Q15 gains and the 16.16 resampling step.
namespace hv::audio {

// Sine of an angle of 65536 units per turn, quantised to 16384 steps.
float audioSine(int32_t angle);
// The cosine: the sine a quarter turn on.
float audioCosine(int32_t angle);

// The constant-power pan table: entry i is the integer square root of 32767 × i.
const std::array<int16_t, 32768>& panTable();

struct PanAttenuation {
    int32_t pan = 16383; // 0 left .. 32767 right
    float attenuation = 1.0f; // 1 at the listener .. 0 at the radius
};

// Pan and attenuation of a sound at source heard from location with rotation; sounds behind pan like
// those in front, and within a tenth of the radius the pan draws in toward the centre.
PanAttenuation listenerPan(const Vector& location, const Rotator& rotation, const Vector& source, float radius);

// A volume 0..1 as a byte, rounded half away from zero; NaN gives 0.
uint8_t volumeByte(float volume);

// The overall volume 128..32767 of a voice from the sound and speech volume bytes, whether it is in the
// talk slot, its attenuation, occlusion and requested volume.
int32_t volume15(uint8_t soundByte, uint8_t speechByte, bool talk, float attenuation, float occlusion, float volume);

struct VoiceGains {
    int32_t gainLeft = 0;
    int32_t gainRight = 0;
    int32_t sendLeft = 0;
    int32_t sendRight = 0;
};

// Direct and reverb-send gains in Q15: the master level of the louder volume byte, times volume15, split
// by the pan table.
VoiceGains voiceGains(uint8_t soundByte, uint8_t speechByte, int32_t volume15, int32_t pan);

// Output frames advanced per frame, 16.16, for a decoding at rate played with pitch and doppler at the
// output rate; a product that is NaN or out of range saturates (NaN as 0); no output rate gives 0.
uint32_t resampleStep(uint32_t rate, float pitch, float doppler, uint32_t outputRate);

} // namespace hv::audio
