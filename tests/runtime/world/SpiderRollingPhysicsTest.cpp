// Spiders on floors, walls and ceilings, and letting go; rolling on flat ground and off a ledge.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsDispatch.h"
#include "world/physics/PhysicsModes.h"

#include <cmath>
#include <string>

namespace hv {
namespace {

using namespace offsets;

class SpiderRollingPhysics : public test::PhysicsWorld {
protected:
    // A room [0, 1024] × [0, 512] × [0, 512], with a platform [0, 512] × [0, 512] × [0, 128] when asked.
    void room(bool platform = false) {
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        if (platform)
            addBox({0, 0, 0}, {512, 512, 128}, CsgAdd);
        hv::test::rebuildLevel(level);
        attachLevel();
    }
    UObject* spider(Vector location, Vector floor) {
        UObject* p = pawn("Engine.Pawn", location, 10);
        set(p, Pawn::Floor, floor);
        return p;
    }
    static Vector floorOf(UObject* p) { return get<Vector>(p, Pawn::Floor); }
    static Rotator desiredOf(UObject* p) { return get<Rotator>(p, Actor::DesiredRotation); }
    static bool logged(const std::string& line) {
        for (const std::string& e : test::eventLog)
            if (e == line)
                return true;
        return false;
    }
};

TEST_F(SpiderRollingPhysics, ASpiderCrawlsOnTheFloorAndHangsFromTheCeiling) {
    room();
    // No Floor yet: the search below finds the floor.
    UObject* crawler = spider({100, 256, 21}, {});
    set(crawler, Actor::Acceleration, Vector{1000, 0, 0});
    const float startZ = at(crawler).z;
    performPhysics(crawler, 0.1f);
    EXPECT_EQ(floorOf(crawler), (Vector{0, 0, 1}));
    EXPECT_EQ(physicsOf(crawler), 10);
    EXPECT_NEAR(at(crawler).x, 110, 1e-3);
    EXPECT_LE(at(crawler).z, startZ);
    EXPECT_NEAR(velocityOf(crawler).x, 100, 1e-2);
    EXPECT_EQ(desiredOf(crawler).pitch, 0);
    EXPECT_EQ(desiredOf(crawler).yaw, 0);
    // On the ceiling it faces down: pitch 49152 − 16384.
    UObject* hanger = spider({300, 256, 490}, {0, 0, -1});
    performPhysics(hanger, 0.1f);
    EXPECT_EQ(floorOf(hanger), (Vector{0, 0, -1}));
    EXPECT_EQ(desiredOf(hanger).pitch, 32768);
    EXPECT_EQ(physicsOf(hanger), 10);
}

TEST_F(SpiderRollingPhysics, ASpiderLooksBelowThenSidewaysAgainstEachDirection) {
    room();
    // In mid-air in the corner of the walls y = 0 and x = 0: the floor is out of reach, and the wall that
    // the trace toward −y finds comes before the one toward −x.
    UObject* p = spider({20, 20, 256}, {});
    performPhysics(p, 0.01f);
    EXPECT_EQ(floorOf(p), (Vector{0, 1, 0}));
    EXPECT_EQ(physicsOf(p), 10);
    // The first search looks down, not up: the ceiling just above is not taken.
    UObject* under = spider({600, 256, 490}, {});
    performPhysics(under, 0.01f);
    EXPECT_EQ(physicsOf(under), 2);
    // Nothing in reach: it falls.
    UObject* lost = spider({600, 256, 256}, {});
    performPhysics(lost, 0.01f);
    EXPECT_EQ(physicsOf(lost), 2);
    EXPECT_TRUE(logged(lost->name.str() + ".Falling"));
}

TEST_F(SpiderRollingPhysics, ASpiderTakesTheWallItRunsIntoAndLetsGoWhenPushingAway) {
    room();
    UObject* climber = spider({1000, 256, 21}, {0, 0, 1});
    set(climber, Actor::Velocity, Vector{400, 0, 0});
    set(climber, Actor::Acceleration, Vector{2000, 0, 0});
    performPhysics(climber, 0.1f);
    EXPECT_NEAR(floorOf(climber).x, -1, 1e-4);
    EXPECT_EQ(physicsOf(climber), 10);
    // On that wall, accelerating away from it: it lets go and falls.
    UObject* leaper = spider({1010, 256, 256}, {-1, 0, 0});
    set(leaper, Actor::Acceleration, Vector{-1000, 0, 0});
    performPhysics(leaper, 0.05f);
    EXPECT_EQ(floorOf(leaper), (Vector{0, 0, 0}));
    EXPECT_EQ(physicsOf(leaper), 2);
    EXPECT_TRUE(logged(leaper->name.str() + ".Falling"));
}

TEST_F(SpiderRollingPhysics, SpiderAndRollingKeepTheirVelocityOverNoTime) {
    room();
    UObject* crawler = spider({100, 256, 21}, {0, 0, 1});
    set(crawler, Actor::Velocity, Vector{50, 0, 0});
    physSpider(crawler, 0);
    EXPECT_EQ(velocityOf(crawler), (Vector{50, 0, 0}));
    UObject* ball = spawn("Engine.Actor", {300, 256, 11}, 10, 10, {Actor::bCollideWorld});
    set<uint8_t>(ball, Actor::Physics, 7);
    set(ball, Actor::Velocity, Vector{50, 0, 0});
    physRolling(ball, 0);
    EXPECT_EQ(velocityOf(ball), (Vector{50, 0, 0}));
}

class Rolling : public SpiderRollingPhysics {
protected:
    UObject* ball(Vector location, Vector velocity) {
        UObject* b = spawn("Engine.Actor", location, 10, 10, {Actor::bCollideWorld});
        set<uint8_t>(b, Actor::Physics, 7);
        set(b, Actor::Velocity, velocity);
        setZoneNumber(b, 1);
        return b;
    }
    // No friction of either kind: the speed stays as it is.
    void slick() {
        set<float>(levelInfo, ZoneInfo::ZoneGroundFriction, 0);
        set<float>(levelInfo, ZoneInfo::ZoneFluidFriction, 0);
    }
};

TEST_F(Rolling, OnFlatGroundFrictionSlowsTheRoll) {
    room();
    UObject* b = ball({300, 256, 11}, {100, 0, 0});
    performPhysics(b, 0.1f);
    // 100 − 100 × 0.1 × 8, then × (1 − 0.1 × 1.2).
    EXPECT_NEAR(velocityOf(b).x, 17.6f, 1e-3);
    EXPECT_NEAR(at(b).x, 301.76f, 1e-3);
    EXPECT_EQ(physicsOf(b), 7);
}

TEST_F(Rolling, PastALedgeItFallsAndKeptFromFallingItSpendsTheStepOnce) {
    room(true);
    slick();
    UObject* faller = ball({505, 128, 139}, {200, 0, 0});
    performPhysics(faller, 0.1f);
    EXPECT_TRUE(logged(faller->name.str() + ".Falling"));
    EXPECT_EQ(physicsOf(faller), 2);
    // A Falling handler that stops the roll: each sub-step goes on along moveVel for its own time only,
    // 200 × 0.4 in all.
    UObject* held = ball({505, 384, 139}, {200, 0, 0});
    react(held, "Falling", [&](UObject*) {
        set<uint8_t>(held, Actor::Physics, 0);
        return false;
    });
    performPhysics(held, 0.4f);
    EXPECT_TRUE(logged(held->name.str() + ".Falling"));
    EXPECT_NEAR(at(held).x, 505 + 80, 1e-2);
    EXPECT_NEAR(at(held).z, 139, 1e-2);
}

// A ramp rising along +x from (x0, z 0) to (x0 + 200, z rise) over y 750..950.
std::vector<Poly> ramp(float x0, float rise) {
    const Vector lo{x0, 750, 0}, hi{x0 + 200, 950, rise};
    const float x1 = x0 + 200;
    std::vector<Poly> faces{test::axisQuad(2, 0, -1, lo, hi), test::axisQuad(0, x1, 1, lo, hi)};
    faces.push_back(test::polyOf({{x1, 750, rise}, {x1, 950, rise}, {x0, 950, 0}, {x0, 750, 0}}));
    faces.push_back(test::polyOf({{x1, 750, 0}, {x1, 750, rise}, {x0, 750, 0}}));
    faces.push_back(test::polyOf({{x1, 950, rise}, {x1, 950, 0}, {x0, 950, 0}}));
    return faces;
}

TEST_F(Rolling, DefaultFrictionHoldsItOnASlopeItCanStandOnAndSteeperGroundRollsItOff) {
    // A 45° ramp (normal z 0.707) and a steep one (z 0.555).
    addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
    addBrush(ramp(800, 200), CsgAdd);
    addBrush(ramp(1200, 300), CsgAdd);
    hv::test::rebuildLevel(level);
    attachLevel();
    // 8 × 0.707 is not below 3.3: no slide, and the ground holds.
    UObject* resting = ball({900, 850, 121}, {0, 0, 0});
    performPhysics(resting, 0.1f);
    EXPECT_EQ(physicsOf(resting), 7);
    EXPECT_NEAR(at(resting).x, 900, 0.5f);
    // 8 × 0.555 is not either, but ground that steep does not hold it.
    UObject* steep = ball({1300, 850, 176}, {0, 0, 0});
    performPhysics(steep, 0.1f);
    EXPECT_EQ(physicsOf(steep), 2);
    EXPECT_TRUE(logged(steep->name.str() + ".Falling"));
    // With friction 2 (2 × 0.707 below 3.3) it slides down the 45° ramp, toward −x.
    set<float>(levelInfo, ZoneInfo::ZoneGroundFriction, 2);
    UObject* sliding = ball({900, 800, 121}, {0, 0, 0});
    performPhysics(sliding, 0.1f);
    EXPECT_LT(at(sliding).x, 899);
    EXPECT_EQ(physicsOf(sliding), 7);
}

} // namespace
} // namespace hv
