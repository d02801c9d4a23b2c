/*
 * Tests the ray cast against a list of polys and the occlusion check for a point seen from an eye.
 * The cast reports the index of the nearest poly and its distance along the ray, and the occlusion
 * check compares such a distance with how far the point is.
 */
#include "brush/RayHitPoly.h"

#include "BrushFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

using test::polyOf;

// The square 0..10 × 0..10 at height z, wound so its normal points up (or down when flipped).
Poly square(float z, bool down = false) {
    std::vector<Vector> corners{{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}};
    if (down)
        std::reverse(corners.begin(), corners.end());
    return polyOf(corners);
}

// A miss is expected as index −1 with t at 1e9.
struct RayCase {
    const char* what;
    std::vector<Poly> polys;
    Vector origin;
    Vector direction;
    int32_t index;
    float t;
};

TEST(RayHitPoly, HitsTheNearestPolyInFrontOfTheOrigin) {
    // The normal is set by hand, so it is the vertex count that has to rule this poly out.
    Poly twoCorners;
    twoCorners.vertices = {{0, 0, 0}, {10, 10, 0}};
    twoCorners.normal = {0, 0, 1};
    const Vector down{0, 0, -1};
    const RayCase cases[] = {
        {"a hit", {square(0)}, {5, 5, 10}, down, 0, 10.0f},
        {"the other winding", {square(0, true)}, {5, 5, 10}, down, 0, 10.0f},
        {"the nearer of two", {square(0), square(5)}, {5, 5, 10}, down, 1, 5.0f},
        {"a tie keeps the first", {square(0, true), square(0)}, {5, 5, 10}, down, 0, 10.0f},
        {"behind the origin", {square(0)}, {5, 5, -10}, down, -1, 1e9f},
        {"parallel", {square(0)}, {-5, 5, 0}, {1, 0, 0}, -1, 1e9f},
        {"beside the poly", {square(0)}, {15, 5, 10}, down, -1, 1e9f},
        // Edge length 10: 0.0005 off the edge gives a product of 0.005, inside the slack; 0.002 gives 0.02.
        {"just past an edge", {square(0)}, {10.0005f, 5, 10}, down, 0, 10.0f},
        {"past the slack", {square(0)}, {10.002f, 5, 10}, down, -1, 1e9f},
        {"two vertices", {twoCorners}, {5, 5, 10}, down, -1, 1e9f},
    };
    for (const RayCase& c : cases) {
        // Starts at a value no case expects, so a miss must write t too.
        float t = -1.0f;
        EXPECT_EQ(rayHitPoly(c.polys, c.origin, c.direction, t), c.index) << c.what;
        EXPECT_FLOAT_EQ(t, c.t) << c.what;
    }
}

TEST(RayHitPoly, OcclusionSparesTheFacesThatHoldThePoint) {
    const std::vector<Poly> floor{square(0)};
    const Vector eye{5, 5, 10};
    // L − 1 > t with t = 10: hidden only from 1 unit past the plane on.
    EXPECT_TRUE(pointOccluded(floor, eye, {5, 5, -5}));
    // L is 11.5 here, and 10.5 > 10 hides the point; at −0.5 on the next line L is 10.5, and 9.5
    // does not.
    EXPECT_TRUE(pointOccluded(floor, eye, {5, 5, -1.5f}));
    EXPECT_FALSE(pointOccluded(floor, eye, {5, 5, -0.5f}));
    EXPECT_FALSE(pointOccluded(floor, eye, {5, 5, 0}));
    EXPECT_FALSE(pointOccluded(floor, eye, {5, 5, 5}));
    // This ray crosses the plane at x = 11.67, outside the square.
    EXPECT_FALSE(pointOccluded(floor, eye, {15, 5, -5}));
    // With the eye this near, L − 1 is −0.5, so nothing in front can hide the point.
    EXPECT_FALSE(pointOccluded(floor, {5, 5, 0.5f}, {5, 5, 0}));
}

} // namespace
} // namespace hv
