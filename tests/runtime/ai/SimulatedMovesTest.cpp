// The step primitives in box rooms: a platform with a ledge, a steep ramp and a wall for walking, a room
// whose lower part is water for swimming, and tall rooms for falls.
#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/world/PhysicsWorld.h"

#include "ai/SimulatedMoves.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "support/LevelRebuilds.h"
#include "world/EngineClasses.h"
#include "world/build/LevelRebuild.h"

#include <vector>

namespace hv {
namespace {

using namespace offsets;

// A room [0, 2048] × [0, 1024] × [0, 512]: a platform 200 high over x < 400, y < 200 (its ledge at x 400);
// a ramp rising 200 over 100 units of x from x 800 over y 300..500 (normal z 0.447); a wall from x 1200
// over y 600..800.
class WalkSteps : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        addBox({0, 0, 0}, {400, 200, 200}, CsgAdd);
        const Vector lo{800, 300, 0}, hi{900, 500, 200};
        std::vector<Poly> ramp{test::axisQuad(2, 0, -1, lo, hi), test::axisQuad(0, 900, 1, lo, hi)};
        ramp.push_back(test::polyOf({{900, 300, 200}, {900, 500, 200}, {800, 500, 0}, {800, 300, 0}}));
        ramp.push_back(test::polyOf({{900, 300, 0}, {900, 300, 200}, {800, 300, 0}}));
        ramp.push_back(test::polyOf({{900, 500, 200}, {900, 500, 0}, {800, 500, 0}}));
        addBrush(ramp, CsgAdd);
        addBox({1200, 600, 0}, {1300, 800, 512}, CsgAdd);
        hv::test::rebuildLevel(level);
    }
};

TEST_F(WalkSteps, WalkingStepsAtLedgesSlopesAndWalls) {
    struct Case {
        const char* what;
        Vector start;
        Vector delta;
        int result;
        Vector end;
        float tolerance;
    };
    const std::vector<Case> cases{
        {"open floor", {600, 700, 22}, {32, 0, 50}, stepMoved, {632, 700, 22}, 2.5f},
        {"off the ledge: left at the edge", {380, 100, 222}, {30, 0, 0}, stepDrop, {410, 100, 222}, 0},
        {"a steep ramp after the step up: back at the start", {785, 400, 22}, {16, 0, 0}, stepBlocked,
         {785, 400, 22}, 0},
        {"blocked after 3 of 8 units: not moved back", {1185, 700, 22}, {8, 0, 0}, stepBlocked, {1188, 700, 22},
         2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UObject* p = plainPawn("Engine.Pawn", c.start, 1);
        TraceHit hit;
        EXPECT_EQ(walkStep(*world, *p, hit, nullptr, c.delta, 8), c.result);
        const Vector end = at(p);
        EXPECT_NEAR(end.x, c.end.x, c.tolerance + 1e-3f);
        EXPECT_NEAR(end.y, c.end.y, 1e-3f);
        EXPECT_NEAR(end.z, c.end.z, 2 * c.tolerance + 1e-3f);
        world->farMoveActor(p, {1800, 100 + 60.0f * static_cast<float>(world->actors.size() % 10), 22}, true, true);
    }
}

TEST_F(WalkSteps, TouchingTheGoalEndsTheStep) {
    UObject* goal = spawn("Engine.Actor", {500, 150, 30}, 20, 30, {Actor::bCollideActors, Actor::bBlockActors});
    UObject* p = plainPawn("Engine.Pawn", {560, 150, 22}, 1);
    TraceHit hit;
    EXPECT_EQ(walkStep(*world, *p, hit, goal, {-60, 0, 0}, 8), stepTouchedGoal);
    EXPECT_EQ(flyStep(*world, *p, goal, {-60, 0, 0}, 8), stepTouchedGoal);
    // Without a goal the flyer rises over the 60-high actor and is not lowered again.
    EXPECT_EQ(flyStep(*world, *p, nullptr, {-60, 0, 0}, 8), stepMoved);
    EXPECT_NEAR(at(p).z, 47, 1e-3);
}

// A room [0, 1024] × [0, 512] × [0, 512] whose part below z 200 is a water zone.
class SwimSteps : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        addBrush({test::axisQuad(2, 200, 1, {0, 0, 200}, {1024, 512, 200})}, CsgAdd, PolyFlags::ZonePortal);
        UObject* water = addActor("Engine.ZoneInfo", {512, 256, 100});
        set<uint32_t>(water, ZoneInfo::bWaterZone, 1);
        hv::test::rebuildLevel(level);
    }
};

