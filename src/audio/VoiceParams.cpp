/*
 * Computes a voice's mixing values step by step. listenerPan yields a pan and an attenuation; the
 * attenuation feeds volume15, whose result meets the pan in voiceGains, while resampleStep works
 * separately from the rates. volume15 and voiceGains must get the same two volume bytes, since one
 * scales by their ratio and the other by the louder byte.
 */
#include "audio/VoiceParams.h"

#include "core/IntMath.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::audio {

namespace {

// ⌊√n⌋ exactly: the float root corrected by a step either way.
uint32_t integerSquareRoot(uint32_t n) {
    uint64_t r = uint64_t(std::sqrt(double(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return uint32_t(r);
}

std::array<int16_t, 32768> makePanTable() {
    std::array<int16_t, 32768> table{};
    // The product peaks at 32767 × 32767 = 1073676289, within 32 bits, and its root 32767 fits
    // int16_t. The squares of entries i and 32767 - i add up to about 32767².
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = int16_t(integerSquareRoot(32767 * i));
    return table;
}

} // namespace

float audioSine(int32_t angle) {
    // The mask wraps negative angles into the turn too: -16384 becomes step 12288, three quarters
    // round, where the sine is -1.
    const int32_t step = (angle >> 2) & 0x3FFF;
    return std::sin(float(step) * (2.0f * std::numbers::pi_v<float> / 16384.0f));
}

float audioCosine(int32_t angle) { return audioSine(intAdd(angle, 0x4000)); }

const std::array<int16_t, 32768>& panTable() {
    static const std::array<int16_t, 32768> table = makePanTable();
    return table;
}

PanAttenuation listenerPan(const Vector& location, const Rotator& rotation, const Vector& source, float radius) {
    const float sp = audioSine(rotation.pitch), cp = audioCosine(rotation.pitch);
    const float sy = audioSine(rotation.yaw), cy = audioCosine(rotation.yaw);
    const float sr = audioSine(rotation.roll), cr = audioCosine(rotation.roll);
    const Vector forward{cp * cy, cp * sy, sp};
    const Vector right{sp * sr * cy - cr * sy, sp * sr * sy + cr * cy, -sr * cp};
    const Vector up{-(sp * cr * cy + sr * sy), cy * sr - sy * sp * cr, cp * cr};
    const Vector d = source - location;
    const float x = dot(d, forward), y = dot(d, right), z = dot(d, up);
    // Without the sign of x the angle stays within a quarter turn either way, so the pan below
    // spans about 2047 to 30718.
    float angle = std::atan2(y, std::fabs(x));
    const float distance = std::sqrt(x * x + y * y + z * z);
    const float near = 0.1f * radius;
    if (near * near > distance * distance)
        angle = angle * distance / near;
    PanAttenuation result;
    const float pan = angle * 28671.125f / std::numbers::pi_v<float> + 16383.0f;
    result.pan = std::clamp(floatToIntSaturated(pan), 0, 32767);
    result.attenuation = std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
    // Radius 0 with the source at the listener gives 0 / 0, and clamp passes NaN through.
    if (std::isnan(result.attenuation))
        result.attenuation = 0.0f;
    return result;
}

uint8_t volumeByte(float volume) {
    if (std::isnan(volume))
        return 0;
    return uint8_t(std::lround(255.0f * std::clamp(volume, 0.0f, 1.0f)));
}

int32_t volume15(uint8_t soundByte, uint8_t speechByte, bool talk, float attenuation, float occlusion, float volume) {
    const float s = soundByte, p = speechByte;
    float f = std::max(1.0f - 2.0f * occlusion, 0.33f) * attenuation;
    // voiceGains applies the louder byte, so the quieter kind takes the ratio here: sound 200 and
    // speech 100 halve a talk voice and leave others alone. Unequal bytes divide by the larger,
    // which cannot be 0.
    if (soundByte == speechByte)
        f = f * p / 255.0f;
    else if (speechByte < soundByte && talk)
        f = f * p / s;
    else if (soundByte < speechByte && !talk)
        f = f * s / p;
    const int32_t r = floatToIntSaturated(volume * f * 32767.0f);
    return std::clamp(r, 128, 32767);
}

VoiceGains voiceGains(uint8_t soundByte, uint8_t speechByte, int32_t volume15, int32_t pan) {
    // Byte 255 gives t = 127 and m = 31755; each pass below takes 1 off a positive m, leaving
    // 31751.
    const int32_t t = 127 * std::max(soundByte, speechByte) / 255;
    int32_t m = (t * t * 64516) >> 15;
    for (int i = 0; i < 4; ++i)
        m = (m * 32767) >> 15;
    const int32_t v = (m * volume15) >> 15;
    const auto& table = panTable();
    pan = std::clamp(pan, 0, 32767);
    VoiceGains g;
    g.gainLeft = (table[size_t(32767 - pan)] * v) >> 15;
    g.gainRight = (table[size_t(pan)] * v) >> 15;
    g.sendLeft = (127 * g.gainLeft) >> 7;
    g.sendRight = (127 * g.gainRight) >> 7;
    return g;
}

uint32_t resampleStep(uint32_t rate, float pitch, float doppler, uint32_t outputRate) {
    if (outputRate == 0)
        return 0;
    // Truncated before the division: 22050 at output rate 44100 gives step 32768, which is 0.5 in
    // 16.16.
    const double product = std::trunc(double(float(float(rate) * pitch) * doppler));
    const uint64_t w = std::isnan(product) || product <= 0.0 ? 0 : product >= 4294967295.0 ? 4294967295u : uint64_t(product);
    // In 64 bits: the remainder shifted by 16 wraps 32 bits once the output rate passes 65535.
    const uint64_t step = ((w / outputRate) << 16) + (((w % outputRate) << 16) / outputRate);
    return uint32_t(step);
}

} // namespace hv::audio
