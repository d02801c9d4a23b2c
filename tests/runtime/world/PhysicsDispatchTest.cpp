// The physics dispatch: which routine each mode runs for pawns and other actors, the shared stages after
// it, rotation, projectiles, movers, trailers and the pending-touch chain.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsDispatch.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

// Calls performPhysics on one actor at a time with different step tables. recordingSteps only
// notes in ran which mode was run, an empty table leaves just the shared stages, and a call
// without a table runs the real projectile, mover and trailer routines. Results are read from the
// actor's fields and from test::eventLog. ran is shared by the whole file, so it is cleared in
// SetUp and before each recorded call.
std::vector<std::string> ran;

// The mode is a template argument because a step receives only the actor and the time. Each entry
// of the table therefore needs a function of its own to know its number.
template <int Mode> void recordStep(UObject*, float) { ran.push_back(std::to_string(Mode)); }

// The numbers are the values of the Physics byte under which the routines are expected to run.
// There is no entry for 0, 5 or 12.
const PhysicsSteps recordingSteps{.walking = recordStep<1>,
                                  .falling = recordStep<2>,
                                  .swimming = recordStep<3>,
                                  .flying = recordStep<4>,
                                  .projectile = recordStep<6>,
                                  .rolling = recordStep<7>,
                                  .interpolating = recordStep<8>,
                                  .movingBrush = recordStep<9>,
                                  .spider = recordStep<10>,
                                  .trailer = recordStep<11>};

class PhysicsDispatch : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        ran.clear();
    }
    // Open space: nothing blocks a move.
    void noLevel() {
        // Both pointers are cleared, so no zone can be found from a level. Actors that need one
        // are given a zone number by hand.
        world->level = nullptr;
        world->levelInfo = nullptr;
    }
    // Zone 1 keeps the actor inside the level; with zone 0 a projectile counts as outside and is
    // destroyed.
    UObject* thing(Vector location = {}, uint8_t physics = 0) {
        UObject* a = spawn("Engine.Actor", location, 10, 10);
        set<uint8_t>(a, Actor::Physics, physics);
        setZoneNumber(a, 1);
        return a;
    }
    static Rotator rotationOf(UObject* a) { return get<Rotator>(a, Actor::Rotation); }
    // Counts whole lines that are equal, so a test can tell once from twice and not just whether
    // an event came.
    static int events(const std::string& line) {
        int n = 0;
        for (const std::string& e : test::eventLog)
            n += e == line ? 1 : 0;
        return n;
    }
};

