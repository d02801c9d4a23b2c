// Walking over a level of box brushes: a 16-unit stair, a 40-unit step, a 100-unit platform with a ledge,
// a 45° ramp and a ladder wall.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "package/resources/UTexture.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsModes.h"

#include <cmath>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using Log = std::vector<std::string>;

constexpr float rampNormal = 0.70710678f;

class WalkingPhysics : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        addBox({400, 0, 0}, {600, 200, 16}, CsgAdd);
        addBox({400, 250, 0}, {600, 450, 40}, CsgAdd);
        addBox({0, 500, 0}, {600, 700, 100}, CsgAdd);
        addBrush(ramp(), CsgAdd);
        // The ladder: a wall at x 1500 whose texture lies in the group Ladder of a package.
        UObject* package = test::makeObject<UObject>("LadderPackage");
        UObject* group = test::makeObject<UObject>("Ladder", package);
        ladderTexture = test::makeObject<UTexture>("Rungs", group);
        std::vector<Poly> wall = test::boxFaces({1500, 0, 0}, {1600, 200, 512});
        for (Poly& face : wall)
            face.texture = ladderTexture;
        addBrush(wall, CsgAdd);
        // A wall whose texture lies in a package with no group: no ladder.
        std::vector<Poly> plain = test::boxFaces({1700, 300, 0}, {1800, 500, 512});
        for (Poly& face : plain)
            face.texture = test::makeObject<UTexture>("Bricks", package);
        addBrush(plain, CsgAdd);
        hv::test::rebuildLevel(level);
    }

    // A ramp rising along +x from (800, z 0) to (1000, z 200) over y 750..950.
    static std::vector<Poly> ramp() {
        const Vector lo{800, 750, 0}, hi{1000, 950, 200};
        std::vector<Poly> faces{test::axisQuad(2, 0, -1, lo, hi), test::axisQuad(0, 1000, 1, lo, hi)};
        faces.push_back(test::polyOf({{1000, 750, 200}, {1000, 950, 200}, {800, 950, 0}, {800, 750, 0}}));
        faces.push_back(test::polyOf({{1000, 750, 0}, {1000, 750, 200}, {800, 750, 0}}));
        faces.push_back(test::polyOf({{1000, 950, 200}, {1000, 950, 0}, {800, 950, 0}}));
        return faces;
    }

    // A walking pawn heading along `dir` at full speed.
    UObject* walker(Vector location, Vector dir, bool plain = true) {
        UObject* p = plain ? plainPawn("Engine.Pawn", location, 1) : pawn("Engine.Pawn", location, 1);
        set(p, Actor::Velocity, dir * 400);
        set(p, Actor::Acceleration, dir * 2000);
        return p;
    }
    void walk(UObject* p, int ticks) {
        for (int i = 0; i < ticks && p->pendingKill == 0 && physicsOf(p) == 1; ++i)
            physWalking(p, 0.05f, 0);
    }

    UTexture* ladderTexture = nullptr;
};

TEST_F(WalkingPhysics, TheStairIsClimbedTheTallStepBlocks) {
    // The ramp's slope faces up and back, as its brush was drawn.
    ASSERT_NEAR(ramp()[2].normal.z, rampNormal, 1e-5);
    ASSERT_NEAR(ramp()[2].normal.x, -rampNormal, 1e-5);

    UObject* p = walker({300, 100, 22}, {1, 0, 0});
    for (int i = 0; i < 20 && at(p).x < 450; ++i)
        walk(p, 1);
    EXPECT_GE(at(p).x, 450);
    EXPECT_GT(at(p).z, 16 + 20);
    EXPECT_LT(at(p).z, 16 + 20 + 6);
    EXPECT_EQ(physicsOf(p), 1);

    UObject* q = walker({300, 350, 22}, {1, 0, 0});
    walk(q, 20);
    EXPECT_GT(at(q).x, 380);
    EXPECT_LT(at(q).x, 390);
    EXPECT_LT(at(q).z, 22 + 4);
    EXPECT_EQ(physicsOf(q), 1);
}

