/*
 * Builds random directions by rejection and random rotators by masking, consuming the shared
 * random sequence.
 */
#include "vm/system/RandomVectors.h"

#include "core/VectorMath.h"
#include "vm/system/RandomSource.h"

namespace hv::vm {

Vector randomUnitVector() {
    return randomBallDirection(randomUnitFloat, minimumRandomSquaredLength);
}

Vector randomBallDirection(float (*draw)(), float minimumSquared) {
    for (;;) {
        // Maps [0, 1) onto [-1, 1): 0.75 becomes 0.5.
        const float x = 2.0f * draw() - 1.0f;
        const float y = 2.0f * draw() - 1.0f;
        const float z = 2.0f * draw() - 1.0f;
        const float squared = x * x + y * y + z * z;
        // Without the upper bound, directions towards the cube's corners would be favoured.
        if (squared <= 1.0f && squared >= minimumSquared)
            return unitVector({x, y, z});
    }
}

Rotator randomRotator(bool withRoll) {
    Rotator r;
    // The mask keeps 0 to 65535.
    r.pitch = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    r.yaw = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    if (withRoll)
        r.roll = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    return r;
}

} // namespace hv::vm
