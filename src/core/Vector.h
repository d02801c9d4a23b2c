#pragma once

#include <cstdint>

namespace hv {

// A point or direction: three floats, the form script vectors take in memory.
struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// An orientation in 65536 units per full turn; components keep their full 32 bits.
struct Rotator {
    int32_t pitch = 0;
    int32_t yaw = 0;
    int32_t roll = 0;
};

static_assert(sizeof(Vector) == 12 && sizeof(Rotator) == 12, "script vectors and rotators take 12 bytes");

} // namespace hv
