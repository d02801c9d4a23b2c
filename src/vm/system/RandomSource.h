#pragma once

#include <cstdint>
#include <random>

// The random source of the script natives: one process-wide MT19937, seeded with 12345 on first use and
// never reseeded, so that every process draws the same sequence.
namespace hv::vm {

inline constexpr uint32_t randomSeed = 12345;
// The largest float below 1: a unit float that rounds up to 1.0 becomes this.
inline constexpr float largestUnitFloat = 0.99999994f;

std::mt19937& randomSource();

// The next tempered 32-bit output.
uint32_t randomDraw();

// One draw in [0, 1): the draw rounded to a float and scaled by 2^-32.
float randomUnitFloat();
// The same draw from another generator (the game's and the decals' own sources).
float unitFloatOf(std::mt19937& source);

// 0 to max - 1 from one draw; 0 without a draw when max <= 0.
int32_t randomInt(int32_t max);

} // namespace hv::vm
