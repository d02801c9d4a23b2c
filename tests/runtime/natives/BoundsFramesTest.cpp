// The frame steps of the bounds native against values worked out by hand.
#include "natives/frames/BoundsFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

// Compares vectors exactly, with no tolerance, because the inputs below are chosen so that the
// results can be worked out by hand. The tests take the steps one by one: snapping a shear rate,
// applying a brush scale to a frame, gathering moved points into a box, picking a mesh's frame
// boxes and sizing a cylinder.
void expectVector(const Vector& got, const Vector& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

TEST(BoundsFrames, SheerRatesSnapInDouble) {
    // 0.7 loses 0.15, 0.3 loses 0.05 and 0.6 becomes 0.5. The limits are doubles: 0.65f is about
    // 0.64999998, just below 0.65, so it snaps to 0.5 instead of losing 0.15.
    const struct {
        float rate;
        float snapped;
    } cases[] = {
        {0.6f, 0.5f},
        {0.04f, 0.0f},
        {0.7f, 0.55f}, // the single-precision ladder gives 0.54999995
        {-0.7f, -0.55f},
        {0.3f, 0.25f},
        {-0.3f, -0.25f},
        {0.65f, 0.5f},
        {0.05f, 7.450580707946131e-10f}, // 0.05f lies just above the double 0.05
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundsSheerRate(c.rate), c.snapped) << c.rate;
}

TEST(BoundsFrames, BrushScaleShearsThenScales) {
    Coords f;
    f.origin = {2, 4, 6};
    const Scale s{{2, 4, -3}, 0.6f, 1}; // shear X.y by 0.5
    const Coords g = applyBrushScale(f, s);
    // The order shows in x: dividing first would give 2 / 2 + 0.5 · 1 = 1.5.
    expectVector(g.origin, {2, 1, -2}, "origin (2 + 0.5·4, 4, 6) divided by the factors");
    expectVector(g.xAxis, {2, 0, 0}, "X");
    // The axes are multiplied by the factors that divide the origin: (0.5, 1, 0) becomes (1, 4,
    // 0).
    expectVector(g.yAxis, {1, 4, 0}, "Y takes the shear");
    expectVector(g.zAxis, {0, 0, -3}, "Z");

    const Coords plain = applyBrushScale(f, Scale{{1, 1, 1}, 0.6f, 7});
    expectVector(plain.yAxis, {0, 1, 0}, "an axis above 6 does not shear");
}

TEST(BoundsFrames, CornersMovedIntoAQuarterTurnFrame) {
    Coords f; // a quarter turn about z, origin (10, 0, 0): p maps to (p.y, 10 − p.x, p.z)
    f.origin = {10, 0, 0};
    f.xAxis = {0, 1, 0};
    f.yAxis = {-1, 0, 0};
    Box bounds;
    accumulateBoxCorners(bounds, {1, 2, 3}, {4, 5, 6}, f);
    EXPECT_TRUE(bounds.isValid);
    // The largest x gives the smallest y, 10 − 4 = 6, so the ends are found anew after the move.
    // The first corner must set both ends; merged with zeros, the minimum would be 0.
    expectVector(bounds.min, {2, 6, 3}, "min");
    expectVector(bounds.max, {5, 9, 6}, "max");

    accumulatePoint(bounds, {0, 3, 100}, f);
    expectVector(bounds.min, {2, 6, 3}, "min grows only outward");
    expectVector(bounds.max, {5, 10, 100}, "max");
}

TEST(BoundsFrames, MeshFrameBoxesPickTheNearestFrameAndItsSuccessor) {
    using Pair = std::optional<std::pair<int32_t, int32_t>>;
    // The rounded value modulo the count, plus the start, is the first index, and its successor
    // wraps within the sequence. The sign needs its own test: −0.1 would give 3.1, which rounds to
    // the valid frame 3.
    const struct {
        float animFrame;
        int32_t start;
        int32_t count;
        size_t boxes;
        Pair expected;
        const char* why;
    } cases[] = {
        {0.0f, 10, 4, 20, Pair{{10, 11}}, "(0 + 1)·4 − 0.5 = 3.5 rounds to even 4, 4 mod 4 = 0"},
        {0.5f, 10, 4, 20, Pair{{12, 13}}, "6 − 0.5 = 5.5 rounds to 6: frame 2"},
        {0.75f, 10, 4, 20, Pair{{12, 13}}, "6.5 rounds down to even 6"},
        {0.875f, 10, 4, 20, Pair{{13, 10}}, "7: the last frame, then the first"},
        {0.5f, 10, 4, 13, std::nullopt, "index 13 beyond the boxes"},
        {0.5f, -12, 4, 20, std::nullopt, "a negative start gives negative indices"},
        {-0.1f, 10, 4, 20, std::nullopt, "a negative frame"},
        {0.5f, 10, 0, 20, std::nullopt, "an empty sequence"},
        {1e30f, 0, 4, 20, std::nullopt, "beyond the int range"},
        {std::numeric_limits<float>::infinity(), 0, 4, 20, std::nullopt, "infinite"},
        {std::nanf(""), 0, 4, 20, std::nullopt, "not a number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meshFrameBoxes(c.animFrame, c.start, c.count, c.boxes), c.expected) << c.why;
}

TEST(BoundsFrames, CylinderGrowsByOneUnit) {
    const Box b = cylinderBounds({1, 2, 3}, 10, 20);
    EXPECT_TRUE(b.isValid);
    // Height counts from the centre, like the radius: 1 − 10 − 1 = −10 across and 3 − 20 − 1 = −18
    // down.
    expectVector(b.min, {-10, -9, -18}, "min");
    expectVector(b.max, {12, 13, 24}, "max");
}

} // namespace
} // namespace hv
