/*
 * Checks the view arithmetic on plain numbers: snapping points to the grid, cutting a segment to a
 * Z slab, differences of rotators, reading a rotator back from axes, and normalising. Results are
 * compared exactly where the rule is exact and with a tolerance where floats round. The tests are
 * independent of each other except for the editor grid, shared state behind editorGrid(), which
 * the snap test resets when it ends. Rotators count 65536 units to a full turn.
 */
#include "brush/ViewMaths.h"
#include "brush/EditorGrid.h"
#include "brush/GridSnap.h"
#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace hv {
namespace {

// The table follows floor(v / 16 + 0.5) * 16: 8 gives floor(1), so 16; -8 gives floor(0), so 0;
// -24 gives floor(-1), so -16.
TEST(GridSnap, NearestMultipleWithHalvesUpward) {
    EditorGrid& grid = *editorGrid();
    grid.snap = true;
    grid.gridSize = {16.0f, 16.0f, 16.0f};
    const struct {
        float in, out;
    } cases[] = {{7.9f, 0.0f},    {8.0f, 16.0f},    {-8.0f, 0.0f},
                 {-8.1f, -16.0f}, {-24.0f, -16.0f}, {100.0f, 96.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Vector snapped = snapToGrid({c.in, c.in, c.in});
        EXPECT_EQ(snapped.x, c.out);
        EXPECT_EQ(snapped.z, c.out);
    }
    // A zero axis is left alone; the others still snap.
    grid.gridSize = {16.0f, 0.0f, 4.0f};
    const Vector mixed = snapToGrid({7.9f, 7.9f, 7.9f});
    EXPECT_EQ(mixed.x, 0.0f);
    EXPECT_EQ(mixed.y, 7.9f);
    EXPECT_EQ(mixed.z, 8.0f);
    // The X spacing is still 16, which would take 7.9 to 0, so only the switch can keep the value.
    grid.snap = false;
    EXPECT_EQ(snapToGrid({7.9f, 3.0f, -1.0f}).x, 7.9f);
    // The grid outlives this test, so later tests in the same process would otherwise snap to
    // these spacings.
    grid = EditorGrid{};
}

// A segment with no part in the slab returns false and keeps its ends. From z -50 to 50 the cut at
// 0 lies halfway, so x is 5 of 10.
TEST(ClipSegmentZ, CutsToTheSlabFromTheUnclippedEnds) {
    const struct {
        Vector a, b;
        bool inside;
        Vector outA, outB;
    } cases[] = {
        {{0, 0, 50}, {0, 0, 60}, true, {0, 0, 50}, {0, 0, 60}},
        {{0, 0, -50}, {10, 0, 50}, true, {5, 0, 0}, {10, 0, 50}},
        {{0, 0, 150}, {0, 0, 200}, false, {0, 0, 150}, {0, 0, 200}},
        {{0, 0, -10}, {0, 0, -1}, false, {0, 0, -10}, {0, 0, -1}},
        // Both ends outside on opposite sides: each crossing taken on the original segment.
        {{0, 0, -100}, {40, 0, 300}, true, {10, 0, 0}, {20, 0, 100}},
        {{20, 0, 200}, {0, 0, 0}, true, {10, 0, 100}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The clip moves the ends in place, so it works on copies of the table's constants.
        Vector a = c.a;
        Vector b = c.b;
        EXPECT_EQ(clipSegmentZ(a, b, 0.0f, 100.0f), c.inside);
        EXPECT_NEAR(a.x, c.outA.x, 1e-4f);
        EXPECT_NEAR(a.z, c.outA.z, 1e-4f);
        EXPECT_NEAR(b.x, c.outB.x, 1e-4f);
        EXPECT_NEAR(b.z, c.outB.z, 1e-4f);
    }
}

// The difference is reduced to a signed 16-bit value: 100 - 65000 = -64900, plus 65536 is 636. An
// exact half turn comes out as -32768, and the INT32_MIN case must wrap instead of overflowing.
TEST(RotatorDelta, ShorterWayInSixteenBits) {
    const struct {
        int32_t a, b, delta;
    } cases[] = {{65000, 100, 636}, {100, 65000, -636},    {0, 32768, -32768},
                 {0, 32767, 32767}, {-70000, 70000, 8928}, {INT32_MIN, INT32_MAX, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(rotatorDelta({0, c.a, 0}, {0, c.b, 0}).yaw, c.delta);
    }
    const Rotator each = rotatorDelta({1, 2, 3}, {11, 22, 33});
    EXPECT_EQ(each.pitch, 10);
    EXPECT_EQ(each.yaw, 20);
    EXPECT_EQ(each.roll, 30);
}

// The axes of random rotators give them back within a unit; pitch stays off the poles, where yaw and
// roll are not determined.
TEST(RotatorFromAxes, InvertsTheRotatorAxes) {
    std::mt19937 random(7);
    // A quarter turn is 16384 units, so 15999 stops short of the pole on either side.
    std::uniform_int_distribution<int32_t> pitch(-15999, 15999);
    std::uniform_int_distribution<int32_t> angle(-32767, 32767);
    for (int i = 0; i < 2000; ++i) {
        const Rotator r{pitch(random), angle(random), angle(random)};
        const RotatorAxes axes = rotatorAxes(r);
        Coords frame;
        // The origin is far from zero to show that it has no part in the angles.
        frame.origin = {1000.0f, -5.0f, 3.0f};
        frame.xAxis = axes.x;
        frame.yAxis = axes.y;
        frame.zAxis = axes.z;
        const Rotator back = rotatorFromAxes(frame);
        SCOPED_TRACE(testing::Message() << r.pitch << " " << r.yaw << " " << r.roll);
        EXPECT_LE(std::abs(back.pitch - r.pitch), 1);
        // Yaw and roll can come back a whole turn away: -32768 for 32767 differs by -65535, which
        // is 1 in sixteen bits. Pitch cannot wrap in this range and is compared directly.
        EXPECT_LE(std::abs(static_cast<int16_t>(back.yaw - r.yaw)), 1);
        EXPECT_LE(std::abs(static_cast<int16_t>(back.roll - r.roll)), 1);
    }
}

// 8192.7 units rounds to 8193 and −8192.7 to −8193: to the nearest, not towards zero or downwards.
TEST(RotatorFromAxes, RoundsToTheNearestUnit) {
    const double radians = 8192.7 * std::numbers::pi / 32768.0;
    Coords frame;
    frame.xAxis = {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), 0.0f};
    EXPECT_EQ(rotatorFromAxes(frame).yaw, 8193);
    frame.xAxis.y = -frame.xAxis.y;
    EXPECT_EQ(rotatorFromAxes(frame).yaw, -8193);
    // Here the X axis points below the horizon, and its negative Z gives the negative pitch.
    frame.xAxis = {static_cast<float>(std::cos(radians)), 0.0f, static_cast<float>(-std::sin(radians))};
    EXPECT_EQ(rotatorFromAxes(frame).pitch, -8193);
}

TEST(NormalOrZero, UnitOrZero) {
    const Vector n = normalOrZero({3.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    // This vector is about 7e-5 long; dividing by its length would give 0.707 on both axes, but so
    // short a vector counts as zero.
    const Vector tiny = normalOrZero({5e-5f, 5e-5f, 0.0f});
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_EQ(tiny.y, 0.0f);
}

} // namespace
} // namespace hv
