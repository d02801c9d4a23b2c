#include "vm/procedural/ProceduralTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

namespace {

ProceduralTables tables;

struct NoiseRing {
    std::array<uint32_t, 64> words{};
    uint32_t position = 0; // byte offset, a multiple of 4
};
NoiseRing noise;

void fillNoiseRing() {
    // Bytes from a linear congruential sequence seeded with 1, bits 16 to 23 of each state.
    uint32_t s = 1;
    for (uint32_t& word : noise.words) {
        word = 0;
        for (int byte = 0; byte < 4; ++byte) {
            s = s * 214013u + 2531011u;
            word |= ((s >> 16) & 0xFFu) << (8 * byte);
        }
    }
    noise.position = 0;
}

// The tables exist before main, so no caller ever sees them empty.
const bool tablesBuilt = (initProceduralTables(), true);

} // namespace

int32_t nearestInt(float value) {
    constexpr float limit = 2147483648.0f;
    if (!(value >= -limit && value < limit))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::nearbyint(value));
}

void initProceduralTables() {
    for (int k = 0; k < 256; ++k) {
        // Evaluated in double with the single-precision values of 2 pi and 127.45, then narrowed.
        double wave = std::sin(k * (1.0 / 256.0) * 6.2831854820251465) * 127.5 + 127.44999694824219;
        int value = nearestInt(static_cast<float>(wave));
        tables.sine[k] = static_cast<uint8_t>(value);
        tables.signedSine[k] = static_cast<int8_t>(value - 128);
        tables.brightSine[k] = static_cast<uint8_t>(std::min(value + 32, 255));
    }
    for (int v = 0; v < 1536; ++v)
        tables.ripple[v] = static_cast<uint8_t>(std::clamp(v / 2 - 256 + (v <= 767 ? 1 : 0), 0, 255));
    fillNoiseRing();
}

const ProceduralTables& proceduralTables() {
    (void)tablesBuilt;
    return tables;
}

uint32_t proceduralRandom() {
    uint32_t word = noise.position / 4;
    uint32_t result = noise.words[(word + 32) % 64];
    uint32_t next = (word + 1) % 64;
    noise.words[next] ^= result;
    noise.position = next * 4;
    return result;
}

const std::array<uint32_t, 64>& proceduralNoiseRing() {
    return noise.words;
}

uint32_t proceduralNoisePosition() {
    return noise.position;
}

void resetProceduralNoise() {
    fillNoiseRing();
}

} // namespace hv