TEST_F(WalkingPhysics, APawnThatMayNotJumpIsHeldAtTheLedge) {
    // A pawn that may not jump is held on the platform by the ledge check: it turns along the edge and
    // keeps walking (not put back, its velocity not zeroed).
    UObject* held = walker({500, 690, 122}, {1, 0, 0});
    set<uint32_t>(held, Pawn::bCanJump, 0);
    walk(held, 10);
    EXPECT_EQ(physicsOf(held), 1);
    EXPECT_NEAR(at(held).z, 122, 3);
    EXPECT_LT(at(held).x, 600);
    EXPECT_LT(at(held).y, 680);
    EXPECT_NE(velocityOf(held), (Vector{0, 0, 0}));
}

TEST_F(WalkingPhysics, APawnWhoseMayFallClearsCanJumpStays) {
    // One whose MayFall clears bCanJump stays too; MayFall is sent once per call.
    UObject* told = walker({500, 600, 122}, {1, 0, 0}, false);
    react(told, "MayFall", [&](UObject*) {
        set<uint32_t>(told, Pawn::bCanJump, 0);
        return false;
    });
    walk(told, 10);
    EXPECT_EQ(physicsOf(told), 1);
    EXPECT_NEAR(at(told).z, 122, 3);
    EXPECT_LT(at(told).x, 610);
    EXPECT_EQ(test::eventLog, (Log{told->name.str() + ".MayFall"}));
}

TEST_F(WalkingPhysics, APawnSkippingTheLedgeCheckIsPutBack) {
    // A flying-capable pawn skips the ledge check; finding no floor and not allowed to fall, it is put back
    // where the step began, stopped, its MoveTimer −1.
    UObject* flier = walker({595, 650, 122}, {1, 0, 0});
    set<uint32_t>(flier, Pawn::bCanJump, 0);
    set<uint32_t>(flier, Pawn::bCanFly, 1);
    walk(flier, 2);
    EXPECT_EQ(physicsOf(flier), 1);
    EXPECT_EQ(velocityOf(flier), (Vector{0, 0, 0}));
    EXPECT_EQ(get<Vector>(flier, Actor::Acceleration), (Vector{0, 0, 0}));
    EXPECT_EQ(get<float>(flier, Pawn::MoveTimer), -1.0f);
    EXPECT_EQ(at(flier), get<Vector>(flier, Actor::OldLocation));
}

TEST_F(WalkingPhysics, APawnThatMayJumpWalksOff) {
    // MayFall, then Falling, and it falls.
    UObject* jumper = walker({500, 520, 122}, {1, 0, 0}, false);
    walk(jumper, 10);
    EXPECT_EQ(physicsOf(jumper), 2);
    EXPECT_GE(at(jumper).x, 595);
    EXPECT_EQ(test::eventLog, (Log{jumper->name.str() + ".MayFall", jumper->name.str() + ".Falling"}));
}

TEST_F(WalkingPhysics, EventsThatChangeOrEndTheWalk) {
    // Falling destroys the pawn walking off: nothing follows, it is not made to fall.
    UObject* doomed = walker({500, 520, 122}, {1, 0, 0}, false);
    react(doomed, "Falling", [&](UObject*) {
        world->destroyActor(doomed);
        return false;
    });
    walk(doomed, 10);
    EXPECT_NE(doomed->pendingKill, 0);
    EXPECT_EQ(physicsOf(doomed), 1);
    EXPECT_EQ(test::eventLog, (Log{doomed->name.str() + ".MayFall", doomed->name.str() + ".Falling"}));

    // HitWall at the tall step makes the pawn fall: Falling follows, and the rest of the step is falling.
    test::eventLog.clear();
    UObject* blocked = walker({300, 350, 22}, {1, 0, 0}, false);
    set(blocked, Pawn::Destination, Vector{2000, 350, 22});
    set<float>(blocked, Pawn::MinHitWall, -0.5f);
    react(blocked, "HitWall", [&](UObject*) {
        set<uint8_t>(blocked, Actor::Physics, 2);
        return false;
    });
    walk(blocked, 20);
    EXPECT_EQ(physicsOf(blocked), 2);
    ASSERT_GE(test::eventLog.size(), 2u);
    EXPECT_EQ(test::eventLog[0], blocked->name.str() + ".HitWall " + levelInfo->name.str());
    EXPECT_EQ(test::eventLog[1], blocked->name.str() + ".Falling");
}

