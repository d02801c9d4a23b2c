/*
 * Reduces an angle to a step within one turn before taking its sine, so 65536 gives step 0 just as
 * 0 does.
 */
#include "core/RotatorSine.h"

#include <cmath>

namespace hv {

float rotatorSine(int32_t angle) {
    const int32_t step = (angle >> 2) & 16383;
    return std::sin(static_cast<float>(step) * 0.0003834952f);
}

float rotatorCosine(int32_t angle) {
    return rotatorSine(static_cast<int32_t>(static_cast<uint32_t>(angle) + 16384u));
}

} // namespace hv
