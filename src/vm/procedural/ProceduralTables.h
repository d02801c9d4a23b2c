#pragma once

#include <array>
#include <cstdint>

namespace hv {

// Process-wide lookup tables of the procedural textures, built before main and never changed.
struct ProceduralTables {
    std::array<uint8_t, 256> sine{};       // 127.5 + 127.5 sin, rounded; sine[64] = 255
    std::array<int8_t, 256> signedSine{};  // sine - 128
    std::array<uint8_t, 256> brightSine{}; // sine + 32, capped at 255
    std::array<uint8_t, 1536> ripple{};    // the wave equation's halving and clamping, indexed sum + 512
};

const ProceduralTables& proceduralTables();

// Rebuilds the tables; runs once during static initialisation.
void initProceduralTables();

// The next number of the process-wide noise ring that every procedural texture draws from.
uint32_t proceduralRandom();
// The low byte of the next noise number.
inline uint8_t proceduralRandomByte() {
    return static_cast<uint8_t>(proceduralRandom());
}

// The ring's 64 words and its byte position, for inspection.
const std::array<uint32_t, 64>& proceduralNoiseRing();
uint32_t proceduralNoisePosition();

// Puts the ring back to its start state. Only tests call this, to replay a sequence in one process.
void resetProceduralNoise();

// Conversion of a float to the nearest integer, ties to even; NaN and values outside the int range give
// INT32_MIN, the rule the script natives use for out-of-range conversions.
int32_t nearestInt(float value);

} // namespace hv
