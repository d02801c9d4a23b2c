// Flying and swimming: in a room without water the time-0 step, the step-up, steep motion and a second
// wall; in a room whose lower part is a water zone, the head under water and leaving the water.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsModes.h"

#include <cmath>

namespace hv {
namespace {

using namespace offsets;

class SwimmingFlyingPhysics : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        addBox({600, 0, 0}, {700, 512, 16}, CsgAdd);
        hv::test::rebuildLevel(level);
    }
};

TEST_F(SwimmingFlyingPhysics, FlyingWithNoTimeLeavesEverythingFinite) {
    // With time 0 the velocity taken from the move would be 0 / 0, and the NaN location would reach the hash.
    UObject* p = plainPawn("Engine.Pawn", {100, 100, 100}, 4);
    set(p, Actor::Velocity, Vector{50, 0, 0});
    physFlying(p, 0);
    EXPECT_EQ(at(p), (Vector{100, 100, 100}));
    const Vector v = velocityOf(p);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(SwimmingFlyingPhysics, FlyingOutsideTheLevelKillsAllButAPlayer) {
    UObject* p = plainPawn("Engine.Pawn", {100, 100, 100}, 4);
    setZoneNumber(p, 0);
    physFlying(p, 0.1f);
    EXPECT_NE(p->pendingKill, 0);
    UObject* player = plainPawn("Engine.Pawn", {300, 100, 100}, 4);
    set<uint32_t>(player, Pawn::bIsPlayer, 1);
    setZoneNumber(player, 0);
    set(player, Actor::Velocity, Vector{100, 0, 0});
    physFlying(player, 0.1f);
    EXPECT_EQ(player->pendingKill, 0);
    EXPECT_EQ(at(player), (Vector{300, 100, 100}));
}

TEST_F(SwimmingFlyingPhysics, AFlyerStepsUpALowWallWithoutVerticalSpeed) {
    // Level flight into the 16-high block at x 600: up and over, the climb not counted as speed.
    UObject* p = plainPawn("Engine.Pawn", {570, 256, 22}, 4);
    set(p, Actor::Velocity, Vector{300, 0, 0});
    set(p, Actor::Acceleration, Vector{2000, 0, 0});
    physFlying(p, 0.1f);
    EXPECT_GT(at(p).x, 590);
    EXPECT_GT(at(p).z, 36);
    EXPECT_NEAR(velocityOf(p).z, 0, 1e-3);
}

TEST_F(SwimmingFlyingPhysics, ASwimmerOutOfTheWaterFallsAndHopsOut) {
    // The room is no water zone: the swimmer's head is out (vertical speed over 100 damped by 1 − time),
    // and after the step it falls, hopping out at 0.4 × its horizontal speed + 40.
    UObject* p = plainPawn("Engine.Pawn", {100, 256, 100}, 3);
    set(p, Actor::Velocity, Vector{100, 0, 120});
    set<float>(p, Pawn::WaterSpeed, 1000);
    set<float>(p, Actor::Mass, 100);
    set<float>(p, Actor::Buoyancy, 100);
    physSwimming(p, 0.1f);
    EXPECT_EQ(physicsOf(p), 2);
    // Head out: 120 × 0.9 = 108; fluid friction (1.2) and the turn: × (1 − 0.12) × (1 − 0.12).
    const float vx = 100 * 0.88f * 0.88f;
    const float vz = 108 * 0.88f * 0.88f;
    EXPECT_NEAR(at(p).z, 100 + vz * 0.1f, 1e-2);
    EXPECT_NEAR(velocityOf(p).z, 0.4f * vx + 40, 1e-2);
}

TEST_F(SwimmingFlyingPhysics, SteepFlightSlidesAlongTheWallAndASecondWallIsHandled) {
    // Climbing steeply (up 0.6) into the block's side: no step-up over it, a slide up the wall instead.
    UObject* steep = plainPawn("Engine.Pawn", {575, 256, 22}, 4);
    set(steep, Actor::Velocity, Vector{200, 0, 150});
    set(steep, Actor::Acceleration, Vector{2000, 0, 1500});
    physFlying(steep, 0.1f);
    EXPECT_LT(at(steep).x, 590);
    EXPECT_GT(at(steep).z, 22);

    // Into the corner at x 1024, y 512, heading along the first wall into the second: it ends against both,
    // pulled back from neither.
    UObject* corner = plainPawn("Engine.Pawn", {1000, 480, 300}, 4);
    set(corner, Actor::Velocity, Vector{300, 100, 0});
    set(corner, Actor::Acceleration, Vector{2000, 700, 0});
    physFlying(corner, 0.2f);
    EXPECT_GT(at(corner).x, 1000);
    EXPECT_LT(at(corner).x, 1014);
    EXPECT_GE(at(corner).y, 480);
    EXPECT_LT(at(corner).y, 502);
    EXPECT_TRUE(std::isfinite(at(corner).z));
}

// A room [0, 1024] × [0, 512] × [0, 512] whose part below z 200 is a water zone (a zone portal at 200).
class SwimmingInWater : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        addBrush({test::axisQuad(2, 200, 1, {0, 0, 200}, {1024, 512, 200})}, CsgAdd, PolyFlags::ZonePortal);
        water = addActor("Engine.ZoneInfo", {512, 256, 100});
        set<uint32_t>(water, ZoneInfo::bWaterZone, 1);
        set(water, ZoneInfo::ZoneGravity, Vector{0, 0, -950});
        set<float>(water, ZoneInfo::ZoneFluidFriction, 1.2f);
        set<float>(water, ZoneInfo::ZoneTerminalVelocity, 2500);
        hv::test::rebuildLevel(level);
    }
    UObject* swimmer(Vector location, Vector velocity) {
        UObject* p = plainPawn("Engine.Pawn", location, 3);
        set<float>(p, Pawn::EyeHeight, 15);
        set<float>(p, Pawn::WaterSpeed, 1000);
        set<float>(p, Actor::Buoyancy, 100);
        set(p, Actor::Velocity, velocity);
        world->updateZones(p, location, true);
        return p;
    }
    UObject* water = nullptr;
};

TEST_F(SwimmingInWater, UnderWaterNothingIsDampedAndLeavingItHops) {
    // Head under water: the upward 120 only meets the fluid friction, and it keeps swimming.
    UObject* deep = swimmer({300, 256, 100}, {0, 0, 120});
    ASSERT_EQ(regionOf(deep).zone, water);
    physSwimming(deep, 0.1f);
    EXPECT_EQ(physicsOf(deep), 3);
    EXPECT_NEAR(velocityOf(deep).z, 120 * 0.88f * 0.88f, 1e-2);

    // Rising through the surface at under 160: out of the water it falls, hopping at 0.4 × 100 + 40.
    UObject* rising = swimmer({600, 256, 195}, {100, 0, 150});
    physSwimming(rising, 0.1f);
    EXPECT_NE(regionOf(rising).zone, water);
    EXPECT_EQ(physicsOf(rising), 2);
    const Vector v = velocityOf(rising);
    EXPECT_NEAR(v.z, 0.4f * std::sqrt(v.x * v.x + v.y * v.y) + 40, 1e-3);
}

} // namespace
} // namespace hv
