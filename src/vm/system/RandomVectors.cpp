#include "vm/system/RandomVectors.h"

#include "core/VectorMath.h"
#include "vm/system/RandomSource.h"

namespace hv::vm {

Vector randomUnitVector() {
    for (;;) {
        const float x = 2.0f * randomUnitFloat() - 1.0f;
        const float y = 2.0f * randomUnitFloat() - 1.0f;
        const float z = 2.0f * randomUnitFloat() - 1.0f;
        const float squared = x * x + y * y + z * z;
        if (squared <= 1.0f && squared >= minimumRandomSquaredLength)
            return unitVector({x, y, z});
    }
}

Rotator randomRotator(bool withRoll) {
    Rotator r;
    r.pitch = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    r.yaw = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    if (withRoll)
        r.roll = static_cast<int32_t>(randomDraw() & 0xFFFFu);
    return r;
}

} // namespace hv::vm
