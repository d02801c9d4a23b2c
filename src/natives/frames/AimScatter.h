#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

// The half ranges an aim offset spreads over: yaw and pitch, each to the positive and the negative side.
struct AimRange {
    float positive;
    float negative;
};
inline constexpr AimRange yawAimRange{32767.0f, -32768.0f};
inline constexpr AimRange pitchAimRange{16383.0f, -16384.0f};

// One axis of a scattered aim: `base` moved by an offset taken from the 32-bit draw `n`. Accuracy 1 or
// more keeps the base, 0 or less spreads uniformly over the half range, and in between a growing share of
// the draws stays close to the base. The sum wraps to 32 bits; an accuracy that is not a number keeps the
// base.
int32_t scatterAimAxis(int32_t base, float accuracy, uint32_t n, const AimRange& range);

// The aim's own generator: two draws, yaw first, then pitch, scatter the base rotation; roll is 0.
Rotator randomAimRotator(int32_t baseYaw, float yawAccuracy, int32_t basePitch, float pitchAccuracy);

// Forgets the aim generator, so that the next draw seeds it afresh. The object system reset runs it.
void resetAimRandom();

} // namespace hv
