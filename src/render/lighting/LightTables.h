#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace hv {

// The fixed tables of the renderer's light effects and the noise that drives flickering lights.

// A square root through a 2048-entry table of mantissa corrections: within 2^-11 of sqrtf for positive
// normal x, exact at powers of four and at 2.
float fastSqrt(float x);

// x truncated to a 64-bit integer when |x| < 9.2e18; false (and `out` untouched) otherwise, NaN included.
bool truncInRange(double x, int64_t& out);
// truncInRange's value, or 0 when it fails: the guard every table lookup applies.
int64_t truncGuarded(double x);

// Sine and cosine of an angle of 65536 units per turn, through the geometry's sine table. Any 64-bit
// angle is taken mod 65536 first, which keeps the table index and avoids overflowing a + 16384.
float tableSine(int64_t angle);
float tableCosine(int64_t angle);

// nearbyint(x − 0.5) under the current rounding mode (round half to even: 3.0 → 2, 2.0 → 2).
float floorByRound(float x);

// Random tables advanced once per frame: A holds fresh values every tick, B glides towards A at 35 ticks a
// second, sixteen entries taking a new target per tick. Process-wide, made on first use, never reset.
class LightNoise {
public:
    static LightNoise& instance();

    // Advances the tables to time t in seconds.
    void tick(double t);
    // Tests only: the tables and the generator as before the first tick, for a case that checks them from
    // the start in a process that ticked them before.
    void restart() { *this = LightNoise(); }

    float noise(uint32_t index) const { return a_[index & 255u]; }
    float smoothNoise(uint32_t index) const { return b_[index & 255u]; }

private:
    LightNoise() = default;
    // One 32-bit output n as n / 2^32 in float; a result that rounds up to 1 becomes 0.99999994.
    float draw();

    std::array<float, 256> a_{};
    std::array<float, 256> b_{};
    std::array<float, 256> c_{};
    // The tick count of the previous call; 64-bit, so that a late clock keeps its differences.
    int64_t lastTick_ = 0;
    std::mt19937 random_{12345u};
};

// Table A entry (index mod 256).
float lightNoise(uint32_t index);
// Table B entry (index mod 256).
float smoothLightNoise(uint32_t index);

} // namespace hv
