#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

// An axis-aligned box; a new box is all zero and not valid.
struct Box {
    Vector min;
    Vector max;
    uint8_t isValid = 0; // 0 or 1
};

} // namespace hv
