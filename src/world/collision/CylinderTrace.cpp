/*
 * Clips the segment's fractions tmin..tmax first against the two cap heights, then against the
 * roots of the side's quadratic; whatever raised tmin last supplies the normal. A start inside the
 * cylinder is settled between the two stages. `normal` can be overwritten before a late miss, so
 * the outputs mean something only after a true result.
 */
#include "world/collision/CylinderTrace.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The horizontal part of v as a unit vector; zero when it has no direction.
Vector flatUnit(float x, float y) { return unitVector({x, y, 0}); }

bool bothAbove(float a, float b, float limit) { return a > limit && b > limit; }
bool bothBelow(float a, float b, float limit) { return a < limit && b < limit; }

} // namespace

bool cylinderTrace(const Vector& start, const Vector& end, const Vector& centre, float radius, float halfHeight,
                   float& fraction, Vector& normal) {
    // Reject on x and y before any square root.
    if (bothAbove(start.x, end.x, centre.x + radius) || bothBelow(start.x, end.x, centre.x - radius) ||
        bothAbove(start.y, end.y, centre.y + radius) || bothBelow(start.y, end.y, centre.y - radius))
        return false;

    const float top = centre.z + halfHeight;
    const float bottom = centre.z - halfHeight;
    if (bothAbove(start.z, end.z, top) || bothBelow(start.z, end.z, bottom))
        return false;
    float tmin = 0;
    float tmax = 1;
    float normalZ = 0;
    const float rise = end.z - start.z;
    // Falling from z 100 to 0 with the top at 40 gives tmin = (40 - 100) / -100 = 0.6 and the
    // upward normal.
    if (start.z < top && top < end.z) {
        tmax = (top - start.z) / rise;
    } else if (start.z > top && top > end.z) {
        tmin = (top - start.z) / rise;
        normalZ = 1;
        if (!(tmin > 0)) {
            tmin = 0;
            normalZ = 0;
        }
    }
    if (start.z < bottom && bottom < end.z) {
        const float t = (bottom - start.z) / rise;
        if (t > tmin) {
            tmin = t;
            normalZ = -1;
        }
    } else if (start.z > bottom && bottom > end.z) {
        tmax = std::min(tmax, (bottom - start.z) / rise);
    }
    if (!(tmin < tmax))
        return false;

    const float dx = start.x - centre.x;
    const float dy = start.y - centre.y;
    const float mx = end.x - start.x;
    const float my = end.y - start.y;
    // Putting the moving point into the circle's equation gives a·t² + b·t + c = 0; c is negative
    // when the start lies within the radius.
    const float along = dx * mx + dy * my;
    const float a = mx * mx + my * my;
    const float b = 2 * along;
    const float c = dx * dx + dy * dy - radius * radius;
    const float disc = b * b - 4 * a * c;

    // c is in squared units, so a start just outside the side counts as inside too: radius 20 at
    // distance 20.02 gives c of about 0.8.
    if (c < 1 && bottom < start.z && start.z < top) {
        // Starting inside: only a move toward the axis is stopped, at once.
        if (!(along < -0.1f))
            return false;
        fraction = 0;
        normal = flatUnit(dx, dy);
        return true;
    }
    if (disc < 0)
        return false;
    normal = {0, 0, normalZ};
    // Below this the move is practically vertical and the roots would divide by almost zero.
    if (a >= 1e-8f) {
        const float root = std::sqrt(disc);
        const float t2 = std::min(tmax, (root - b) / (2 * a));
        const float t1 = -(b + root) / (2 * a);
        if (t1 > tmin) {
            tmin = t1;
            normal = flatUnit(dx + mx * t1, dy + my * t1);
        }
        if (!(tmin < t2))
            return false;
    } else if (!(c <= 0)) {
        // Vertical motion: only inside the circle.
        return false;
    }
    // The margin is a share of the segment, not a distance: 0.1 units on a trace of 100.
    fraction = std::clamp(tmin - 0.001f, 0.0f, 1.0f);
    return true;
}

} // namespace hv
