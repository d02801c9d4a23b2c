// The reach tests in box rooms: a platform to jump down from, a pool to swim in; every test puts the pawn
// back exactly.
#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/world/PhysicsWorld.h"

#include "ai/ReachRun.h"
#include "ai/Reachability.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "package/ObjectSystem.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"

#include <cstring>
#include <random>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

bool sameBits(const Vector& a, const Vector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A room [0, 2048] × [0, 1024] × [0, 512] with a platform 100 high over x < 400, y < 300.
class Reach : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        addBox({0, 0, 0}, {400, 300, 100}, CsgAdd);
        hv::test::rebuildLevel(level);
    }
    UObject* walker(Vector at) {
        UObject* p = plainPawn("Engine.Pawn", at, 1);
        set<uint32_t>(p, Pawn::bCanWalk, 1);
        set<float>(p, Pawn::JumpZ, 325);
        set<float>(p, Pawn::MeleeRange, 50);
        return p;
    }
};

TEST_F(Reach, EveryTestPutsThePawnBackBitForBit) {
    std::mt19937 random(96);
    std::uniform_real_distribution<float> x(30, 2010), y(30, 990);
    UObject* p = walker({600, 600, 22});
    set<uint32_t>(p, Pawn::bCanFly, 1);
    for (int i = 0; i < 12; ++i) {
        Vector start{x(random), y(random), 0};
        start.z = start.x < 410 && start.y < 310 ? 122.3f : 22.3f;
        if (!world->farMoveActor(p, start, true, false))
            continue;
        start = at(p);
        const Vector velocity{x(random), -y(random), 7.5f};
        set(p, Actor::Velocity, velocity);
        const Vector goal{x(random), y(random), 40};
        UObject* target = spawn("Engine.Actor", goal, 20, 20, {Actor::bCollideActors, Actor::bBlockActors});
        const int32_t results[] = {walkReach(*world, *p, goal, 0, nullptr, 15),
                                   flyReach(*world, *p, goal, 0, nullptr, 15),
                                   swimReach(*world, *p, goal, 0, nullptr, 15),
                                   canReachPoint(*world, *p, false, goal),
                                   canReachActor(*world, *p, target, false)};
        (void)results;
        EXPECT_TRUE(sameBits(at(p), start)) << i;
        EXPECT_TRUE(sameBits(velocityOf(p), velocity)) << i;
    }
}

TEST_F(Reach, WalkingEdgeCases) {
    UObject* p = walker({800, 600, 22});
    // Straight above: too steep at once.
    EXPECT_EQ(walkReach(*world, *p, {800, 600, 300}, 0, nullptr, 15), 0);
    // 7 units away: the one step covers less than the 8 units a last step must make, so accuracy 5 fails;
    // with 10 the pawn is close enough without a step.
    EXPECT_EQ(walkReach(*world, *p, {807, 600, 22}, 0, nullptr, 5), 0);
    EXPECT_EQ(walkReach(*world, *p, {807, 600, 22}, 0, nullptr, 10), reachWalk);
    // Along the floor, and down from the platform with a jump.
    EXPECT_EQ(walkReach(*world, *p, {1600, 700, 22}, 0, nullptr, 15), reachWalk);
    UObject* high = walker({300, 150, 122});
    EXPECT_EQ(walkReach(*world, *high, {700, 150, 22}, 0, nullptr, 15), reachWalk | reachJump);
    // Without the jump the drop ends the walk.
    set<uint32_t>(high, Pawn::bCanJump, 0);
    EXPECT_EQ(walkReach(*world, *high, {700, 150, 22}, 0, nullptr, 15), 0);
}

TEST_F(Reach, ActorsInMeleeReachAndFarTargets) {
    UObject* p = walker({800, 600, 22});
    // Own radius 10 + min(50, 15) + its radius 10: within 35 the answer is 1 at once.
    UObject* near = plainPawn("Engine.Pawn", {830, 600, 22}, 1);
    EXPECT_EQ(canReachActor(*world, *p, near, false), reachWalk);
    // 900 away: a pawn is tried, anything else refused.
    UObject* farPawn = plainPawn("Engine.Pawn", {1700, 600, 22}, 1);
    EXPECT_EQ(canReachActor(*world, *p, farPawn, false), reachWalk);
    UObject* farThing = spawn("Engine.Actor", {1700, 700, 22}, 10, 20, {Actor::bCollideActors});
    EXPECT_EQ(canReachActor(*world, *p, farThing, false), 0);
    UObject* nearThing = spawn("Engine.Actor", {1300, 700, 22}, 10, 20, {Actor::bCollideActors});
    EXPECT_EQ(canReachActor(*world, *p, nearThing, false), reachWalk);
    // Points beyond 1000 horizontally are refused outside editor mode only.
    EXPECT_EQ(canReachPoint(*world, *p, false, {1850, 600, 22}), 0);
    setEditorMode(true);
    EXPECT_EQ(canReachPoint(*world, *p, false, {1850, 600, 22}), reachWalk);
    setEditorMode(false);
}

