#pragma once

#include "core/VectorMath.h"

#include <cstdint>

// `*=` and `/=` on an int by a float, as the system natives change the variable; shared with the verified
// steps that change it in place.
namespace hv::vm {

// variable = float-to-int(float(variable) * f).
inline int32_t intTimesFloat(int32_t variable, float f) {
    return floatToInt(static_cast<float>(variable) * f);
}

// A divisor of 0.0 leaves the variable as it is; a NaN divisor divides.
inline int32_t intByFloat(int32_t variable, float f) {
    return f == 0.0f ? variable : floatToInt(static_cast<float>(variable) / f);
}

} // namespace hv::vm
