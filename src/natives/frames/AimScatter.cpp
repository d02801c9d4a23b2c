#include "natives/frames/AimScatter.h"

#include "natives/NativesState.h"

#include <cmath>
#include <optional>
#include <random>

namespace hv {

namespace {

std::optional<std::mt19937>& aimGenerator() {
    return nativesState().aimRandom;
}

uint32_t drawAim() {
    std::optional<std::mt19937>& shared = aimGenerator();
    if (!shared)
        shared.emplace(4242u);
    return static_cast<uint32_t>((*shared)());
}

// The share of draws kept within (1 − m) of the half range.
float keptShare(float accuracy) {
    if (accuracy < 0.0f)
        return 0.5f;
    if (accuracy > 1.0f)
        return 1.0f;
    return static_cast<float>((static_cast<double>(accuracy) + 1.0) * 0.5);
}

} // namespace

int32_t scatterAimAxis(int32_t base, float accuracy, uint32_t n, const AimRange& range) {
    const float m = keptShare(accuracy);
    // The float product can round up to exactly 1.0; that draw counts as the top of the positive side.
    const float r = static_cast<float>(n) * 0x1p-32f;
    float c = 1.0f - 0x1p-23f;
    bool negative = false;
    if (r < 1.0f) {
        const float s = 2.0f * r - 1.0f;
        c = std::fabs(s);
        negative = s < 0.0f;
    }
    const float t = m >= c ? c * (1.0f - m) / m : (1.0f - m) + m * (c - m) / (1.0f - m);
    const double offset = static_cast<double>(t * (negative ? range.negative : range.positive));
    // A NaN accuracy leaves t not a number: no offset. Finite offsets lie within the half range.
    const int64_t whole = std::isnan(offset) ? 0 : static_cast<int64_t>(std::trunc(offset));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(base) + whole));
}

Rotator randomAimRotator(int32_t baseYaw, float yawAccuracy, int32_t basePitch, float pitchAccuracy) {
    const uint32_t yawDraw = drawAim();
    const uint32_t pitchDraw = drawAim();
    Rotator aim;
    aim.yaw = scatterAimAxis(baseYaw, yawAccuracy, yawDraw, yawAimRange);
    aim.pitch = scatterAimAxis(basePitch, pitchAccuracy, pitchDraw, pitchAimRange);
    return aim;
}

void resetAimRandom() {
    aimGenerator().reset();
}

} // namespace hv