TEST_F(WalkingPhysics, OnlyLowFrictionSlidesOnAWalkableSlope) {
    // On the 45° ramp (N.z 0.707): 8 × 0.707 is above 3.3, and the pawn stands; with friction 1 it slides.
    UObject* standing = walker({900, 850, 150}, {});
    walk(standing, 2);
    const Vector settled = at(standing);
    walk(standing, 20);
    EXPECT_NEAR(at(standing).x, settled.x, 1e-3);
    EXPECT_NEAR(at(standing).z, settled.z, 1e-3);

    set<float>(levelInfo, ZoneInfo::ZoneGroundFriction, 1);
    UObject* sliding = walker({900, 800, 150}, {});
    walk(sliding, 2);
    const Vector start = at(sliding);
    walk(sliding, 20);
    EXPECT_LT(at(sliding).x, start.x - 5);
    EXPECT_LT(at(sliding).z, start.z - 5);
    EXPECT_EQ(physicsOf(sliding), 1);
}

TEST_F(WalkingPhysics, ALadderIsClimbedUpAndLookingDownDown) {
    UObject* up = plainPawn("Engine.PlayerPawn", {1485, 100, 22}, 1);
    set(up, Actor::Acceleration, Vector{2000, 0, 0});
    // 0.5 × max(0.5 × GroundSpeed, its speed of 100) per second, for 0.5 s.
    walk(up, 10);
    EXPECT_NEAR(at(up).z, 22 + 50, 1e-3);
    EXPECT_EQ(physicsOf(up), 1);

    UObject* down = plainPawn("Engine.PlayerPawn", {1485, 150, 300}, 1);
    set(down, Actor::Acceleration, Vector{2000, 0, 0});
    set(down, Pawn::ViewRotation, Rotator{40000, 0, 0});
    walk(down, 10);
    EXPECT_NEAR(at(down).z, 300 - 50, 1e-3);

    // A texture directly in a package marks no ladder: the player stays on the floor.
    UObject* bricks = plainPawn("Engine.PlayerPawn", {1685, 400, 22}, 1);
    set(bricks, Actor::Acceleration, Vector{2000, 0, 0});
    walk(bricks, 10);
    EXPECT_LT(at(bricks).z, 26);

    // Without acceleration nothing moves.
    UObject* idle = plainPawn("Engine.PlayerPawn", {1485, 50, 200}, 1);
    walk(idle, 5);
    EXPECT_EQ(at(idle), (Vector{1485, 50, 200}));
}

TEST_F(WalkingPhysics, ABaseTheUsualHeightBelowEndsTheStep) {
    // A block whose top is at 20; the pawn's feet 4.3 above it.
    UObject* block = spawn("Engine.Actor", {1200, 300, 10}, 50, 10, {Actor::bCollideActors, Actor::bBlockActors});
    UObject* on = walker({1200, 300, 44.3f}, {});
    set<UObject*>(on, Actor::Base, block);
    walk(on, 3);
    EXPECT_EQ(at(on).z, 44.3f);
    // Without that base the floor search brings it down to the block.
    UObject* other = spawn("Engine.Actor", {1200, 600, 10}, 50, 10, {Actor::bCollideActors, Actor::bBlockActors});
    UObject* off = walker({1200, 600, 44.3f}, {});
    walk(off, 3);
    EXPECT_LT(at(off).z, 44);
    EXPECT_NE(other, nullptr);
}

TEST_F(WalkingPhysics, ACurrentCarriesPlayersAndOnlyAStrongOneOthers) {
    // Carried by a current c from rest, a pawn's velocity (taken from its move) is braked by ground
    // friction, v × (1 − 2 × 8 × 0.05), before c is added again: walkVel goes c, 1.2c, 1.24c, ...
    const auto drift = [](float c, int ticks) {
        float walkVel = c;
        float travelled = 0;
        for (int i = 0; i < ticks; ++i) {
            travelled += walkVel * 0.05f;
            walkVel = 0.2f * walkVel + c;
        }
        return travelled;
    };
    // 200 per second: a pawn standing still ignores it (200² is not above 90000), a player pawn drifts.
    set(levelInfo, ZoneInfo::ZoneVelocity, Vector{200, 0, 0});
    UObject* pawn = walker({1200, 300, 22}, {});
    UObject* player = plainPawn("Engine.PlayerPawn", {1200, 600, 22}, 1);
    walk(pawn, 5);
    walk(player, 5);
    EXPECT_NEAR(at(pawn).x, 1200, 1e-3);
    EXPECT_NEAR(at(player).x, 1200 + drift(200, 5), 1e-2);
    // 400 per second carries the pawn too.
    set(levelInfo, ZoneInfo::ZoneVelocity, Vector{400, 0, 0});
    walk(pawn, 5);
    EXPECT_NEAR(at(pawn).x, 1200 + drift(400, 5), 1e-2);
}

