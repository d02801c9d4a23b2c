/*
 * Derives floats and bounded integers from one shared generator, so the order of calls decides
 * which value each caller gets.
 */
#include "vm/system/RandomSource.h"

namespace hv::vm {

std::mt19937& randomSource() {
    static std::mt19937 source(randomSeed);
    return source;
}

uint32_t randomDraw() {
    return static_cast<uint32_t>(randomSource()());
}

float randomUnitFloat() {
    return unitFloatOf(randomSource());
}

float unitFloatOf(std::mt19937& source) {
    // Outputs near 2^32 round up to it as floats, giving exactly 1.0.
    const float unit = static_cast<float>(static_cast<uint32_t>(source())) * 0x1p-32f;
    return unit >= 1.0f ? largestUnitFloat : unit;
}

int32_t randomInt(int32_t max) {
    if (max <= 0)
        return 0;
    return static_cast<int32_t>(randomDraw() % static_cast<uint32_t>(max));
}

} // namespace hv::vm
