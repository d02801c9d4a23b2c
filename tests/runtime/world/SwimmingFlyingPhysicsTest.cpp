// Flying and swimming in a room without water: the time-0 step, the second wall, the step-up, and leaving
// the water.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "world/LevelRebuild.h"
#include "world/PhysicsModes.h"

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
        csgRebuild(level);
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

} // namespace
} // namespace hv
