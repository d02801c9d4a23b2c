// Where a brush actor's model stands in the world for collision: the frame from Location, Rotation,
// MainScale and PrePivot, and node planes carried into the world.
#include "LevelFixture.h"
#include "runtime/world/BrushActors.h"

#include "geometry/BspModel.h"
#include "vm/offsets/Offsets.h"
#include "world/collision/BrushPlacement.h"

#include <cmath>
#include <random>

namespace hv {
namespace {

using BrushPlacement = test::LevelFixture;

void expectNear(const Vector& got, const Vector& expected, float tolerance) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

TEST_F(BrushPlacement, YawOfAQuarterTurnMapsXOntoY) {
    UObject* brush = test::boxBrush("Engine.Brush", "Turned", {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    // A full turn is 65536, so a turn more or less gives the same axes: 16384 − 65536 = −49152 is
    // a quarter turn as well.
    for (const int32_t yaw : {16384, 16384 + 65536, 16384 - 65536}) {
        set(brush, offsets::Actor::Rotation, Rotator{0, yaw, 0});
        const BrushFrame frame = brushFrame(*brush);
        expectNear(frame.xAxis, {0, 1, 0}, 1e-6f);
        expectNear(frame.yAxis, {-1, 0, 0}, 1e-6f);
        expectNear(frame.zAxis, {0, 0, 1}, 1e-6f);
        // With no location, pivot or scale in play, the point shows the rotation alone.
        expectNear(frame.toWorld({5, 0, 0}), {0, 5, 0}, 1e-5f);
    }
    // Pitch lifts X towards Z; roll turns Y towards −Z.
    set(brush, offsets::Actor::Rotation, Rotator{16384, 0, 0});
    expectNear(brushFrame(*brush).xAxis, {0, 0, 1}, 1e-6f);
    set(brush, offsets::Actor::Rotation, Rotator{0, 0, 16384});
    expectNear(brushFrame(*brush).yAxis, {0, 0, -1}, 1e-6f);
}

TEST_F(BrushPlacement, MainScaleCountsOnlyWithoutAZeroFactor) {
    UObject* brush = test::boxBrush("Engine.Brush", "Scaled", {0, 0, 0}, {1, 1, 1}, {10, 20, 30});
    // The zero y factor drops the whole main scale, x included, so the frame's scale is (1, 1, 1)
    // and not (2, 1, 1).
    test::setScale(brush, offsets::Brush::MainScale, {2, 0, 1}, 0.5f, 1);
    test::setScale(brush, offsets::Brush::PostScale, {3, 3, 3});
    // Post scale and draw scale are set to values that would show at once if the frame took them
    // in.
    set<float>(brush, offsets::Actor::DrawScale, 4);
    EXPECT_EQ(brushFrame(*brush).scale, (Vector{1, 1, 1}));
    EXPECT_EQ(brushFrame(*brush).toWorld({1, 2, 3}), (Vector{11, 22, 33}));
    test::setScale(brush, offsets::Brush::MainScale, {2, 3, 0.5f}, 0.5f, 1);
    EXPECT_EQ(brushFrame(*brush).scale, (Vector{2, 3, 0.5f}));
    // Each coordinate is scaled and then moved: 1 × 2 + 10 = 12, 2 × 3 + 20 = 26, 4 × 0.5 + 30 =
    // 32. The sheer of 0.5 leaves no trace.
    EXPECT_EQ(brushFrame(*brush).toWorld({1, 2, 4}), (Vector{12, 26, 32}));
}

TEST_F(BrushPlacement, ModelToWorldAndBackIsTheIdentity) {
    UObject* brush = test::boxBrush("Engine.Brush", "Placed", {0, 0, 0}, {1, 1, 1}, {100, -200, 50});
    set(brush, offsets::Actor::Rotation, Rotator{3000, 20000, -7000});
    set(brush, offsets::Actor::PrePivot, Vector{8, -4, 16});
    // None of the factors may be zero here, or the frame would fall back to unit scale and the way
    // back would not test the division.
    test::setScale(brush, offsets::Brush::MainScale, {2, 0.5f, 1.5f});
    const BrushFrame frame = brushFrame(*brush);
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    std::mt19937 random(85);
    std::uniform_real_distribution<float> coordinate(-500, 500);
    for (int i = 0; i < 100; ++i) {
        const Vector p{coordinate(random), coordinate(random), coordinate(random)};
        // The tolerance is wider than for the axes, as coordinates up to 500 pass through float
        // rotation and scaling twice.
        expectNear(frame.toModel(frame.toWorld(p)), p, 1e-3f);
    }
}

TEST_F(BrushPlacement, WorldPlanesDivideTheNormalByTheScaleAndTurnIt) {
    UObject* brush = test::boxBrush("Engine.Brush", "Planes", {0, 0, 0}, {1, 1, 1}, {100, 0, 0});
    set(brush, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    test::setScale(brush, offsets::Brush::MainScale, {2, 1, 1});
    const BrushFrame frame = brushFrame(*brush);
    BspModel model;
    model.nodes.resize(2);
    model.nodes[0].plane = {1, 0, 0, 1};         // x = 1: in the world y = 2, facing +y
    model.nodes[1].plane = {0.6f, 0.8f, 0, 4};   // through (2.4, 3.2, 0)
    // The normal (1, 0, 0) becomes (0.5, 0, 0), turns to (0, 0.5, 0) and is normalised to (0, 1,
    // 0). The model point (1, 0, 0) lands at (100, 2, 0), hence w = 2.
    const WorldPlane turned = worldPlane(model, &frame, 0);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);
    EXPECT_NEAR(turned.w, 2, 1e-5);
    // The slanted plane: model normal (0.6, 0.8) becomes (0.3, 0.8) before turning and normalising; the
    // world points of the model plane lie on the world plane.
    const WorldPlane slanted = worldPlane(model, &frame, 1);
    // All three satisfy 0.6x + 0.8y = 4, for example −2.4 + 6.4 for the last. The z values are
    // free, since the plane runs along z.
    for (const Vector p : {Vector{2.4f, 3.2f, 0}, Vector{0, 5, 7}, Vector{-4, 8, 1}}) {
        const Vector w = frame.toWorld(p);
        EXPECT_NEAR(slanted.distance(w.x, w.y, w.z), 0, 1e-4);
    }
    const double length = std::sqrt(0.3 * 0.3 + 0.8 * 0.8);
    // The quarter turn takes (0.3, 0.8) to (−0.8, 0.3); the length is √0.73, about 0.854.
    EXPECT_NEAR(slanted.x, -0.8 / length, 1e-6);
    EXPECT_NEAR(slanted.y, 0.3 / length, 1e-6);
    // Without a frame the plane is the node's own.
    const WorldPlane own = worldPlane(model, nullptr, 1);
    EXPECT_EQ(own.w, 4.0);
    // The stored float is widened to double, so the expected value must be 0.6f widened too; the
    // double 0.6 differs from it.
    EXPECT_EQ(own.x, static_cast<double>(0.6f));
}

} // namespace
} // namespace hv
