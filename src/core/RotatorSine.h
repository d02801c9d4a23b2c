#pragma once

#include <cstdint>

namespace hv {

// The sine and cosine of a rotator angle at 16384 steps a turn, as the actor natives take them: sinf of
// the step (the angle's bits 2 to 15, shifted arithmetically) times 2π/16384, the product in float. The
// cosine is the sine a quarter turn on, the sum wrapping in 32 bits.
float rotatorSine(int32_t angle);
float rotatorCosine(int32_t angle);

} // namespace hv