TEST_F(SwimSteps, BreakingTheSurfaceEndsWithinAUnitAboveTheWaterLine) {
    UObject* p = plainPawn("Engine.Pawn", {512, 256, 150}, 3);
    world->updateZones(p, at(p), true);
    ASSERT_TRUE(pointInWater(*world, at(p)));
    EXPECT_EQ(swimStep(*world, *p, nullptr, {0, 0, 100}, 8), stepBlocked);
    EXPECT_FALSE(pointInWater(*world, at(p)));
    EXPECT_GE(at(p).z, 200.0f);
    EXPECT_LT(at(p).z, 201.0f);
    EXPECT_TRUE(pointInWater(*world, at(p) - Vector{0, 0, 1}));

    UObject* q = plainPawn("Engine.Pawn", {300, 256, 100}, 3);
    EXPECT_EQ(swimStep(*world, *q, nullptr, {40, 0, 20}, 8), stepMoved);
    EXPECT_NEAR(at(q).x, 340, 1e-3);
    EXPECT_EQ(swimStep(*world, *q, nullptr, {5, 0, 0}, 8), stepBlocked) << "too little progress";
}

// A room [0, 1024]² × [0, 1400]: falls of known lengths onto its floor.
class Falls : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {1024, 1024, 1400}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    // A fall from rest with the pawn's feet `drop` above the floor: whether it landed, and where.
    bool fallFrom(float drop, Vector& landing, bool stay = true) {
        const Vector start{512, 512, 20 + drop};
        UObject* p = plainPawn("Engine.Pawn", start, 2);
        simulateFall(*world, *p, landing, stay, {});
        const bool landed = !(landing == start);
        EXPECT_EQ(at(p), stay && landed ? landing : start);
        world->farMoveActor(p, {100, 100, 1300}, true, true);
        return landed;
    }
    void zoneGravity(float z) {
        set(levelInfo, ZoneInfo::ZoneGravity, Vector{0, 0, z});
        set<float>(levelInfo, ZoneInfo::ZoneFluidFriction, 0);
        set(levelInfo, ZoneInfo::ZoneVelocity, Vector{});
    }
};

TEST_F(Falls, WithoutAZoneTheFallGainsNinetyFivePerStep) {
    // -95 a step from rest: after 16 steps 9.5 × 136 = 1292 units down, and the speed 1615 of step 17
    // squared passes 2,500,000. A floor 1290 below is met on step 16; one 1300 below is not met in time.
    // Without the ZoneInfo class no zone is a ZoneInfo.
    UClass* zoneClass = engineClasses().zoneInfo;
    engineClasses().zoneInfo = nullptr;
    Vector landing;
    EXPECT_TRUE(fallFrom(1290, landing));
    EXPECT_GE(landing.z, 20);
    EXPECT_LT(landing.z, 40) << "on the floor";
    EXPECT_FALSE(fallFrom(1300, landing));
    engineClasses().zoneInfo = zoneClass;
}

TEST_F(Falls, ALevelInfoZoneGivesTheSameStepsAndTheSpeedLimit) {
    zoneGravity(-950);
    Vector landing;
    EXPECT_TRUE(fallFrom(1290, landing, false));
    EXPECT_FALSE(fallFrom(1300, landing));
}

TEST_F(Falls, TheThirtySixthStepFailsEvenWhenItLands) {
    // Gravity -100: 1 unit more each step, 595 after 34 steps, 630 after 35 and 666 after 36.
    zoneGravity(-100);
    Vector landing;
    EXPECT_TRUE(fallFrom(600, landing));
    EXPECT_GE(landing.z, 20);
    EXPECT_LT(landing.z, 40) << "on the floor";
    EXPECT_FALSE(fallFrom(650, landing));
}

TEST_F(Falls, AFallOutsideTheLevelFails) {
    const Vector start{512, 512, 2000};
    UObject* p = plainPawn("Engine.Pawn", start, 2);
    Vector landing{1, 2, 3};
    simulateFall(*world, *p, landing, true, {});
    EXPECT_EQ(landing, start);
    EXPECT_EQ(at(p), start);
}

} // namespace
} // namespace hv
