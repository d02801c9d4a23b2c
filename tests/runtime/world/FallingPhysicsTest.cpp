// Falling: free fall against the analytic curve, the apex split, bounces, leaving the level, landing, a pawn
// caught by an edge, and air control with no time.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsModes.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using Log = std::vector<std::string>;

class FallingPhysics : public test::PhysicsWorld {
protected:
    // A room [0, 1024] × [0, 512] × [0, 512].
    void room() {
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    // A falling actor that is not a pawn, in zone 1 with no zone actor.
    UObject* stone(Vector location, Vector velocity) {
        UObject* a = spawn("Engine.Actor", location, 10, 10, {Actor::bCollideWorld});
        set<uint8_t>(a, Actor::Physics, 2);
        set(a, Actor::Velocity, velocity);
        set<UObject*>(a, Actor::Region, nullptr);
        setZoneNumber(a, 1);
        return a;
    }
};

TEST_F(FallingPhysics, FreeFallWithoutAZoneFollowsTheParabolaUpToTheTerminalSpeed) {
    // No level and no LevelInfo: nothing is hit and no point has a zone.
    world->level = nullptr;
    world->levelInfo = nullptr;
    UObject* a = stone({0, 0, 10000}, {0, 0, 100});
    for (int step = 1; step <= 6; ++step) {
        // A move finds no zone: zone number 0, which the next call would take for outside the level.
        setZoneNumber(a, 1);
        physFalling(a, 0.05f, 0);
        const float t = 0.05f * static_cast<float>(step);
        EXPECT_NEAR(at(a).z, 10000 + 100 * t - 475 * t * t, 2e-3) << step;
        EXPECT_NEAR(velocityOf(a).z, 100 - 950 * t, 2e-3) << step;
    }
    // Three sub-steps of 0.1 in one call land on the same curve.
    UObject* b = stone({100, 0, 10000}, {0, 0, 0});
    physFalling(b, 0.3f, 0);
    EXPECT_NEAR(at(b).z, 10000 - 475 * 0.09f, 2e-3);
    EXPECT_NEAR(velocityOf(b).z, -285, 2e-3);
    // 2490 down plus 95 is held at 2500; the move itself used the mid-step speed 2537.5.
    UObject* c = stone({200, 0, 10000}, {0, 0, -2490});
    physFalling(c, 0.1f, 0);
    EXPECT_NEAR(at(c).z, 10000 - 253.75f, 2e-3);
    EXPECT_NEAR(velocityOf(c).z, -2500, 1e-3);
}

TEST_F(FallingPhysics, ARisingActorSplitsItsSubStepAtTheTopOfTheArc) {
    world->level = nullptr;
    world->levelInfo = nullptr;
    // u = 30 over a tick of 0.1 changes sign: the first sub-step lasts 30 / 475 = 0.0632 s, over which the
    // mid-step speed is 0. By the formulas it ends at the start height with speed −u (not at the top).
    UObject* one = stone({0, 0, 1000}, {0, 0, 30});
    physFalling(one, 0.1f, 7);
    EXPECT_NEAR(at(one).z, 1000, 1e-3);
    EXPECT_NEAR(velocityOf(one).z, -30, 1e-3);
    // With room for a second sub-step the rest of the tick follows, unsplit: the curve's point at 0.1 s.
    UObject* two = stone({100, 0, 1000}, {0, 0, 30});
    physFalling(two, 0.1f, 6);
    EXPECT_NEAR(at(two).z, 1000 + 3 - 4.75f, 1e-3);
    EXPECT_NEAR(velocityOf(two).z, 30 - 95, 1e-3);
    // A split part of 0.015 s or less is not taken: u = 5.5 turns after 0.0116 s.
    UObject* small = stone({200, 0, 1000}, {0, 0, 5.5f});
    physFalling(small, 0.1f, 7);
    EXPECT_NEAR(at(small).z, 1000 + 0.55f - 4.75f, 1e-3);
}

TEST_F(FallingPhysics, TheFirstTwoBouncesGiveBackTheirTime) {
    // A bouncing actor against the wall of the room, pushed on into it by its HitWall: every sub-step is
    // blocked at once. The first two bounces give back their whole tick, the third gives back nothing:
    // three sub-steps, three HitWalls (all bounces giving back would run all eight sub-steps).
    room();
    UObject* ball = spawn("Engine.Actor", {1012, 256, 256}, 10, 10, {Actor::bCollideWorld, Actor::bBounce});
    set<uint8_t>(ball, Actor::Physics, 2);
    set(ball, Actor::Velocity, Vector{1000, 0, 0});
    setZoneNumber(ball, 1);
    set(levelInfo, ZoneInfo::ZoneGravity, Vector{});
    physFalling(ball, 0.1f, 0);
    const std::string hit = ball->name.str() + ".HitWall " + levelInfo->name.str();
    EXPECT_EQ(test::eventLog, (Log{hit, hit, hit}));
    EXPECT_EQ(at(ball).x, 1012.0f);

    // A HitWall that stops the actor (Physics none) ends the call after the first.
    test::eventLog.clear();
    react(ball, "HitWall", [&](UObject*) {
        set<uint8_t>(ball, Actor::Physics, 0);
        return false;
    });
    physFalling(ball, 0.1f, 0);
    EXPECT_EQ(test::eventLog, (Log{hit}));
}

TEST_F(FallingPhysics, OutsideTheLevelOnlyAPlayerSurvives) {
    room();
    UObject* lost = stone({100, 100, 100}, {});
    setZoneNumber(lost, 0);
    physFalling(lost, 0.1f, 0);
    EXPECT_NE(lost->pendingKill, 0);
    EXPECT_EQ(physicsOf(lost), 0);

    UObject* player = plainPawn("Engine.Pawn", {300, 100, 100}, 2);
    set<uint32_t>(player, Pawn::bIsPlayer, 1);
    setZoneNumber(player, 0);
    physFalling(player, 0.1f, 0);
    EXPECT_EQ(player->pendingKill, 0);
    EXPECT_EQ(at(player).z, 100.0f);
    EXPECT_EQ(physicsOf(player), 2);

    // bIsPlayer spares it, not its class: a player pawn without the flag goes.
    UObject* stray = plainPawn("Engine.PlayerPawn", {500, 100, 100}, 2);
    setZoneNumber(stray, 0);
    physFalling(stray, 0.1f, 0);
    EXPECT_NE(stray->pendingKill, 0);
}

TEST_F(FallingPhysics, LandingMakesAPawnWalkAndStopsAnythingElse) {
    room();
    UObject* p = pawn("Engine.Pawn", {100, 100, 25}, 2);
    set(p, Actor::Acceleration, Vector{40, 30, 0});
    physFalling(p, 0.1f, 0);
    EXPECT_EQ(physicsOf(p), 1);
    EXPECT_EQ(test::eventLog, (Log{p->name.str() + ".Landed"}));
    const Vector acc = get<Vector>(p, Actor::Acceleration);
    EXPECT_NEAR(acc.x, 0.8f, 1e-5);
    EXPECT_NEAR(acc.y, 0.6f, 1e-5);
    EXPECT_GT(at(p).z, 20);
    EXPECT_LT(at(p).z, 23);

    UObject* s = stone({300, 100, 15}, {50, 0, -100});
    physFalling(s, 0.1f, 0);
    EXPECT_EQ(physicsOf(s), 0);
    EXPECT_EQ(velocityOf(s), (Vector{0, 0, 0}));
}

TEST_F(FallingPhysics, AHandlerThatStopsTheFallEndsIt) {
    room();
    // Landed sets Physics to none: no walking follows, and the pawn is not given Physics 1.
    UObject* p = pawn("Engine.Pawn", {100, 100, 25}, 2);
    react(p, "Landed", [&](UObject*) {
        set<uint8_t>(p, Actor::Physics, 0);
        return false;
    });
    physFalling(p, 0.1f, 0);
    EXPECT_EQ(physicsOf(p), 0);
    // Landed destroys it: nothing more happens to it.
    UObject* q = pawn("Engine.Pawn", {300, 100, 25}, 2);
    react(q, "Landed", [&](UObject*) {
        world->destroyActor(q);
        return false;
    });
    physFalling(q, 0.1f, 0);
    EXPECT_NE(q->pendingKill, 0);
    EXPECT_EQ(physicsOf(q), 2);
}

TEST_F(FallingPhysics, APawnCaughtByAnEdgeIsMovedAsideAndNudged) {
    // A platform [0, 256] × [0, 512] × [0, 100]; the pawn's cylinder (radius 20) overlaps it by one unit,
    // its 0.9 box does not, and the 1.1 box about where it stops is not free.
    addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
    addBox({0, 0, 0}, {256, 512, 100}, CsgAdd);
    hv::test::rebuildLevel(level);
    UObject* p = plainPawn("Engine.Pawn", {275, 256, 144}, 2, 20, 40);
    set(p, Actor::Velocity, Vector{0, 0, -200});
    physFalling(p, 0.05f, 0);
    std::mt19937 draws(12345u);
    const float rx = static_cast<float>(draws()) * 0x1p-32f;
    const float ry = static_cast<float>(draws()) * 0x1p-32f;
    EXPECT_EQ(physicsOf(p), 2);
    EXPECT_NEAR(velocityOf(p).x, 60 * rx - 30, 1e-3);
    EXPECT_NEAR(velocityOf(p).y, 60 * ry - 30, 1e-3);
    // Where it was stopped, a box 1.1 times its size overlaps the platform; where it is now, none does.
    TraceHit hit;
    EXPECT_FALSE(world->pointCheck(hit, at(p), {22, 22, 44}, p, false));
}

TEST_F(FallingPhysics, AirControlWithNoTimeHasNoLimit) {
    // At −0 the term (10 − s) / time would be −∞ and the acceleration ±∞ and NaN: it is taken as +∞.
    room();
    for (const float time : {0.0f, -0.0f}) {
        UObject* p = plainPawn("Engine.Pawn", {100, 100, 100}, 2);
        set(p, Actor::Acceleration, Vector{3, 4, 7});
        physFalling(p, time, 0);
        EXPECT_EQ(get<Vector>(p, Actor::Acceleration), (Vector{3, 4, 0})) << std::signbit(time);
        EXPECT_EQ(at(p), (Vector{100, 100, 100}));
    }
}

} // namespace
} // namespace hv
