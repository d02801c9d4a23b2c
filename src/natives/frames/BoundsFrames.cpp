/*
 * Does the arithmetic for bounding boxes: it builds a scaled frame, moves points or box corners
 * into a frame, and grows a box around them. applyBrushScale prepares a frame that
 * accumulateBoxCorners can then use through accumulatePoint. The mesh and cylinder helpers stand
 * apart and share no state with these.
 */
#include "natives/frames/BoundsFrames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

float boundsSheerRate(float rate) {
    const double r = rate;
    // The outer steps must be tested first, as the inner ones would match their values too. 0.7
    // gives 0.55, 0.6 gives 0.5, 0.3 gives 0.25, and NaN fails each test and gives 0.
    if (r < -0.65)
        return static_cast<float>(r + 0.15);
    if (r > 0.65)
        return static_cast<float>(r - 0.15);
    if (r < -0.55)
        return -0.5f;
    if (r > 0.55)
        return 0.5f;
    if (r < -0.05)
        return static_cast<float>(r + 0.05);
    if (r > 0.05)
        return static_cast<float>(r - 0.05);
    return 0.0f;
}

Coords applyBrushScale(Coords f, const Scale& s) {
    f.transformBy(sheerFrame(s.sheerAxis, boundsSheerRate(s.sheerRate)));
    const Vector& k = s.scale;
    // Dividing the origin offsets the scaled axes: with factor 2, origin 10 becomes 5, and (8 - 5)
    // * 2 equals 8 * 2 - 10.
    f.origin = {f.origin.x / k.x, f.origin.y / k.y, f.origin.z / k.z};
    for (Vector* axis : {&f.xAxis, &f.yAxis, &f.zAxis})
        *axis = {axis->x * k.x, axis->y * k.y, axis->z * k.z};
    return f;
}

void accumulatePoint(Box& bounds, const Vector& p, const Coords& f) {
    const Vector q = transformVector(p - f.origin, f);
    if (!bounds.isValid) {
        bounds.min = q;
        bounds.max = q;
        bounds.isValid = 1;
        return;
    }
    bounds.min = {std::min(bounds.min.x, q.x), std::min(bounds.min.y, q.y), std::min(bounds.min.z, q.z)};
    bounds.max = {std::max(bounds.max.x, q.x), std::max(bounds.max.y, q.y), std::max(bounds.max.z, q.z)};
}

void accumulateBoxCorners(Box& bounds, const Vector& min, const Vector& max, const Coords& f) {
    // All eight corners are needed, since a turned frame can make any of them the extreme one.
    // Corner 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const Vector corner{(i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z};
        accumulatePoint(bounds, corner, f);
    }
}

std::optional<std::pair<int32_t, int32_t>> meshFrameBoxes(float animFrame, int32_t start, int32_t count,
                                                          size_t boxCount) {
    // The negated test refuses NaN as well.
    if (count <= 0 || !(animFrame >= 0.0f))
        return std::nullopt;
    // The product is formed in float; its rounding is taken in double so that a huge or infinite frame
    // is refused rather than converted.
    const double scaled = static_cast<double>((animFrame + 1.0f) * static_cast<float>(count));
    const double nearest = std::nearbyint(scaled - 0.5);
    if (!std::isfinite(nearest) || nearest > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    // In 64 bits the additions cannot overflow. Frame 0.25 of 10 from 20 gives 12, hence boxes 22
    // and 23.
    const auto f = static_cast<int64_t>(nearest);
    const int64_t first = start + f % count;
    const int64_t second = start + (f + 1) % count;
    const auto inRange = [boxCount](int64_t i) { return i >= 0 && static_cast<uint64_t>(i) < boxCount; };
    if (!inRange(first) || !inRange(second))
        return std::nullopt;
    return std::pair{static_cast<int32_t>(first), static_cast<int32_t>(second)};
}

Box cylinderBounds(const Vector& location, float radius, float height) {
    const float r = radius + 1.0f;
    const float h = height + 1.0f;
    // The height reaches both up and down from the location.
    return {location - Vector{r, r, h}, location + Vector{r, r, h}, 1};
}

} // namespace hv
