/*
 * Supplies the light effects with a table square root, guarded truncation, sine lookups and noise.
 * The noise lives in one shared object that changes only through tick and restart, so all reads
 * between two ticks see the same tables.
 */
#include "render/lighting/LightTables.h"

#include "geometry/Coords.h"

#include <bit>
#include <cmath>

namespace hv {

namespace {

// Entry i corrects the halved exponent of x for the mantissa bits i: the first half covers [2, 4), the
// second [1, 2), each as the bits of the root less the exponent bias that the halving keeps.
std::array<uint32_t, 2048> makeSqrtTable() {
    std::array<uint32_t, 2048> table{};
    for (uint32_t i = 0; i < 2048; ++i) {
        const double m = i < 1024 ? 2.0 * (1.0 + i / 1024.0) : 1.0 + (i - 1024) / 1024.0;
        const uint32_t bias = (i < 1024 ? 64u : 63u) << 23;
        table[i] = std::bit_cast<uint32_t>(static_cast<float>(std::sqrt(m))) - bias;
    }
    return table;
}

// Filled during static initialisation, so initialisers in other source files must not rely on
// fastSqrt.
const std::array<uint32_t, 2048> sqrtTable = makeSqrtTable();

// Just below 2^63, beyond which the cast to int64_t is undefined.
constexpr double truncLimit = 9.2e18;

} // namespace

float fastSqrt(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    // The index is the lowest exponent bit and the top ten mantissa bits: x = 4 picks entry 1024
    // and gives 2. Zero gives about 7.7e-20 rather than 0, and the sign is ignored.
    return std::bit_cast<float>(((bits >> 1) & 0x3f800000u) + sqrtTable[(bits >> 13) & 0x7ffu]);
}

bool truncInRange(double x, int64_t& out) {
    if (!(std::fabs(x) < truncLimit))
        return false;
    out = static_cast<int64_t>(x);
    return true;
}

int64_t truncGuarded(double x) {
    int64_t v = 0;
    return truncInRange(x, v) ? v : 0;
}

float tableSine(int64_t angle) {
    return angleSine(static_cast<int32_t>(angle & 0xffff));
}

float tableCosine(int64_t angle) {
    return angleCosine(static_cast<int32_t>(angle & 0xffff));
}

float floorByRound(float x) {
    return std::nearbyint(x - 0.5f);
}

LightNoise& LightNoise::instance() {
    static LightNoise noise;
    return noise;
}

float LightNoise::draw() {
    const float r = static_cast<float>(random_()) / 4294967296.0f;
    return r >= 1.0f ? 0.99999994f : r;
}

void LightNoise::tick(double t) {
    for (float& v : a_)
        v = draw();
    const int64_t k = truncGuarded(t * 35.0);
    int64_t steps = 0;
    // Starts afresh on the first call, when time runs backwards, or after more than 15 ticks,
    // since 16 would bring hi round to lo.
    if (lastTick_ == 0 || __builtin_sub_overflow(k, lastTick_, &steps) || steps < 0 || steps > 15) {
        for (size_t i = 0; i < 256; ++i) {
            b_[i] = draw();
            c_[i] = (a_[i] - b_[i]) / 16.0f;
        }
    } else {
        // From tick 3 to 5, entries 48 to 79 get new slopes and the other 224 move two steps.
        const uint32_t lo = static_cast<uint32_t>(static_cast<uint64_t>(lastTick_) * 16u) & 255u;
        const uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(k) * 16u) & 255u;
        for (uint32_t i = lo; i != hi; i = (i + 1) & 255u)
            c_[i] = (a_[i] - b_[i]) / 16.0f;
        for (uint32_t i = hi; i != lo; i = (i + 1) & 255u)
            b_[i] += c_[i] * static_cast<float>(steps);
    }
    // Repeatedly adding rounded slopes can carry an entry slightly outside 0 to 1.
    for (float& v : b_)
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    lastTick_ = k;
}

float lightNoise(uint32_t index) {
    return LightNoise::instance().noise(index);
}

float smoothLightNoise(uint32_t index) {
    return LightNoise::instance().smoothNoise(index);
}

} // namespace hv