TEST_F(WalkingPhysics, APlayerPushesAPushableDecorationHeadOn) {
    UObject* crate = spawn("Engine.Decoration", {1200, 900, 50}, 20, 50,
                           {Actor::bCollideActors, Actor::bBlockActors, Actor::bBlockPlayers, Decoration::bPushable});
    set<float>(crate, Actor::Mass, 300);
    UObject* player = plainPawn("Engine.PlayerPawn", {1168, 900, 22}, 1);
    set(player, Actor::Velocity, Vector{400, 0, 0});
    set(player, Actor::Acceleration, Vector{2000, 0, 0});
    walk(player, 1);
    // Its speed (the limit, 400) scaled by 100 / (100 + 300), and kept: the step counts as a teleport.
    EXPECT_EQ(get<uint32_t>(player, Actor::bJustTeleported), 1u);
    EXPECT_NEAR(velocityOf(player).x, 100, 1e-3);
}

TEST_F(WalkingPhysics, ATallerStepIsClimbedOnlyWhenEnoughOfTheDeltaIsLeft) {
    // The 40-unit step, a pawn of step height 25 stepping up with a 20-unit delta: after the first climb
    // it is still blocked. Blocked at T 0.4 (|delta|² × T = 160 > 144) it climbs again and over; at T 0.3
    // (120) it slides, which against a wall head-on leaves it where it is, and it comes down again.
    for (const float t : {0.4f, 0.3f}) {
        // The move stops 2 short of the padded trace's hit, pulled back by 0.1 of the 22-unit trace.
        const float gap = 20 * t + 2 + 2.2f;
        const float y = t > 0.35f ? 280.0f : 420.0f;
        UObject* p = walker({390 - gap, y, 22}, {1, 0, 0});
        set<float>(p, Pawn::MinHitWall, 1);
        TraceHit probe;
        UObject* twin = walker({390 - gap, y, 47}, {1, 0, 0});
        world->moveActor(twin, {20, 0, 0}, Rotator{}, probe, true, false, false, false);
        ASSERT_NEAR(probe.time, t, 1e-3);
        world->destroyActor(twin);
        TraceHit hit;
        stepUp(p, {0, 0, -1}, {1, 0, 0}, hit, {20, 0, 0});
        if (t > 0.35f) {
            EXPECT_GT(at(p).z, 40 + 20);
            EXPECT_GT(at(p).x, 390);
        } else {
            EXPECT_LT(at(p).z, 30);
            EXPECT_NEAR(at(p).x, 390 - gap + 20 * t, 1e-2);
        }
    }
}

// A regression record, not a derivation: 600 ticks at 60 Hz heading (0.8, 0.6) from a corner, sliding past
// the tall step and the platform, along the ramp's foot, into the far corner.
TEST_F(WalkingPhysics, SixHundredTicksAsRecorded) {
    struct Mark {
        int tick;
        Vector at;
    };
    const Mark marks[] = {{100, {422.083f, 489.547f, 24.7f}},
                          {200, {1001.574f, 739.604f, 24.7f}},
                          {300, {1575.576f, 1013.663f, 24.7f}},
                          {600, {2035.755f, 1013.663f, 24.7f}}};
    UObject* p = walker({100, 50, 22}, {0.8f, 0.6f, 0});
    int tick = 0;
    for (const Mark& mark : marks) {
        for (; tick < mark.tick; ++tick)
            physWalking(p, 1.0f / 60, 0);
        EXPECT_EQ(physicsOf(p), 1) << mark.tick;
        EXPECT_NEAR(at(p).x, mark.at.x, 1) << mark.tick;
        EXPECT_NEAR(at(p).y, mark.at.y, 1) << mark.tick;
        EXPECT_NEAR(at(p).z, mark.at.z, 0.5) << mark.tick;
    }
}

} // namespace
} // namespace hv