TEST_F(PhysicsDispatch, EachModeRunsTheRoutineOfItsTableAndTheSharedStagesFollow) {
    noLevel();
    // The index is the mode, and an entry without a number expects no routine. Pawns and other
    // actors share only 2 and 8; walking, for example, does nothing for an actor that is no pawn.
    const char* pawnTable[] = {"", "1", "2", "3", "4", "", "", "", "8", "", "10", "", ""};
    const char* otherTable[] = {"", "", "2", "", "", "", "6", "7", "8", "9", "", "11", ""};
    UObject* pawn = plainPawn("Engine.Pawn", {}, 0);
    UObject* other = thing({100, 0, 0});
    // Goes up to 12, one past the last routine, to show that an unknown mode is passed over.
    for (uint8_t mode = 0; mode <= 12; ++mode) {
        // The call changes both timers, so they are set again for each mode.
        set<float>(pawn, Pawn::MoveTimer, 1);
        set<float>(pawn, Pawn::AvgPhysicsTime, 0.5f);
        for (UObject* a : {pawn, other}) {
            ran.clear();
            set<uint8_t>(a, Actor::Physics, mode);
            performPhysics(a, 0.1f, recordingSteps);
            const std::string expected = (a == pawn ? pawnTable : otherTable)[mode];
            EXPECT_EQ(ran, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
                << (a == pawn ? "pawn " : "other ") << int(mode);
        }
        // The pawn's timers run whatever its mode.
        EXPECT_FLOAT_EQ(get<float>(pawn, Pawn::MoveTimer), 0.9f) << int(mode);
        // 0.8 × 0.5 + 0.2 × 0.1 = 0.42: the average moves a fifth of the way toward the new step
        // time.
        EXPECT_FLOAT_EQ(get<float>(pawn, Pawn::AvgPhysicsTime), 0.8f * 0.5f + 0.2f * 0.1f) << int(mode);
    }
}

TEST_F(PhysicsDispatch, AStepThatDestroysTheActorEndsTheCall) {
    noLevel();
    PhysicsSteps destroying;
    // A step gets no world, so the actor is destroyed through currentWorld.
    destroying.walking = [](UObject* a, float) { currentWorld->destroyActor(a); };
    UObject* pawn = plainPawn("Engine.Pawn", {}, 1);
    UObject* waiting = thing({50, 0, 0});
    // The pending touch, the timer and the wanted rotation each give one of the shared stages
    // something to do, so a stage that still ran would leave a trace.
    set<UObject*>(pawn, Actor::PendingTouch, waiting);
    set<float>(pawn, Pawn::MoveTimer, 5);
    set(pawn, Actor::DesiredRotation, Rotator{0, 1000, 0});
    performPhysics(pawn, 0.1f, destroying);
    // Destruction only marks the actor here, which is why its fields can still be read below.
    ASSERT_NE(pawn->pendingKill, 0);
    EXPECT_FLOAT_EQ(get<float>(pawn, Pawn::MoveTimer), 5);
    // A living walking pawn would have this set to 1 by the rotation stage.
    EXPECT_EQ(get<uint32_t>(pawn, Actor::bRotateToDesired), 0u);
    EXPECT_EQ(events(waiting->name.str() + ".PostTouch " + pawn->name.str()), 0);
}

TEST(TurnRotationComponent, FollowsItsTwoFlags) {
    struct Case {
        bool fixed, toDesired;
        int32_t current, target, step, expected;
    };
    // A full turn is 65536, and results are given by their low 16 bits: 65500 + 100 = 65600
    // becomes 64. The shorter way is upward while the upward distance is under 32768. From 1000 to
    // 33767 it is 32767, so the turn goes up to 1500; to 33768 it is exactly half a turn and goes
    // down to 500. A current value of −65436 counts as 100.
    const Case cases[] = {
        // Neither flag, or no step: where it was, by its low 16 bits.
        {false, false, 100, 500, 50, 100},
        {true, true, 65536 + 100, 500, 0, 100},
        // Only bFixedRotationDir: the step whatever the target, across 0 both ways.
        {true, false, 65500, 0, 100, 64},
        {true, false, 30, 0, -100, 65466},
        // Both: the step's direction, stopping at the target (the long way round when it must).
        {true, true, 65500, 20, 100, 20},
        {true, true, 65500, 20, 30, 65530},
        {true, true, 100, 200, -150, 65486},
        {true, true, 100, 50, -150, 50},
        // Only bRotateToDesired: the shorter way, by at most |step|, whatever the step's sign.
        {false, true, 65500, 20, 100, 20},
        {false, true, 20, 65500, 30, 65526},
        {false, true, 100, 200, -60, 160},
        {false, true, 1000, 40000, 500, 500},
        {false, true, 40000, 1000, 500, 40500},
        {false, true, 1000, 33767, 500, 1500},
        {false, true, 1000, 33768, 500, 500},
        {false, true, -65436, 200, 1000, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(turnRotationComponent(c.fixed, c.toDesired, c.current, c.target, c.step), c.expected)
            << c.fixed << c.toDesired << " " << c.current << " -> " << c.target << " by " << c.step;
}

TEST_F(PhysicsDispatch, ActorsTurnAtTheirRateAndReportArrivalOnce) {
    noLevel();
    // A table without routines, so that only the shared stages act on the actors.
    const PhysicsSteps none;
    // A rate of 65536 is no rate.
    UObject* still = thing();
    set(still, Actor::RotationRate, Rotator{0, 65536, 0});
    set<uint32_t>(still, Actor::bFixedRotationDir, 1);
    performPhysics(still, 1, none);
    EXPECT_EQ(rotationOf(still).yaw, 0);

    UObject* turner = thing({100, 0, 0}, 5);
    set(turner, Actor::RotationRate, Rotator{0, 10000, 0});
    set(turner, Actor::DesiredRotation, Rotator{0, 1500, 0});
    set<uint32_t>(turner, Actor::bRotateToDesired, 1);
    performPhysics(turner, 0.1f, none);
    // 10000 a second × 0.1 s = 1000, still short of 1500.
    EXPECT_EQ(rotationOf(turner).yaw, 1000);
    EXPECT_EQ(events(turner->name.str() + ".EndedRotation"), 0);
    performPhysics(turner, 0.1f, none);
    // Only 500 are left, less than a step of 1000, so the turn ends exactly at the target.
    EXPECT_EQ(rotationOf(turner).yaw, 1500);
    performPhysics(turner, 0.1f, none);
    // Counted after a third call that starts at the target, so an event for each step spent there
    // would show up as 2.
    EXPECT_EQ(events(turner->name.str() + ".EndedRotation"), 1);

    // A script time far past the int range saturates the step: (0 + 2^31 − 1) by its low 16 bits.
    UObject* spinner = thing({200, 0, 0}, 5);
    set(spinner, Actor::RotationRate, Rotator{0, 1000, 0});
    set<uint32_t>(spinner, Actor::bFixedRotationDir, 1);
    performPhysics(spinner, 1e30f, none);
    EXPECT_EQ(rotationOf(spinner).yaw, 65535);
}

TEST_F(PhysicsDispatch, PawnsPitchTowardLevelWhileWalkingWithinTheirPitchRate) {
    noLevel();
    const PhysicsSteps none;
    struct Case {
        int32_t pitch, desired, ratePitch, expected;
    };
    // 0.1 s turns pitch by 3276 toward 0; the result is then held within ±RotationRate pitch.
    const Case cases[] = {
        {10000, 20000, 8000, 6724},
        {10000, 20000, 4000, 4000},
        {60000, 0, 4000, 63276},
        {55000, 0, 4000, 61536},
        // Equal to DesiredRotation: kept, though not level.
        {5000, 5000, 0, 5000},
    };
    // 10000 − 3276 = 6724 fits a rate of 8000 but is held to 4000 by the smaller one. Above half a
    // turn the angle counts as negative: 60000 + 3276 = 63276 is −2260 and stays, while 55000 +
    // 3276 = 58276 is −7260 and is held at −4000, which is 61536.
    for (const Case& c : cases) {
        UObject* p = plainPawn("Engine.Pawn", {}, 1);
        set(p, Actor::Rotation, Rotator{c.pitch, 0, 0});
        set(p, Actor::DesiredRotation, Rotator{c.desired, 3000, 0});
        set(p, Actor::RotationRate, Rotator{c.ratePitch, 20000, 0});
        // Set beforehand so that the check below shows the pawn's rotation stage clearing it.
        set<uint32_t>(p, Actor::bFixedRotationDir, 1);
        performPhysics(p, 0.1f, none);
        EXPECT_EQ(rotationOf(p).pitch, c.expected) << c.pitch;
        // Yaw has no such levelling: 20000 × 0.1 = 2000 on the way to 3000.
        EXPECT_EQ(rotationOf(p).yaw, 2000) << c.pitch;
        EXPECT_EQ(get<uint32_t>(p, Actor::bRotateToDesired), 1u);
        EXPECT_EQ(get<uint32_t>(p, Actor::bFixedRotationDir), 0u);
    }
    // A spider keeps its rotation; its timer still runs.
    UObject* spider = plainPawn("Engine.Pawn", {}, 10);
    set(spider, Actor::Rotation, Rotator{100, 200, 300});
    set(spider, Actor::DesiredRotation, Rotator{0, 5000, 0});
    set(spider, Actor::RotationRate, Rotator{0, 20000, 0});
    performPhysics(spider, 0.25f, none);
    EXPECT_EQ(rotationOf(spider).yaw, 200);
    EXPECT_EQ(rotationOf(spider).roll, 300);
    // The timer starts at 0 and runs on below it; it is not held at zero.
    EXPECT_FLOAT_EQ(get<float>(spider, Pawn::MoveTimer), -0.25f);
    // A player pawn only loses its roll.
    UObject* player = plainPawn("Engine.PlayerPawn", {}, 1);
    set(player, Actor::Rotation, Rotator{100, 200, 300});
    set(player, Actor::DesiredRotation, Rotator{0, 5000, 0});
    set(player, Actor::RotationRate, Rotator{0, 20000, 0});
    performPhysics(player, 0.25f, none);
    EXPECT_EQ(rotationOf(player).pitch, 100);
    // Yaw stays although a wanted yaw and a rate are set, so a player pawn is not turned toward
    // DesiredRotation here.
    EXPECT_EQ(rotationOf(player).yaw, 200);
    EXPECT_EQ(rotationOf(player).roll, 0);
}

TEST_F(PhysicsDispatch, APendingTouchChainIsWorkedOffOneLinkAStep) {
    UObject* a = thing({0, 0, 0});
    UObject* b = thing({100, 0, 0});
    UObject* c = thing({200, 0, 0});
    set<UObject*>(a, Actor::PendingTouch, b);
    set<UObject*>(b, Actor::PendingTouch, c);
    // b gets PostTouch with a as the toucher. a then takes over b's link to c and b's own link is
    // cleared, so the next call goes on with c.
    processPendingTouch(a);
    EXPECT_EQ(test::eventLog, std::vector<std::string>{b->name.str() + ".PostTouch " + a->name.str()});
    EXPECT_EQ(get<UObject*>(a, Actor::PendingTouch), c);
    EXPECT_EQ(get<UObject*>(b, Actor::PendingTouch), nullptr);
    processPendingTouch(a);
    EXPECT_EQ(test::eventLog.back(), c->name.str() + ".PostTouch " + a->name.str());
    EXPECT_EQ(get<UObject*>(a, Actor::PendingTouch), nullptr);
    // With no link left the call does nothing, and the log stays at two lines.
    processPendingTouch(a);
    EXPECT_EQ(test::eventLog.size(), 2u);
}

class ProjectilePhysics : public PhysicsDispatch {
protected:
    // A room [0, 1024] × [0, 512] × [0, 512].
    void room() {
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        // The box is only a brush until the level is rebuilt; after that, moves can meet the
        // room's walls.
        hv::test::rebuildLevel(level);
    }
    // Mode 6 is the projectile routine. bCollideWorld lets the actor hit walls, and zone 1 keeps
    // it from being destroyed as outside the level.
    UObject* shot(const std::string& engineClass, Vector location, Vector velocity) {
        UObject* a = spawn(engineClass, location, 5, 5, {Actor::bCollideWorld});
        set<uint8_t>(a, Actor::Physics, 6);
        set(a, Actor::Velocity, velocity);
        setZoneNumber(a, 1);
        return a;
    }
};

TEST_F(ProjectilePhysics, OnlyProjectilesAreHeldToTheirMaxSpeed) {
    noLevel();
    UObject* capped = shot("Engine.Projectile", {0, 0, 0}, {300, 0, 0});
    // The speed of 300 is cut to 100 before the move, so half a second gives 50 units, where the
    // plain actor goes 150. The lower speed is also written back.
    set<float>(capped, Projectile::MaxSpeed, 100);
    UObject* free = shot("Engine.Actor", {0, 100, 0}, {300, 0, 0});
    performPhysics(capped, 0.5f);
    performPhysics(free, 0.5f);
    EXPECT_NEAR(at(capped).x, 50, 1e-4);
    EXPECT_NEAR(velocityOf(capped).x, 100, 1e-4);
    EXPECT_NEAR(at(free).x, 150, 1e-4);
    // A step of no time moves nothing and keeps the velocity.
    performPhysics(free, 0);
    // The velocity normally comes from the distance moved divided by the time, which a step of no
    // time cannot give, so the old one has to stay.
    EXPECT_NEAR(velocityOf(free).x, 300, 1e-4);
}

TEST_F(ProjectilePhysics, ABouncingProjectileStopsAfterItsThirdHitInAStep) {
    room();
    attachLevel();
    // The ball starts 512 units from the far wall, and 10000 × 0.1 = 1000 carries it well past
    // that.
    UObject* ball = shot("Engine.Actor", {512, 256, 256}, {10000, 0, 0});
    set<uint32_t>(ball, Actor::bBounce, 1);
    react(ball, "HitWall", [&](UObject*) {
        set(ball, Actor::Velocity, velocityOf(ball) * -1);
        return false;
    });
    // Each pass moves by the whole step's 1000 units, so every pass meets a wall.
    performPhysics(ball, 0.1f);
    // The ball could go on bouncing between the walls without end; the third hit is where the step
    // gives up.
    EXPECT_EQ(events(ball->name.str() + ".HitWall " + levelInfo->name.str()), 3) << ::testing::PrintToString(test::eventLog);
    // Bouncing keeps the velocity the last HitWall left: -10000 after three turns.
    EXPECT_FLOAT_EQ(velocityOf(ball).x, -10000);
    // Without bBounce one hit ends the step and the velocity is what the move made of it.
    UObject* dart = shot("Engine.Actor", {512, 128, 256}, {10000, 0, 0});
    performPhysics(dart, 0.1f);
    EXPECT_EQ(events(dart->name.str() + ".HitWall " + levelInfo->name.str()), 1);
    // The velocity is the way really made, from 512 to the wall, divided by the step time, and so
    // well under 10000.
    EXPECT_NEAR(velocityOf(dart).x, (at(dart).x - 512) / 0.1f, 1e-2);
    EXPECT_LT(at(dart).x, 1024);
}

TEST_F(ProjectilePhysics, AProjectileThatStartsFallingOnABounceFallsForTheRestOfThePass) {
    room();
    attachLevel();
    UObject* ball = shot("Engine.Actor", {512, 256, 256}, {10000, 0, 0});
    set<uint32_t>(ball, Actor::bBounce, 1);
    react(ball, "HitWall", [&](UObject*) {
        // The handler changes the mode in the middle of the projectile step and takes away all
        // speed, so a downward speed afterwards can only come from falling.
        set<uint8_t>(ball, Actor::Physics, 2);
        set(ball, Actor::Velocity, Vector{0, 0, 0});
        return false;
    });
    performPhysics(ball, 0.1f);
    // The falling routine gave it gravity's speed after the bounce.
    EXPECT_LT(velocityOf(ball).z, 0);
    EXPECT_EQ(physicsOf(ball), 2);
}

TEST_F(ProjectilePhysics, OutsideTheLevelAProjectileIsDestroyedUnlessItMayNotBe) {
    noLevel();
    UObject* lost = shot("Engine.Actor", {0, 0, 0}, {100, 0, 0});
    // Zone 0 is what marks the actor as outside the level.
    setZoneNumber(lost, 0);
    performPhysics(lost, 0.1f);
    EXPECT_NE(lost->pendingKill, 0);
    // A static one stays where it is, but the shared stages still run.
    UObject* fixed = shot("Engine.Actor", {0, 100, 0}, {100, 0, 0});
    setZoneNumber(fixed, 0);
    set<uint32_t>(fixed, Actor::bStatic, 1);
    UObject* waiting = thing({0, 200, 0});
    set<UObject*>(fixed, Actor::PendingTouch, waiting);
    performPhysics(fixed, 0.1f);
    EXPECT_EQ(fixed->pendingKill, 0);
    // The move is left out and the velocity is not touched, yet the pending touch below is still
    // worked off.
    EXPECT_FLOAT_EQ(at(fixed).x, 0);
    EXPECT_FLOAT_EQ(velocityOf(fixed).x, 100);
    EXPECT_EQ(events(waiting->name.str() + ".PostTouch " + fixed->name.str()), 1);
}

class MoverPhysics : public PhysicsDispatch {
protected:
    // Makes a mover in mode 9 that is already on its way from the origin to key 7 at x = 100. The
    // key is written by its offset in the array, seven vectors past the start.
    UObject* mover(uint8_t keyNum, uint8_t glide) {
        UObject* m = spawnMover({-8, -8, -8}, {8, 8, 8}, {0, 0, 0});
        set<uint8_t>(m, Actor::Physics, 9);
        set<uint8_t>(m, Mover::KeyNum, keyNum);
        set<uint8_t>(m, Mover::MoverGlideType, glide);
        set(m, Mover::KeyPos + 7 * sizeof(Vector), Vector{100, 0, 0});
        // At rate 1 the move takes one second, so PhysAlpha grows by just the step time.
        set<float>(m, Actor::PhysRate, 1);
        set<uint32_t>(m, Actor::bInterpolating, 1);
        return m;
    }
};

TEST_F(MoverPhysics, AMoverGlidesTowardItsKeyAndReportsArrival) {
    noLevel();
    // Key number 9 means key 7.
    UObject* straight = mover(9, 0);
    performPhysics(straight, 0.25f);
    EXPECT_FLOAT_EQ(at(straight).x, 25);
    EXPECT_FLOAT_EQ(get<float>(straight, Actor::PhysAlpha), 0.25f);
    // 25 units in 0.25 s give 100 a second.
    EXPECT_FLOAT_EQ(velocityOf(straight).x, 100);
    // The smooth glide: 3t² − 2t³ at t = 0.25.
    UObject* smooth = mover(7, 1);
    performPhysics(smooth, 0.25f);
    // 3 × 0.0625 − 2 × 0.015625 = 0.15625 of the 100 units.
    EXPECT_FLOAT_EQ(at(smooth).x, 15.625f);
    const std::string arrived = straight->name.str() + ".InterpolateEnd None";
    EXPECT_EQ(events(arrived), 0);
    // Past the key: the move ends there, once, with the event.
    performPhysics(straight, 1.5f);
    EXPECT_FLOAT_EQ(at(straight).x, 100);
    // 0.25 + 1.5 would be 1.75; the alpha is held at 1, so the mover does not run past its key.
    EXPECT_FLOAT_EQ(get<float>(straight, Actor::PhysAlpha), 1);
    EXPECT_EQ(get<uint32_t>(straight, Actor::bInterpolating), 0u);
    EXPECT_EQ(events(arrived), 1);
    // The 75 units that were left, divided by the whole step of 1.5 s, though the key was reached
    // sooner.
    EXPECT_FLOAT_EQ(velocityOf(straight).x, 75 / 1.5f);
}

TEST_F(MoverPhysics, RotationSumsWrapLikeScriptInts) {
    noLevel();
    UObject* m = mover(7, 0);
    // This is 2^31 − 128, so adding 256 goes past the top of an int by 128.
    constexpr int32_t nearTop = std::numeric_limits<int32_t>::max() - 127;
    set(m, Mover::OldRot, Rotator{0, nearTop, 0});
    set(m, Mover::BaseRot, Rotator{0, 256, 0});
    set(m, Mover::KeyRot + 7 * sizeof(Rotator), Rotator{0, nearTop, 0});
    // At rate 1 this one step covers the whole move, so the full rotation is applied. Overflow of
    // signed ints is undefined in C++, so the wrapped sum needs arithmetic that is defined to
    // wrap.
    performPhysics(m, 1);
    // OldRot + ((KeyRot + BaseRot) − OldRot) = nearTop + 256, wrapped.
    EXPECT_EQ(rotationOf(m).yaw, std::numeric_limits<int32_t>::min() + 128);
}

TEST_F(PhysicsDispatch, ATrailerFollowsItsOwnerFacingAwayFromItsMotion) {
    noLevel();
    struct Case {
        Vector ownerVelocity;
        int32_t pitch, yaw;
    };
    // The trailer faces against the owner's velocity. Motion along +y gives a yaw of 49152, three
    // quarters of a turn. Motion along (10, 0, −10) gives the direction (−10, 0, 10): half a turn
    // of yaw and 8192, or 45 degrees, of pitch upward. An owner at rest has no direction, and the
    // trailer points straight up at 16384.
    const Case cases[] = {{{0, 0, 0}, 16384, 0}, {{0, 10, 0}, 0, 49152}, {{-10, 0, 0}, 0, 0}, {{10, 0, -10}, 8192, 32768}};
    for (const Case& c : cases) {
        UObject* owner = thing({50, 60, 70});
        set(owner, Actor::Velocity, c.ownerVelocity);
        UObject* trail = thing({0, 0, 0}, 11);
        set<UObject*>(trail, Actor::Owner, owner);
        performPhysics(trail, 0.1f);
        // The trailer starts at the origin, so equality shows that it takes the owner's location
        // at once and does not move toward it.
        EXPECT_EQ(at(trail), at(owner));
        EXPECT_EQ(rotationOf(trail).pitch, c.pitch) << c.ownerVelocity.x;
        EXPECT_EQ(rotationOf(trail).yaw, c.yaw) << c.ownerVelocity.x;
    }
}

} // namespace
} // namespace hv