// A room [0, 1024] × [0, 512] × [0, 512] whose part below z 200 is a water zone.
class ReachInWater : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        addBrush({test::axisQuad(2, 200, 1, {0, 0, 200}, {1024, 512, 200})}, CsgAdd, PolyFlags::ZonePortal);
        water = addActor("Engine.ZoneInfo", {512, 256, 100});
        set<uint32_t>(water, ZoneInfo::bWaterZone, 1);
        hv::test::rebuildLevel(level);
    }
    UObject* swimmer(Vector location) {
        UObject* p = plainPawn("Engine.Pawn", location, 3);
        set<uint32_t>(p, Pawn::bCanSwim, 1);
        set<uint32_t>(p, Pawn::bCanWalk, 1);
        world->updateZones(p, location, true);
        return p;
    }
    UObject* water = nullptr;
};

TEST_F(ReachInWater, AWalkingSwimmerClimbsOutOnlyTowardALowPointAndReportsWalking) {
    UObject* p = swimmer({400, 256, 150});
    ASSERT_EQ(regionOf(p).zone, water);
    EXPECT_EQ(swimReach(*world, *p, {600, 256, 230}, 0, nullptr, 15), reachWalk);
    EXPECT_EQ(reachByPhysics(*world, *p, {600, 256, 230}, nullptr, 15), reachWalk);
    // 25 + 50 above the surface is too high to climb toward.
    EXPECT_EQ(swimReach(*world, *p, {600, 256, 300}, 0, nullptr, 15), 0);
    // Under water the swim itself arrives.
    EXPECT_EQ(swimReach(*world, *p, {700, 256, 100}, 0, nullptr, 15), reachSwim);
    // A point in water is refused to a pawn that cannot swim, from dry land.
    UObject* dry = plainPawn("Engine.Pawn", {400, 256, 300}, 4);
    world->updateZones(dry, at(dry), true);
    EXPECT_EQ(canReachPoint(*world, *dry, true, {700, 256, 100}), 0);
    set<uint32_t>(dry, Pawn::bCanSwim, 1);
    EXPECT_EQ(canReachPoint(*world, *dry, true, {700, 256, 100}), reachFly | reachSwim);
}

TEST_F(Reach, TheSeventeenthHandOffFails) {
    // A test handing over to itself for ever: sixteen hand-offs run, the next answers 0.
    int calls = 0;
    struct Recurse {
        int* calls;
        int32_t operator()(reach::Run& run, const Vector& d, int32_t flags, UObject* goal, float accuracy) const {
            ++*calls;
            return reach::handOff(run, *this, d, flags, goal, accuracy);
        }
    };
    reach::Run run{*world, *walker({800, 600, 22})};
    EXPECT_EQ(reach::handOff(run, Recurse{&calls}, {}, 7, nullptr, 15), 0);
    EXPECT_EQ(calls, reach::maxHandOffs);
}

// The room of Reach split at x 1024 by a zone portal; the far half is a pain zone that burns.
class ReachNearPain : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        addBrush({test::axisQuad(0, 1024, 1, {1024, 0, 0}, {1024, 1024, 512})}, CsgAdd, PolyFlags::ZonePortal);
        pain = addActor("Engine.ZoneInfo", {1500, 500, 100});
        set<uint32_t>(pain, ZoneInfo::bPainZone, 1);
        set(pain, ZoneInfo::DamageType, Name("Burned"));
        hv::test::rebuildLevel(level);
    }
    UObject* walker(Vector location) {
        UObject* p = plainPawn("Engine.Pawn", location, 1);
        set<uint32_t>(p, Pawn::bCanWalk, 1);
        world->updateZones(p, location, true);
        return p;
    }
    UObject* pain = nullptr;
};

TEST_F(ReachNearPain, AHarmfulZoneIsRefusedUnlessThePawnShrugsItOffOrStandsInPain) {
    ASSERT_EQ(world->pointZone({1500, 500, 22}), pain);
    UObject* p = walker({800, 500, 22});
    EXPECT_EQ(canReachPoint(*world, *p, false, {1200, 500, 22}), 0);
    EXPECT_EQ(walkReach(*world, *p, {1200, 500, 22}, 0, nullptr, 15), 0) << "the feet step into the pain";
    EXPECT_EQ(canReachPoint(*world, *p, false, {1000, 500, 22}), reachWalk);
    set(p, Pawn::ReducedDamageType, Name("Burned"));
    EXPECT_EQ(canReachPoint(*world, *p, false, {1200, 500, 22}), reachWalk);
    // A flyer standing in the pain already is not refused a point in it; one outside is.
    UObject* flyer = walker({800, 500, 200});
    set<uint8_t>(flyer, Actor::Physics, 4);
    EXPECT_EQ(canReachPoint(*world, *flyer, false, {1200, 500, 200}), 0);
    UObject* burning = walker({1300, 500, 200});
    set<uint8_t>(burning, Actor::Physics, 4);
    ASSERT_EQ(regionOf(burning).zone, pain);
    EXPECT_EQ(canReachPoint(*world, *burning, false, {1400, 500, 200}), reachFly);
}

} // namespace
} // namespace hv
