#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

// An axis-aligned box; a new box is all zero and not valid. An invalid box has all six floats 0.
struct Box {
    Vector min;
    Vector max;
    uint8_t isValid = 0; // nonzero when the box holds at least one point
};

// A bounding sphere: centre and radius.
struct Sphere {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
};

} // namespace hv
